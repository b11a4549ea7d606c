// The views' choices that need no browser: the screen's size, the view, the
// cursor; and, over a small stand-in for a document, what a screen reader is
// told and the reply field.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import { BURST_GAP, Views, cursorPlace, screenFontSize, screenGeometry, viewFor } from '../../../web/page/views.mjs';

// The root's style as the browser computes it from ponder.css, for its
// custom properties, which the style sheet declares once each.
const css = readFileSync(new URL('../../../web/ponder.css', import.meta.url), 'utf8');
const rootStyle = {
  getPropertyValue: (name) => new RegExp(`[{;\\s]${name}:([^;]*);`).exec(css)?.[1] ?? '',
};
const geometry = screenGeometry(rootStyle);

test('a style sheet that gives the screen no geometry is a fault said at once', () => {
  assert.throws(() => screenGeometry({ getPropertyValue: () => '' }), /no --columns/);
});

test('the screen takes the largest half-pixel size that fits, at least 6 px', () => {
  const { columns, rows } = geometry;
  // 80 cells of 0.6 em in 960 px: 20 px; 25 rows of 1.25 em in 1000 px: 32 px.
  assert.equal(screenFontSize(geometry, 960, 1000, 0.6), 20);
  assert.equal(screenFontSize(geometry, 2000, 500, 0.6), 16);
  assert.equal(screenFontSize(geometry, 970, 1000, 0.6), 20);  // 20.2 down to 20
  assert.equal(screenFontSize(geometry, 985, 1000, 0.6), 20.5);
  assert.equal(screenFontSize(geometry, 100, 100, 0.6), 6);
  assert.equal(columns * 0.6 * screenFontSize(geometry, columns * 0.6 * 14, rows * 1.25 * 14, 0.6), columns * 0.6 * 14);
});

test('the visitor\'s choice of view wins; else the screen where it is readable', () => {
  for (const [chosen, wide, view] of [[null, true, 'screen'], [null, false, 'transcript'],
    ['screen', false, 'screen'], ['transcript', true, 'transcript'], ['other', true, 'screen']])
    assert.equal(viewFor(chosen, wide), view, `${chosen}, ${wide}`);
});

test('the cursor sits in its cell, rows and columns counted from 1', () => {
  assert.deepEqual(cursorPlace(geometry, 1, 1), { left: '0ch', top: 'calc(1.25em - 0.3em)' });
  assert.deepEqual(cursorPlace(geometry, 25, 80), { left: '79ch', top: 'calc(31.25em - 0.3em)' });
});

// Just enough of a document for the views' lines, log region and reply
// field, noting every change made to an element after it was put in place.
class FakeElement {
  constructor(name, changes) {
    this.nodeName = name.toUpperCase();
    this.childNodes = [];
    this.parent = null;
    this.attributes = new Map();
    this.style = {};
    this.changes = changes;
    this.placed = false;
  }
  get firstChild() { return this.childNodes[0] ?? null; }
  get childElementCount() { return this.childNodes.filter((node) => node instanceof FakeElement).length; }
  get firstElementChild() { return this.childNodes.find((node) => node instanceof FakeElement) ?? null; }
  get isConnected() { return this.placed; }
  set textContent(text) { this.replaceChildren(text); }
  get textContent() { return this.childNodes.map((node) => node.data ?? node.textContent).join(''); }
  appendChild(node) {
    if (this.placed) this.changes.push(this);
    node.parent = this;
    this.childNodes.push(node);
    const place = (element) => {
      element.placed = this.placed;
      for (const child of element.childNodes ?? []) if (child instanceof FakeElement) place(child);
    };
    if (node instanceof FakeElement) place(node);
    return node;
  }
  replaceChildren(...nodes) {
    this.childNodes = [];
    for (const node of nodes) this.appendChild(typeof node === 'string' ? { nodeName: '#text', data: node } : node);
  }
  remove() {
    this.parent.childNodes.splice(this.parent.childNodes.indexOf(this), 1);
    this.placed = false;
  }
  querySelectorAll(name) { return this.childNodes.filter((node) => node.nodeName === name.toUpperCase()); }
  setAttribute(name, value) { this.attributes.set(name, value); }
  getAttribute(name) { return this.attributes.get(name) ?? null; }
  addEventListener() {}
}

// A text field: its value, its caret, and each edit made to it.
class FakeField extends FakeElement {
  value = '';
  selectionStart = 0;
  selectionEnd = 0;
  edits = [];
  setRangeText(text, start, end) {
    this.edits.push([text, start, end]);
    this.value = this.value.slice(0, start) + text + this.value.slice(end);
    this.selectionStart = this.selectionEnd = start + text.length;
  }
  setSelectionRange(start, end) {
    this.selectionStart = start;
    this.selectionEnd = end;
  }
}

