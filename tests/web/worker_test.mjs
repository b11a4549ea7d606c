// The worker that keeps the page for use offline, behind a host that lets
// the browser keep files for an hour as static hosts do: in headless
// chromium, a new build's files replace the old ones on the next visits, and
// a cache with files deleted or damaged is filled again from the network,
// or, with no network, the page says what is wrong instead of staying blank;
// in chromium and firefox, a download of the worker's cut short is never kept.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, truncateSync,
  writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';

import { launch, launchFirefox, serveKept, site } from './harness.mjs';
import { WAIT, waitForText } from './page_common.mjs';

const BUILD = /const CACHE = '([^']+)'/.exec(readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];

// The site as built, or as an older build would be: another cache name, its
// own title and a mark in its script (and their sizes and digests in its
// worker, which keeps only the files it names).
function writeSite(folder, older = false) {
  for (const file of readdirSync(site)) copyFileSync(path.join(site, file), path.join(folder, file));
  if (!older) return;
  const edit = (file, change) => {
    const text = change(readFileSync(path.join(folder, file), 'utf8'));
    writeFileSync(path.join(folder, file), text);
    return text;
  };
  edit('sw.js', (text) => text.replace(BUILD, 'ponder-an-older-build'));
  for (const [file, change] of [['index.html', (text) => text.replace('<title>', '<title>older ')],
    ['ponder.js', (text) => text + '\nwindow.ponderOlderBuild = true;\n']]) {
    const bytes = Buffer.from(edit(file, change));
    const facts = `'${file}': [${bytes.length}, '${createHash('sha256').update(bytes).digest('hex')}']`;
    edit('sw.js', (text) => text.replace(new RegExp(`'${file.replace('.', '\\.')}': \\[[^\\]]*\\]`), facts));
  }
}

