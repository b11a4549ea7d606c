// The listing kept in the browser's storage, over a storage of our own, and
// the claim that keeps it to one page's conversation at a time.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { CHUNK, CLAIM, ListingClaim, ListingStore, STORE } from '../../../web/page/listing.mjs';

// A Storage that keeps its items in a Map, and can be made to refuse writes.
class MemoryStorage {
  items = new Map();
  refuse = false;
  getItem(key) {
    return this.items.has(key) ? this.items.get(key) : null;
  }
  setItem(key, value) {
    if (this.refuse) throw new Error('the quota is used up');
    this.items.set(key, String(value));
  }
  removeItem(key) {
    this.items.delete(key);
  }
}

const bytesOf = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

test('keeps every byte, in chunks that an append rewrites one at a time', () => {
  const storage = new MemoryStorage();
  const store = new ListingStore(() => storage);
  const all = Uint8Array.from({ length: 256 }, (_, i) => i);
  assert.ok(store.append(all));
  assert.deepEqual(store.bytes(), all);
  const line = bytesOf('x'.repeat(1000) + '\r\n');
  let expected = [...all];
  for (let i = 0; i < 40; ++i) {
    assert.ok(store.append(line));
    expected = expected.concat([...line]);
  }
  assert.deepEqual([...store.bytes()], expected);
  const chunks = Number(storage.getItem(STORE + 'chunks'));
  assert.ok(chunks > 1);
  for (let i = 0; i < chunks; ++i) assert.ok(storage.getItem(STORE + i).length <= CHUNK);
});

test('clear removes the listing and all its chunks', () => {
  const storage = new MemoryStorage();
  const store = new ListingStore(() => storage);
  for (let i = 0; i < 3; ++i) store.append(bytesOf('y'.repeat(CHUNK - 10)));
  store.clear();
  assert.equal(storage.items.size, 0);
  assert.equal(store.bytes().length, 0);
});

test('a storage that refuses or is missing fails the append, with a warning, and keeps what it had', () => {
  const storage = new MemoryStorage();
  const warnings = [];
  const store = new ListingStore(() => storage, (...what) => warnings.push(what[0]));
  store.append(bytesOf('kept'));
  storage.refuse = true;
  assert.equal(store.append(bytesOf('lost')), false);
  assert.deepEqual(store.bytes(), bytesOf('kept'));
  const missing = new ListingStore(() => {
    throw new Error('the browser refuses storage');
  }, (...what) => warnings.push(what[0]));
  assert.equal(missing.append(bytesOf('lost')), false);
  assert.equal(missing.bytes().length, 0);
  assert.throws(() => missing.clear(), /refuses storage/);
  assert.deepEqual(warnings, ['ponder: the listing could not be stored:',
    'ponder: the listing could not be stored:', 'ponder: the listing could not be read:']);
});

// The Web Locks API's ifAvailable requests, for the pages of one site: a
// lock is held until its callback's promise settles.
class Locks {
  held = new Set();
  async request(name, options, callback) {
    assert.deepEqual(options, { ifAvailable: true });
    if (this.held.has(name)) return callback(null);
    this.held.add(name);
    try {
      return await callback({ name });
    } finally {
      this.held.delete(name);
    }
  }
}

// Pages of one site, each with its claim, over `locks` or, without, over
// Node's BroadcastChannel (each page's channel closed at the end).
function pages(count, locks) {
  const channels = [];
  const warnings = [];
  const claims = Array.from({ length: count }, () => new ListingClaim({ locks,
    openChannel: (name) => {
      const channel = new BroadcastChannel(name);
      channels.push(channel);
      return channel;
    },
    warn: (...what) => warnings.push(what[0]) }));
  return { claims, warnings, close: () => channels.forEach((channel) => channel.close()) };
}

// The browser gives a lock up after its holder's promise settles.
const given = () => new Promise((resolve) => setImmediate(resolve));

describe('the claim on the listing', () => {
  for (const [how, locks] of [['by the browser\'s locks', () => new Locks()], ['over a BroadcastChannel', () => undefined]]) {
    test(`${how}: one page at a time holds it, and another has it once it is given up`, async () => {
      const lockManager = locks();
      const { claims: [first, second], warnings, close } = pages(2, lockManager);
      try {
        assert.equal(await first.claim(), true);
        assert.equal(await first.claim(), true, 'a page that holds it has it at once');
        assert.equal(await second.claim(), false);
        assert.equal(second.held, false);
        if (lockManager) assert.ok(lockManager.held.has(CLAIM));
        first.release();
        assert.equal(first.held, false);
        await given();
        assert.equal(await second.claim(), true);
        assert.equal(await first.claim(), false);
        second.release();
        await given();
        assert.equal(await first.claim(), true);
        first.release();
        assert.deepEqual(warnings, []);
      } finally {
        close();
      }
    });
  }

  test('pages asking over the channel at once: exactly one has it', async () => {
    const { claims, close } = pages(4, undefined);
    try {
      const answers = await Promise.all(claims.map((claim) => claim.claim()));
      assert.equal(answers.filter(Boolean).length, 1, JSON.stringify(answers));
      // Asked again while it is held, each of the others is still refused.
      const again = await Promise.all(claims.map((claim) => claim.claim()));
      assert.deepEqual(again, answers);
    } finally {
      close();
    }
  });

  test('locks that fail leave the pages to the channel; with no channel a page writes alone', async () => {
    const failing = { request: () => Promise.reject(new DOMException('not here', 'SecurityError')) };
    const { claims: [first, second], warnings, close } = pages(2, failing);
    try {
      assert.equal(await first.claim(), true);
      assert.equal(await second.claim(), false);
      assert.equal(warnings.length, 2);
      assert.match(warnings[0], /locks failed/);
    } finally {
      close();
    }
    const alone = new ListingClaim({ locks: undefined,
      openChannel: () => { throw new ReferenceError('BroadcastChannel is not defined'); },
      warn: (...what) => warnings.push(what[0]) });
    assert.equal(await alone.claim(), true);
    assert.match(warnings.at(-1), /cannot ask one another/);
  });
});
