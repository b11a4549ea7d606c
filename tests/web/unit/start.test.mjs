// The module's start (web/page/bridge.mjs) against a fake loader: what the
// page says when the module stops.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startModule } from '../../../web/page/bridge.mjs';

test('a module that stops is told with what stopped it', async () => {
  for (const [what, words] of [[7, '7'], ['RuntimeError: unreachable', 'RuntimeError: unreachable']]) {
    const said = [];
    startModule((loader) => {
      loader.onAbort(what);
      return Promise.resolve();
    }, new Promise(() => {}), {}, (text) => said.push(text));
    await Promise.resolve();
    assert.deepEqual(said, [`ponder stopped: ${words}. Reload the page to start again.`]);
  }
});
