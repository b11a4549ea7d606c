// The listing kept in the browser's storage, over a storage of our own.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { CHUNK, ListingStore, STORE } from '../../../web/page/listing.mjs';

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
