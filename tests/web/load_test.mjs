// The page as it arrives, in headless chromium: its module compiled as it
// streams in, or from its bytes where streaming is not to be had; nothing
// moving between the first paint and the script's start; a reply sent
// before the script has run kept for it; and the site's server sending the
// kept compressed copies with each file's type.

import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launch, serve, site } from './harness.mjs';
import { WAIT, openPage, waitForText } from './page_common.mjs';

const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const QUESTION = '(Y/N) [N] ?';

let server;
before(async () => {
  server = await serve();
});
after(() => server?.stop());

// Runs `use(page, release)` on the page opened in a new browser with
// `options`, its script held back until release() is called.
async function withScriptHeld(options, use) {
  const browser = await launch(options);
  try {
    const page = await browser.newPage();
    let release;
    const released = new Promise((resolve) => {
      release = resolve;
    });
    await page.route('**/ponder.js', async (route) => {
      await released;
      await route.continue();
    });
    await page.goto(server.url + '?seed=5&timebase=1', { waitUntil: 'commit' });
    await use(page, release);
    await page.close();
  } finally {
    await browser.close();
  }
}

// The boxes of the page's parts, rounded to the half pixel.
const boxes = (page) => page.evaluate(() => Object.fromEntries(['#frame', '#transcript', '#switch-view', '.controls',
  '.note'].map((selector) => {
  const box = document.querySelector(selector).getBoundingClientRect();
  return [selector, [box.x, box.y, box.width, box.height].map((value) => Math.round(value * 2) / 2)];
})));

describe('the module', () => {
  let browser;
  before(async () => {
    // Without the page's worker, whose answers the routes below would not see.
    browser = await launch({ serviceWorkers: 'block' });
  });
  after(() => browser?.close());

  // Each case: what the browser or host does, and whether the module still streams.
  const CASES = [
    ['is compiled as it streams in', async () => {}, 1],
    ['served as another type, compiles from its bytes', async (page) => {
      await page.route('**/ponder.wasm', async (route) => {
        const response = await route.fetch();
        const headers = { ...response.headers(), 'content-type': 'application/octet-stream' };
        delete headers['content-encoding'];
        delete headers['content-length'];
        await route.fulfill({ status: 200, headers, body: await response.body() });
      });
    }, 0],
    ['in a browser without streaming compiles, compiles from its bytes', (page) => page.addInitScript(() => {
      delete WebAssembly.compileStreaming;
    }), 0],
    ['refused streaming by the browser, is fetched again and compiled whole', (page) => page.addInitScript(() => {
      WebAssembly.compileStreaming = () => Promise.reject(new TypeError('streaming refused'));
    }), 0],
    ['starts where a synchronous compile would be refused', (page) => page.addInitScript(() => {
      for (const name of ['Module', 'Instance']) {
        const refused = function () {
          throw new RangeError(`WebAssembly.${name} is refused on the main thread`);
        };
        refused.prototype = WebAssembly[name].prototype;
        WebAssembly[name] = refused;
      }
    }), 1],
  ];
  for (const [what, setUp, streams] of CASES) {
    test(what, async () => {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error));
      await setUp(page);
      await page.addInitScript(() => {
        window.streamed = 0;
        const streaming = WebAssembly.compileStreaming;
        if (!streaming) return;
        WebAssembly.compileStreaming = (...given) => streaming(...given).then((module) => {
          ++window.streamed;
          return module;
        });
      });
      await page.goto(server.url + '?seed=5&timebase=1');
      await waitForText(page, QUESTION);
      assert.equal(await page.innerText('#message'), '');
      assert.deepEqual(errors, []);
      assert.equal(await page.evaluate(() => window.streamed > 0 ? 1 : 0), streams);
      await page.close();
    });
  }

  test('that is missing is said on the page', async () => {
    const page = await browser.newPage();
    await page.route('**/ponder.wasm', (route) => route.fulfill({ status: 404, body: 'not here' }));
    await page.goto(server.url + '?seed=5&timebase=1');
    await page.waitForFunction(() => document.getElementById('message').textContent !== '', null, WAIT);
    assert.match(await page.innerText('#message'), /could not be started: .*ponder\.wasm: 404/);
    await page.close();
  });
});

