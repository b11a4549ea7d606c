// The module's compile as the page's head begins it (web/page/module.mjs),
// against a fake fetch and WebAssembly that note what was asked of them.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { compileModule } from '../../../web/page/module.mjs';

// A host whose fetch answers `status` with the type `type`; `streaming` is
// how compileStreaming answers ('compiles', 'refuses', or absent); the first
// `cut` compiles from bytes fail as a file cut short does; `caches` are the
// names of the caches it has (none: the host has no caches).
function host({ status = 200, type = 'application/wasm', streaming = 'compiles', cut = 0, caches = null }) {
  const asked = [];
  const response = () => ({
    ok: status === 200, status, statusText: status === 200 ? 'OK' : 'Not Found',
    headers: new Map([['Content-Type', type]]),
    arrayBuffer: async () => 'bytes',
  });
  const WebAssembly = {
    compile: async (bytes) => {
      asked.push('compile ' + bytes);
      if (cut-- > 0) throw new Error('CompileError: section out of bounds');
      return 'module';
    },
  };
  if (streaming) {
    WebAssembly.compileStreaming = async () => {
      asked.push('stream');
      if (streaming === 'refuses') throw new TypeError('refused');
      return 'module';
    };
  }
  return {
    asked,
    fetch: async (url, options = {}) => {
      asked.push(['fetch', url, options.cache].filter(Boolean).join(' '));
      return response();
    },
    WebAssembly,
    caches: caches && {
      keys: async () => caches,
      open: async (name) => ({ delete: async (url) => asked.push(`drop ${url} from ${name}`) }),
    },
  };
}

test('the module streams where it can and is not kept, else compiles from its bytes', async () => {
  for (const [what, given, steps] of [
    ['streams', {}, ['fetch m.wasm', 'stream']],
    ['with a charset after its type, streams', { type: 'application/wasm; charset=binary' }, ['fetch m.wasm', 'stream']],
    ['as another type', { type: 'application/octet-stream' }, ['fetch m.wasm', 'compile bytes']],
    ['with no type', { type: null }, ['fetch m.wasm', 'compile bytes']],
    ['without streaming', { streaming: null }, ['fetch m.wasm', 'compile bytes']],
    ['refused streaming, asks again', { streaming: 'refuses' }, ['fetch m.wasm', 'stream', 'fetch m.wasm reload', 'compile bytes']],
    ['kept by the worker, from its bytes', { kept: true }, ['fetch m.wasm', 'compile bytes']],
    ['kept damaged, dropped and asked for again', { kept: true, cut: 1, caches: ['ponder-1', 'other'] },
      ['fetch m.wasm', 'compile bytes', 'drop m.wasm from ponder-1', 'fetch m.wasm reload', 'compile bytes']],
    ['cut short with no caches, asked for again', { type: null, cut: 1 },
      ['fetch m.wasm', 'compile bytes', 'fetch m.wasm reload', 'compile bytes']],
  ]) {
    const fake = host(given);
    assert.equal(await compileModule('m.wasm', fake, given.kept), 'module', what);
    assert.deepEqual(fake.asked, steps, what);
  }
});

test('a file that is cut short again fails the compile, asked for twice in all', async () => {
  const fake = host({ kept: true, cut: 2 });
  await assert.rejects(compileModule('m.wasm', fake, true), /CompileError/);
  assert.deepEqual(fake.asked, ['fetch m.wasm', 'compile bytes', 'fetch m.wasm reload', 'compile bytes']);
});

test('a file the host does not have fails the compile with its status', async () => {
  const fake = host({ status: 404 });
  await assert.rejects(compileModule('m.wasm', fake), /m\.wasm: 404 Not Found/);
  assert.deepEqual(fake.asked, ['fetch m.wasm']);
});
