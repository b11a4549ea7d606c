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
