// Keys and the buttons' commands, waiting for the module to take them, and
// the module's wait for them.

import { keysOfText, lineEndFrom } from './text.mjs';

// The most keys typed ahead of the program, besides a line's last Enter.
export const KEY_LIMIT = 65536;

// The keys the program has a code for besides the characters; the browser
// keeps the rest (Tab moves between the buttons, F11 and F12 stay its own).
const NAMED = new Set(['Enter', 'Backspace', 'Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
  'ArrowRight', 'Home', 'End', 'Insert', 'Delete', 'PageUp', 'PageDown', 'F1', 'F2', 'F3',
  'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10']);

// Whether a key event's `key` is one character (one code point, not a name).
export const isCharacter = (key) => [...key].length === 1;

// Whether the program takes the key event's `key` ('Unidentified', 'Shift'
// and the like it does not).
export const isProgramKey = (key) => NAMED.has(key) || isCharacter(key);

// The keys in a ring of fixed size: constant time for each key in and out,
// and bounded memory, however much is pasted. It holds `limit` keys and one
// Enter more, so that a line cut off at the limit still ends: without its
// Enter, the next line typed would run on into it.
export class KeyQueue {
  #capacity;
  #ring = null;  // made at the first key, not while the page starts
  #first = 0;
  #size = 0;

  constructor(limit = KEY_LIMIT) {
    this.#capacity = limit + 1;
  }

  get size() {
    return this.#size;
  }

  // Queues `key`; false when the ring is full and the key is dropped.
  push(key) {
    if (this.#size >= this.#capacity - (key === 'Enter' ? 0 : 1)) return false;
    this.#ring ??= new Array(this.#capacity);
    this.#ring[(this.#first + this.#size) % this.#capacity] = key;
    this.#size += 1;
    return true;
  }

  // The oldest key, taken out; null when none waits.
  take() {
    if (!this.#size) return null;
    const key = this.#ring[this.#first];
    this.#ring[this.#first] = undefined;
    this.#first = (this.#first + 1) % this.#capacity;
    this.#size -= 1;
    return key;
  }

  clear() {
    this.#ring = null;
    this.#first = 0;
    this.#size = 0;
  }
}

// Types `text` into `queue` as keys, its line ends as Enter. Returns how
// many of its UTF-16 units were taken, or null when all of them were. What
// does not fit is cut off, but the line cut short still ends with its Enter
// when the text goes on past it.
export function typeInto(queue, text) {
  let taken = 0;
  for (const [key, end] of keysOfText(text)) {
    if (!queue.push(key)) {
      if (key !== 'Enter' && lineEndFrom(text, taken)) queue.push('Enter');
      return taken;
    }
    taken = end;
  }
  return null;
}

// What the module waits for: the keys, the commands and the wait itself.
// `state` is where the page shows what the program does (data-waiting,
// data-keys on the body).
export class Inbox {
  #state;
  #keys;
  #commands = [];
  #waiter = null;  // {forKeys, resolve, timer}

  constructor(state, limit = KEY_LIMIT) {
    this.#state = state;
    this.#keys = new KeyQueue(limit);
  }

  pushKey(key) {
    this.#keys.push(key);
    this.#keysChanged();
    this.#wake();
  }

  // Types `text` as keys (see typeInto); what was cut off, as there.
  typeText(text) {
    const taken = typeInto(this.#keys, text);
    this.#keysChanged();
    this.#wake();
    return taken;
  }

  pushCommand(number) {
    this.#commands.push(number);
    this.#wake();
  }

  takeKey() {
    const key = this.#keys.take();
    if (key !== null) this.#keysChanged();
    return key;
  }

  discardKeys() {
    this.#keys.clear();
    this.#keysChanged();
  }

  // The oldest command, or 0 when none waits.
  takeCommand() {
    return this.#commands.length ? this.#commands.shift() : 0;
  }

  // Resolves when a key (when `forKeys`) or a command is queued, or after
  // `milliseconds` (never, when negative).
  wait(milliseconds, forKeys) {
    return new Promise((resolve) => {
      this.#waiter = { forKeys, resolve, timer: null };
      this.#state.waiting = forKeys ? 'key' : 'time';
      if (milliseconds >= 0) this.#waiter.timer = setTimeout(() => this.#resume(), milliseconds);
      this.#wake();
    });
  }

  #keysChanged() {
    this.#state.keys = this.#keys.size;
  }

  #resume() {
    const { resolve, timer } = this.#waiter;
    this.#waiter = null;
    if (timer !== null) clearTimeout(timer);
    this.#state.waiting = '';
    resolve();
  }

  #wake() {
    const waiter = this.#waiter;
    if (waiter && (this.#commands.length || (waiter.forKeys && this.#keys.size))) this.#resume();
  }
}