describe('before the page\'s script runs', () => {
  for (const [where, options, view, label] of [['on a desktop', {}, 'screen', 'Show as a transcript'],
    ['on a phone', PHONE, 'transcript', 'Show the 80 x 25 screen']]) {
    test(`${where} the page shows the ${view} view where it will stay, and nothing shifts`, () =>
      withScriptHeld(options, async (page, release) => {
        await page.waitForSelector('.note', { state: 'attached' });
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
        assert.equal(await page.evaluate(() => document.getElementById('grid').childElementCount), 0,
          'the script has not run');
        assert.ok(await page.isVisible(view === 'screen' ? '#frame' : '#transcript'));
        assert.equal(await page.innerText('#switch-view'), label);
        const first = await boxes(page);
        release();
        await waitForText(page, QUESTION);
        assert.equal(await page.evaluate(() => document.body.dataset.view), view);
        assert.equal(await page.innerText('#switch-view'), label);
        assert.deepEqual(await boxes(page), first);
        const shift = await page.evaluate(() => new Promise((resolve) => {
          new PerformanceObserver((list) => resolve(list.getEntries().filter((entry) => !entry.hadRecentInput)
            .reduce((sum, entry) => sum + entry.value, 0))).observe({ type: 'layout-shift', buffered: true });
          setTimeout(() => resolve(0), 500);  // no entries: nothing shifted
        }));
        assert.ok(shift < 0.01, `the layout shifted by ${shift}`);
      }));
  }

  test('a reply sent on a phone is kept for the script, and the page does not reload', () =>
    withScriptHeld(PHONE, async (page, release) => {
      await page.waitForSelector('#line', { state: 'visible' });
      await page.evaluate(() => {
        window.notReloaded = true;
      });
      await page.tap('#line');
      // The listing question's answer, sent; then the opening reply begun.
      await page.keyboard.insertText('n');
      await page.keyboard.press('Enter');
      await page.keyboard.insertText('nothing');
      assert.equal(await page.evaluate(() => window.notReloaded && location.search), '?seed=5&timebase=1');
      release();
      await waitForText(page, "And what's on your mind today?");
      assert.ok(await page.evaluate(() => window.notReloaded));
      assert.equal(await page.inputValue('#line'), 'nothing');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'line');
      await page.keyboard.insertText(' much');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => [...document.querySelectorAll('#lines > p')]
        .some((line) => line.textContent === 'nothing much'), null, WAIT);
    }));
});

// The response to a GET of `file` sent with Accept-Encoding `encoding`.
function get(file, encoding) {
  return new Promise((resolve, reject) => {
    http.get(server.url + file, { headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the site\'s server sends a kept compressed copy to a browser that takes it, with the file\'s type', async () => {
  assert.ok(existsSync(path.join(site, 'ponder.wasm.br')), 'the build keeps .br copies');
  for (const [file, type] of [['ponder.wasm', 'application/wasm'], ['ponder.js', 'text/javascript; charset=utf-8'],
    ['', 'text/html; charset=utf-8']]) {
    const own = path.join(site, file || 'index.html');
    for (const [accepted, encoding, suffix] of [['gzip, deflate, br', 'br', '.br'], ['gzip, deflate', 'gzip', '.gz'],
      [null, undefined, '']]) {
      const { headers, body } = await get(file, accepted);
      assert.equal(headers['content-type'], type, file);
      assert.equal(headers['content-encoding'], encoding, `${file} for ${accepted}`);
      assert.ok(body.equals(readFileSync(own + suffix)), `${file} for ${accepted}`);
    }
  }
  assert.equal((await get('nowhere.js', 'gzip')).headers['content-type'].split(';')[0], 'text/html');
});

test("the site's files are not executable", () => {
  for (const file of readdirSync(site))
    assert.equal(statSync(path.join(site, file)).mode & 0o111, 0, `${file} is executable`);
});

test("the site's server says in one line that a port is taken, and how to choose another", () => {
  const port = new URL(server.url).port;
  const second = spawnSync('python3', [fileURLToPath(new URL('../../web/serve.py', import.meta.url)), '--port', port,
    site], { encoding: 'utf8', timeout: 30000 });
  assert.notEqual(second.status, 0);
  assert.equal(second.stdout, '');
  assert.match(second.stderr, new RegExp(`^serve\\.py: port ${port} is taken .*WEB_PORT=\\d+\n$`));
});