// Views over that document, with timers the test runs by hand.
function fakeViews() {
  const changes = [];
  const element = (name) => new FakeElement(name, changes);
  const timers = new Map();
  let nextTimer = 1;
  const document = {
    createElement: element,
    createTextNode: (data) => ({ nodeName: '#text', data }),
    getElementById: () => null,
    documentElement: {},
  };
  const window = {
    document,
    getComputedStyle: () => rootStyle,
    performance: { now: () => 0 },
    setTimeout: (run, milliseconds) => {
      timers.set(nextTimer, [run, milliseconds]);
      return nextTimer++;
    },
    clearTimeout: (timer) => timers.delete(timer),
    addEventListener() {},
  };
  const parts = Object.fromEntries(['screen', 'grid', 'cursor', 'frame', 'transcript', 'lines', 'spoken']
    .map((name) => [name, element('div')]));
  parts.field = new FakeField('input', changes);
  for (const part of Object.values(parts)) part.placed = true;
  const views = new Views(window, parts, {}, () => {});
  changes.length = 0;  // the grid's rows
  // Runs the timers due, as the clock passes their delays.
  const runTimers = () => {
    for (const [timer, [run]] of [...timers]) {
      timers.delete(timer);
      run();
    }
  };
  const logged = () => parts.spoken.childNodes.map((burst) =>
    burst.childNodes.filter((node) => node.nodeName === '#text').map((node) => node.data));
  return { views, parts, changes, timers, runTimers, logged };
}

describe('Views: what a screen reader is told', () => {
  test('a burst goes into the log region once it is complete, as one element that never grows', () => {
    const { views, parts, changes, timers, runTimers, logged } = fakeViews();
    views.tell('Hello!');
    views.tell('Do you want a printed listing?');
    assert.deepEqual(logged(), [], 'nothing while the burst may go on');
    assert.deepEqual([...timers.values()].map(([, delay]) => delay), [BURST_GAP]);
    // The program waits for a key: the burst is complete.
    views.entry('', true);
    assert.deepEqual(logged(), [['Hello!', 'Do you want a printed listing?']]);
    assert.equal(timers.size, 0);
    // A pause as long as the gap ends one too; the next is an element of its own.
    views.tell('This conversation has ended.');
    runTimers();
    views.tell('Date  01-04-2027');
    views.speak();
    assert.deepEqual(logged(), [['Hello!', 'Do you want a printed listing?'], ['This conversation has ended.'],
      ['Date  01-04-2027']]);
    // Only the region itself changed, by an element added each time.
    assert.ok(changes.every((element) => element === parts.spoken || element === parts.lines), 'grown');
    views.speak();
    assert.equal(logged().length, 3, 'an empty burst adds nothing');
  });

  test('the user\'s reply goes to the transcript only', () => {
    const { views, parts, logged } = fakeViews();
    views.tell('And what\'s on your mind today?');
    views.tell('I keep thinking about the sea', true);
    views.tell('Yes?');
    views.entry('', true);
    assert.deepEqual(logged(), [['And what\'s on your mind today?', 'Yes?']]);
    assert.deepEqual(parts.lines.childNodes.map((line) => line.textContent),
      ['And what\'s on your mind today?', 'I keep thinking about the sea', 'Yes?']);
  });

  test('the reply field shows the editor\'s text, changed only where it differs, the caret at its end', () => {
    const { views, parts } = fakeViews();
    const field = parts.field;
    for (const [text, edit] of [['I', ['I', 0, 0]], ['I f', [' f', 1, 1]], ['I fe', ['e', 3, 3]],
      ['I f', ['', 3, 4]], ['', ['', 0, 3]]]) {
      views.entry(text, true);
      assert.equal(field.value, text);
      assert.deepEqual([field.selectionStart, field.selectionEnd], [text.length, text.length]);
      assert.deepEqual(field.edits.at(-1), edit, text);
      assert.equal(views.entryText, text);
    }
    // What the browser put there itself is taken back.
    views.entry('I', true);
    field.value = 'Ixy';
    views.showEntry();
    assert.equal(field.value, 'I');
    assert.deepEqual([field.selectionStart, field.selectionEnd], [1, 1]);
  });

  test('while a panel covers the page, the log keeps its lines and is not live; then what came is told once', () => {
    const { views, parts, runTimers, logged } = fakeViews();
    views.tell('Hello!');
    views.speak();
    views.quiet();
    assert.equal(parts.spoken.getAttribute('aria-live'), 'off');
    views.tell('And what\'s on your mind today?');
    views.entry('', true);
    runTimers();
    assert.deepEqual(logged(), [['Hello!']]);
    views.speakHeld();
    assert.deepEqual(logged(), [['Hello!']], 'not before the region is live again');
    runTimers();
    assert.equal(parts.spoken.getAttribute('aria-live'), 'polite');
    assert.deepEqual(logged(), [['Hello!'], ['And what\'s on your mind today?']]);
  });
});
