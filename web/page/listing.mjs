// The printed listing kept in the browser's storage, in chunks so that an
// appended line never rewrites more than one chunk. Each byte is kept as
// the character of the same code.

export const STORE = 'ponder.listing.';
export const CHUNK = 32768;

export class ListingStore {
  #storage;
  #warn;

  // `storage` gives the Storage to use (it may throw, as localStorage does
  // where the browser refuses storage); `warn` hears of what failed.
  constructor(storage, warn = (...what) => console.warn(...what)) {
    this.#storage = storage;
    this.#warn = warn;
  }

  #chunks() {
    return Number(this.#storage().getItem(STORE + 'chunks') || 0);
  }

  // Appends `bytes` (a Uint8Array); false, with a warning, when the storage
  // refused them.
  append(bytes) {
    try {
      const storage = this.#storage();
      let count = this.#chunks();
      let last = count > 0 ? storage.getItem(STORE + (count - 1)) || '' : '';
      if (count === 0 || last.length + bytes.length > CHUNK) {
        last = '';
        count += 1;
      }
      let add = '';
      for (const b of bytes) add += String.fromCharCode(b);
      storage.setItem(STORE + (count - 1), last + add);
      storage.setItem(STORE + 'chunks', String(count));
      return true;
    } catch (error) {
      this.#warn('ponder: the listing could not be stored:', error);
      return false;
    }
  }

  // Every byte kept, as a Uint8Array; those that could be read, with a
  // warning, when the storage fails.
  bytes() {
    let text = '';
    try {
      const storage = this.#storage();
      for (let i = 0, count = this.#chunks(); i < count; ++i)
        text += storage.getItem(STORE + i) || '';
    } catch (error) {
      this.#warn('ponder: the listing could not be read:', error);
    }
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // Removes the listing; throws what the storage throws.
  clear() {
    const storage = this.#storage();
    const count = this.#chunks();
    for (let i = 0; i < count; ++i) storage.removeItem(STORE + i);
    storage.removeItem(STORE + 'chunks');
  }
}

// The name under which a page claims the stored listing.
export const CLAIM = 'ponder.listing';
// How long, in ms, a page asking over a BroadcastChannel waits for a holder's
// answer: the channel reaches every page of the site within a few.
export const ANSWER_WAIT = 200;

// One conversation's claim on the stored listing, which every page of the
// site shares: while one page holds it, another that asks is refused, so
// that two conversations never write into one listing at once. The browser
// gives it up when the page closes. `locks` is the Web Locks API
// (navigator.locks); where it is missing (a page not served from a secure
// origin) or fails, the pages ask one another over a BroadcastChannel made
// by `openChannel(name)`.
export class ListingClaim {
  #locks;
  #openChannel;
  #warn;
  #release = null;  // ends the hold: set while this page holds the claim
  #asking = null;  // the claim() under way
  #channel = null;
  #ask = null;  // while asking over the channel: {token, lose()}

  constructor({ locks, openChannel, warn = (...what) => console.warn(...what) }) {
    this.#locks = locks;
    this.#openChannel = openChannel;
    this.#warn = warn;
  }

  get held() {
    return this.#release !== null;
  }

  // Resolves to true once this page holds the claim (at once when it does),
  // or to false when another page holds it.
  claim() {
    if (this.held) return Promise.resolve(true);
    this.#asking ??= this.#claimed().finally(() => {
      this.#asking = null;
    });
    return this.#asking;
  }

  // Gives the claim up, if held; asking pages may then have it.
  release() {
    const release = this.#release;
    this.#release = null;
    if (release) release();
  }

  async #claimed() {
    if (this.#locks) {
      try {
        return await this.#byLock();
      } catch (error) {
        this.#warn('ponder: the browser\'s locks failed; the pages ask one another instead:', error);
        this.#locks = null;
      }
    }
    try {
      return await this.#byChannel();
    } catch (error) {
      // With no way to ask the other pages, this one writes as if alone.
      this.#warn('ponder: the pages cannot ask one another for the listing:', error);
      this.#release = () => {};
      return true;
    }
  }

  // Held for as long as the lock's callback has not resolved.
  #byLock() {
    return new Promise((resolve, reject) => {
      this.#locks.request(CLAIM, { ifAvailable: true }, (lock) => {
        if (!lock) {
          resolve(false);
          return undefined;
        }
        const held = new Promise((done) => {
          this.#release = done;
        });
        resolve(true);
        return held;
      }).catch(reject);
    });
  }

  // Asks every other page, and holds the claim unless one answers that it
  // holds it, or asks at the same time with a lower token.
  #byChannel() {
    if (!this.#channel) {
      const channel = this.#openChannel(CLAIM);
      channel.onmessage = (event) => this.#heard(event.data);
      this.#channel = channel;
    }
    return new Promise((resolve) => {
      const token = Math.random();
      const timer = setTimeout(() => {
        this.#ask = null;
        this.#release = () => {};
        resolve(true);
      }, ANSWER_WAIT);
      this.#ask = {
        token,
        lose: () => {
          clearTimeout(timer);
          this.#ask = null;
          resolve(false);
        },
      };
      this.#channel.postMessage({ ask: token });
    });
  }

  // A holder answers every ask; of two pages asking at once, the one with
  // the lower token has it, and answers the other.
  #heard(message) {
    if (!message || typeof message !== 'object') return;
    if (typeof message.held === 'number') {
      if (this.#ask && message.held === this.#ask.token) this.#ask.lose();
    } else if (typeof message.ask === 'number') {
      if (this.#ask && message.ask < this.#ask.token) this.#ask.lose();
      else if (this.held || this.#ask) this.#channel.postMessage({ held: message.ask });
    }
  }
}
