// The Why? view's words, told from records the native program's --trace
// writes for a few replies of each kind (skipped where it is not built).

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { explanation, markedReply } from '../../../web/page/why.mjs';

const binary = process.env.PONDER_BINARY ?? 'build/ponder';

test('each kind of turn is told in words, the deciding words marked', { skip: !existsSync(binary) }, () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'ponder-why-'));
  const trace = path.join(folder, 'trace.jsonl');
  try {
    const replies = ['n', 'hello', 'so it goes', 'so it goes', 'I am tired.', 'you are a machine',
      'diags on', 'nobody wants nothing', 'bye'];
    execFileSync(binary, ['--plain', '--seed', '1', '--time-base', '1', '--printer', '/dev/null',
      '--trace', trace], { input: replies.join('\n') + '\n' });
    const records = readFileSync(trace, 'utf8').trimEnd().split('\n').map((line) => JSON.parse(line));
    const told = records.map((record) => explanation(record).join(' '));
    assert.match(told[0], /^The first reply is answered by a rule of its own, without tags: the \w+ test took the turn/);
    assert.match(told[3], /'I': a word ending in I, the first person \(EGO\)\./);
    assert.match(told[3], /The EGO family \(first-person\) answered with your own words turned round \(I to you, am to are\)/);
    assert.match(told[4], /^It was answered at once, before any tagging: the reply begins with YOU\./);
    assert.equal(told[5], '"diags on" is the command DIAGS ON: ponder does what it says and gives no answer.');
    assert.match(told[6], /'nobody', 'nothing': an even number of negation words cancels out, so there is no NEG tag\./);
    assert.equal(told[7], '"bye" is a farewell: the conversation ends.');
    assert.deepEqual(markedReply(records[3]), [{ text: 'I', marked: true }, { text: ' am ', marked: false },
      { text: 'tired', marked: true }, { text: '.', marked: false }]);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
