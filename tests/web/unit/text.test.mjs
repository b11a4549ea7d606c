// Typed text as keys, and the closing notice's words that lead to About.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { SITE_WORDS, aroundSiteWords, keysOfText, lineEndFrom } from '../../../web/page/text.mjs';

describe('keysOfText', () => {
  for (const [text, keys] of [
    ['', []],
    ['ab', [['a', 1], ['b', 2]]],
    ['a\nb', [['a', 1], ['Enter', 2], ['b', 3]]],
    ['a\rb', [['a', 1], ['Enter', 2], ['b', 3]]],
    ['a\r\nb', [['a', 1], ['Enter', 3], ['b', 4]]],
    ['\r\n\r\n', [['Enter', 2], ['Enter', 4]]],
    ['\n\r', [['Enter', 1], ['Enter', 2]]],
    ['a\r', [['a', 1], ['Enter', 2]]],
    // A character beyond the BMP is one key of two UTF-16 units.
    ['\u{1F600}x', [['\u{1F600}', 2], ['x', 3]]],
  ]) {
    test(JSON.stringify(text), () => assert.deepEqual([...keysOfText(text)], keys));
  }
});

test('lineEndFrom finds a line end at or after the offset', () => {
  for (const [text, from, found] of [['abc', 0, false], ['a\nbc', 1, true], ['a\nbc', 2, false],
    ['abc\r', 2, true], ['', 0, false]])
    assert.equal(lineEndFrom(text, from), found, `${JSON.stringify(text)} from ${from}`);
});

test('aroundSiteWords splits a text at the words that lead to About', () => {
  assert.equal(aroundSiteWords('no such words'), null);
  assert.deepEqual(aroundSiteWords(`go to ${SITE_WORDS}.`), ['go to ', '.']);
  assert.deepEqual(aroundSiteWords(SITE_WORDS), ['', '']);
});