// Waits until `check()` resolves to true, else fails saying `what`.
async function until(check, what) {
  for (const start = Date.now(); Date.now() - start < WAIT.timeout;) {
    if (await check()) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${what} did not come`);
}

// Waits until the page is under a worker whose only cache is `name`, holding
// every file. (The page's answer is a promise, which waitForFunction would
// take for a true value.)
function keptAs(page, name) {
  return until(() => page.evaluate(async (wanted) => {
    const names = await caches.keys();
    if (navigator.serviceWorker.controller === null || names.join() !== wanted) return false;
    return (await (await caches.open(wanted)).keys()).length === 8;
  }, name), `the page kept as ${name}`);
}

describe('in chromium', () => {
  let folder;
  let host;
  let profile;
  let browser;
  beforeEach(async () => {
    folder = mkdtempSync(path.join(tmpdir(), 'ponder-host-'));
    host = await serveKept(folder);
    profile = mkdtempSync(path.join(tmpdir(), 'ponder-chromium-'));
    browser = await launch({}, profile);
  });
  afterEach(async () => {
    await browser?.close();
    await host?.stop();
    rmSync(folder, { recursive: true, force: true });
    rmSync(profile, { recursive: true, force: true });
  });

  test("a new build's files replace the old build's, though the browser may keep them an hour", async () => {
    writeSite(folder, true);
    const page = await browser.newPage();
    await page.goto(host.url);
    await keptAs(page, 'ponder-an-older-build');
    writeSite(folder);
    // The older worker's visit, which finds the new one.
    await page.goto(host.url);
    await keptAs(page, BUILD);
    for (const query of ['', '?seed=5&timebase=1']) {
      await page.goto(host.url + query);
      assert.doesNotMatch(await page.title(), /older/, query);
      assert.equal(await page.evaluate(() => window.ponderOlderBuild), undefined, query);
      await waitForText(page, '(Y/N) [N] ?');
    }
  });

  test('a cache with files deleted or damaged is filled again, and offline the page says so', async () => {
    writeSite(folder);
    let page = await browser.newPage();
    await page.goto(host.url);
    await keptAs(page, BUILD);
    const remove = (files) => page.evaluate(async ([name, gone]) => {
      const cache = await caches.open(name);
      for (const file of gone) await cache.delete(file);
    }, [BUILD, files]);
    const readable = () => page.evaluate(async (name) => {
      const cache = await caches.open(name);
      const sizes = [];
      for (const file of ['./', 'ponder.js']) sizes.push((await (await cache.match(file)).blob()).size);
      return sizes.every((size) => size > 0);
    }, BUILD);

    // Deleted: the network gives them, and they are kept again.
    await remove(['./', 'ponder.js']);
    await page.goto(host.url + '?seed=5&timebase=1');
    await waitForText(page, '(Y/N) [N] ?');
    await keptAs(page, BUILD);

    // Damaged: the cache's files on disk cut short while the browser was closed.
    await browser.close();
    const cut = (at) => {
      for (const entry of readdirSync(at, { withFileTypes: true })) {
        const where = path.join(at, entry.name);
        if (entry.isDirectory()) cut(where);
        else if (!entry.name.startsWith('index') && statSync(where).size > 0) truncateSync(where, 0);
      }
    };
    cut(path.join(profile, 'Default', 'Service Worker', 'CacheStorage'));
    browser = await launch({}, profile);
    page = await browser.newPage();
    await page.goto(host.url + '?seed=5&timebase=1');
    await waitForText(page, '(Y/N) [N] ?');
    assert.ok(await readable(), 'the page and its script are kept again');

    // With no network, a file missing is said in the page (in a browser
    // started anew: the one that just had the file may keep it in memory).
    await remove(['ponder.js']);
    await browser.close();
    browser = await launch({}, profile);
    page = await browser.newPage();
    host.down(true);
    await page.goto(host.url);
    await page.waitForFunction(() => /cannot be loaded.*Connect and reload/.test(
      document.getElementById('message')?.textContent ?? ''), null, WAIT);
    await remove(['./']);
    await page.goto(host.url);
    assert.match(await page.textContent('body'), /cannot be loaded.*Connect and reload/);
  });
});

// The module's size as each cache of the page's keeps it.
const keptModules = (page) => page.evaluate(async () => {
  const sizes = [];
  for (const name of await caches.keys()) {
    const kept = await (await caches.open(name)).match('ponder.wasm');
    if (kept) sizes.push((await kept.blob()).size);
  }
  return sizes;
});

describe('a download of the worker cut short', () => {
  const size = statSync(path.join(site, 'ponder.wasm')).size;
  for (const engine of ['chromium', 'firefox']) {
    for (const how of ['closed', 'chunked']) {
      test(`is never kept (${engine}, the connection ${how} halfway)`, async () => {
        const folder = mkdtempSync(path.join(tmpdir(), 'ponder-host-'));
        const host = await serveKept(folder);
        const browser = engine === 'firefox' ? await launchFirefox() : await launch();
        try {
          writeSite(folder);
          const page = await browser.newPage();
          const visit = async () => {
            await page.goto(host.url + '?seed=5&timebase=1');
            await waitForText(page, '(Y/N) [N] ?');
          };
          const noCutCopy = async (when) =>
            assert.deepEqual((await keptModules(page)).filter((kept) => kept !== size), [], when);

          // A visit while the worker's downloads are cut, and the end of the
          // worker's install that it begins (a visit during an install would
          // begin none of its own).
          const visitCut = async () => {
            const cuts = host.cuts();
            await visit();
            await until(() => host.cuts() > cuts, "the worker's download");
            await until(() => page.evaluate(async () => {
              const registration = await navigator.serviceWorker.getRegistration();
              return !registration || registration.installing === null;
            }), "the worker's install to end");
          };

          // The page's own download is whole and it runs; the worker's, once
          // the page is in, is cut: its install keeps nothing and fails, and
          // so on the next visit.
          host.cut('ponder.wasm', how);
          await visitCut();
          await noCutCopy('installed');
          await visitCut();

          // Whole again: the next visit keeps the page, which then runs offline.
          host.cut(null);
          await visit();
          await keptAs(page, BUILD);
          host.down(true);
          await visit();
          host.down(false);

          // A kept module gone missing is asked for again and comes cut: the
          // page says it could not start, and nothing cut is kept for later.
          await page.evaluate((name) => caches.open(name).then((cache) => cache.delete('ponder.wasm')), BUILD);
          host.cut('ponder.wasm', how);
          const before = host.cuts();
          await page.goto(host.url + '?seed=5&timebase=1');
          await page.waitForFunction(() => /could not be/.test(document.getElementById('message').textContent),
            null, WAIT);
          assert.ok(host.cuts() > before);
          await noCutCopy('filled again');
          host.cut(null);
          await visit();
          await keptAs(page, BUILD);
          assert.deepEqual(await keptModules(page), [size]);
        } finally {
          await browser.close();
          await host.stop();
          rmSync(folder, { recursive: true, force: true });
        }
      });
    }
  }
});
