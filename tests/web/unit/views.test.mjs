// The views' choices that need no browser: the screen's size, the view, the cursor.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { COLUMNS, ROWS, cursorPlace, screenFontSize, viewFor } from '../../../web/page/views.mjs';

test('the screen takes the largest half-pixel size that fits, at least 6 px', () => {
  // 80 cells of 0.6 em in 960 px: 20 px; 25 rows of 1.25 em in 1000 px: 32 px.
  assert.equal(screenFontSize(960, 1000, 0.6), 20);
  assert.equal(screenFontSize(2000, 500, 0.6), 16);
  assert.equal(screenFontSize(970, 1000, 0.6), 20);  // 20.2 down to 20
  assert.equal(screenFontSize(985, 1000, 0.6), 20.5);
  assert.equal(screenFontSize(100, 100, 0.6), 6);
  assert.equal(COLUMNS * 0.6 * screenFontSize(COLUMNS * 0.6 * 14, ROWS * 1.25 * 14, 0.6), COLUMNS * 0.6 * 14);
});

test('the visitor\'s choice of view wins; else the screen where it is readable', () => {
  for (const [chosen, wide, view] of [[null, true, 'screen'], [null, false, 'transcript'],
    ['screen', false, 'screen'], ['transcript', true, 'transcript'], ['other', true, 'screen']])
    assert.equal(viewFor(chosen, wide), view, `${chosen}, ${wide}`);
});

test('the cursor sits in its cell, rows and columns counted from 1', () => {
  assert.deepEqual(cursorPlace(1, 1), { left: '0ch', top: 'calc(1.25em - 0.3em)' });
  assert.deepEqual(cursorPlace(25, 80), { left: '79ch', top: 'calc(31.25em - 0.3em)' });
});
