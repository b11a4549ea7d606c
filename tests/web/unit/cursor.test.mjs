// The cursor's blink, on a clock and timers of our own.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { BLINK_FOR, BLINK_HALF, Blink } from '../../../web/page/cursor.mjs';

// A window whose clock moves only when told, running the timers that fall due.
function fakeWindow({ reduced = false } = {}) {
  const timers = new Map();
  let next = 1;
  let now = 0;
  const window = {
    performance: { now: () => now },
    matchMedia: (query) => ({ matches: reduced && query === '(prefers-reduced-motion: reduce)' }),
    setTimeout: (run, ms) => {
      timers.set(next, { run, at: now + ms });
      return next++;
    },
    clearTimeout: (id) => timers.delete(id),
    timers,
    // Moves the clock on by `ms`, running each timer at its time.
    advance(ms) {
      const end = now + ms;
      for (;;) {
        const due = [...timers].filter(([, timer]) => timer.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
        if (!due) break;
        timers.delete(due[0]);
        now = due[1].at;
        due[1].run();
      }
      now = end;
    },
  };
  return window;
}
const element = () => {
  const classes = new Set();
  return { classList: { contains: (name) => classes.has(name), remove: (name) => classes.delete(name),
    toggle: (name, on) => (on ? classes.add(name) : classes.delete(name)) }, classes };
};

test('blinks lit and dark by a timer, then stays lit once the cursor has not moved for a while', () => {
  const window = fakeWindow();
  const cursor = element();
  const state = {};
  const blink = new Blink(window, cursor, state);
  blink.restart(true);
  assert.equal(state.blink, 'yes');
  const seen = [];
  for (let i = 0; i < 4; ++i) {
    window.advance(BLINK_HALF);
    seen.push(cursor.classes.has('dark'));
  }
  assert.deepEqual(seen, [true, false, true, false]);
  assert.equal(window.timers.size, 1, 'one timer at a time');
  // Moved again: it blinks on for as long again from then.
  blink.restart(true);
  window.advance(BLINK_FOR - BLINK_HALF);
  assert.equal(state.blink, 'yes');
  window.advance(3 * BLINK_HALF);
  assert.equal(state.blink, '');
  assert.equal(cursor.classes.has('dark'), false);
  assert.equal(window.timers.size, 0, 'no timer is left');
});

test('a hidden cursor, or a visitor who asks for less motion, has no blink', () => {
  const window = fakeWindow();
  const cursor = element();
  const state = {};
  const blink = new Blink(window, cursor, state);
  blink.restart(true);
  window.advance(BLINK_HALF);
  assert.ok(cursor.classes.has('dark'));
  blink.restart(false);
  assert.equal(cursor.classes.has('dark'), false);
  assert.equal(window.timers.size, 0);
  assert.equal(state.blink, '');

  const still = fakeWindow({ reduced: true });
  const steady = element();
  new Blink(still, steady, state).restart(true);
  still.advance(5 * BLINK_HALF);
  assert.equal(steady.classes.has('dark'), false);
  assert.equal(still.timers.size, 0);
});
