// The keys typed ahead of the program and the module's wait for them.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { Inbox, KEY_LIMIT, KeyQueue, isProgramKey, typeInto } from '../../../web/page/keys.mjs';

const drain = (queue) => {
  const keys = [];
  for (let key = queue.take(); key !== null; key = queue.take()) keys.push(key);
  return keys;
};

describe('KeyQueue', () => {
  test('gives the keys back in their order, round the ring more than once', () => {
    const queue = new KeyQueue(3);
    const taken = [];
    for (let i = 0; i < 10; ++i) {
      assert.ok(queue.push(String(i)));
      if (i % 2) taken.push(queue.take(), queue.take());
    }
    assert.deepEqual(taken, [...'0123456789']);
    assert.equal(queue.size, 0);
    assert.equal(queue.take(), null);
  });

  test('drops keys once full, and takes them again after a take or a clear', () => {
    const queue = new KeyQueue(2);
    assert.ok(queue.push('a') && queue.push('b'));
    assert.equal(queue.push('c'), false);
    assert.equal(queue.take(), 'a');
    assert.ok(queue.push('d'));
    assert.equal(queue.size, 2);
    queue.clear();
    assert.equal(queue.size, 0);
    assert.ok(queue.push('e'));
    assert.deepEqual(drain(queue), ['e']);
  });

  test('keeps room for one Enter past the limit, and no more', () => {
    const queue = new KeyQueue(2);
    assert.ok(queue.push('a') && queue.push('b'));
    assert.equal(queue.push('c'), false);
    assert.ok(queue.push('Enter'));
    assert.equal(queue.push('Enter'), false);
    assert.equal(queue.push('d'), false);
    assert.deepEqual(drain(queue), ['a', 'b', 'Enter']);
  });
});

describe('typeInto', () => {
  test('types every key of a text that fits, its line ends as Enter', () => {
    const queue = new KeyQueue(10);
    assert.equal(typeInto(queue, 'hi\r\nyo'), null);
    assert.deepEqual(drain(queue), ['h', 'i', 'Enter', 'y', 'o']);
  });

  test('cuts off what does not fit, and says how much was taken', () => {
    const queue = new KeyQueue(4);
    queue.push('x');
    assert.equal(typeInto(queue, 'ab\r\ncd'), 4);  // a, b and the CR LF's Enter
    assert.deepEqual(drain(queue), ['x', 'a', 'b', 'Enter']);
  });

  // A line cut short still ends, so that the next line typed does not run
  // on into it; once the ring holds that Enter too, a line goes in not at all.
  for (const [limit, ahead, text, taken, keys] of [
    [3, '', 'abc\n', null, ['a', 'b', 'c', 'Enter']],
    [3, '', 'abcd\nef\n', 3, ['a', 'b', 'c', 'Enter']],
    [3, '', 'abcd\r\n', 3, ['a', 'b', 'c', 'Enter']],
    [3, '', 'abcd', 3, ['a', 'b', 'c']],
    [3, 'abc\n', 'x\n', 0, ['a', 'b', 'c', 'Enter']],
    [3, 'ab', 'xy\n', 1, ['a', 'b', 'x', 'Enter']],
  ]) {
    test(`typing ${JSON.stringify(text)} after ${JSON.stringify(ahead)} into a ring of ${limit}`, () => {
      const queue = new KeyQueue(limit);
      typeInto(queue, ahead);
      assert.equal(typeInto(queue, text), taken);
      assert.deepEqual(drain(queue), keys);
    });
  }
});

test('isProgramKey takes characters and the named keys the program knows', () => {
  for (const key of ['a', ' ', 'é', '\u{1F600}', 'Enter', 'Backspace', 'ArrowLeft', 'F10'])
    assert.ok(isProgramKey(key), key);
  for (const key of ['Shift', 'Unidentified', 'F11', 'F12', 'Tab', 'ab'])
    assert.ok(!isProgramKey(key), key);
});

describe('Inbox', () => {
  test('shows the keys typed ahead and the wait on its state', async () => {
    const state = {};
    const inbox = new Inbox(state);
    inbox.pushKey('a');
    inbox.typeText('bc');
    assert.equal(state.keys, 3);
    assert.equal(inbox.takeKey(), 'a');
    assert.equal(state.keys, 2);
    inbox.discardKeys();
    assert.equal(state.keys, 0);
    assert.equal(inbox.takeKey(), null);
    const waited = inbox.wait(-1, true);
    assert.equal(state.waiting, 'key');
    inbox.pushKey('d');
    await waited;
    assert.equal(state.waiting, '');
  });

  test('a wait for keys ends at once when keys wait already', async () => {
    const inbox = new Inbox({});
    inbox.pushKey('a');
    await inbox.wait(-1, true);
  });

  test('a wait for time ends at its deadline, not at a key, but at a command', async () => {
    const state = {};
    const inbox = new Inbox(state);
    inbox.pushKey('a');
    const started = performance.now();
    await inbox.wait(30, false);
    assert.ok(performance.now() - started >= 25);
    const waited = inbox.wait(60000, false);
    assert.equal(state.waiting, 'time');
    inbox.pushCommand(2);
    await waited;  // long before the deadline, whose timer is stopped
    assert.equal(inbox.takeCommand(), 2);
    assert.equal(inbox.takeCommand(), 0);
  });

  test('typeText tells what was cut off at the limit, and a full line keeps its Enter', () => {
    const state = {};
    const inbox = new Inbox(state);
    assert.equal(inbox.typeText('x'.repeat(KEY_LIMIT + 5)), KEY_LIMIT);
    inbox.discardKeys();
    assert.equal(inbox.typeText('x'.repeat(KEY_LIMIT) + '\n'), null);
    assert.equal(state.keys, KEY_LIMIT + 1);
  });
});
