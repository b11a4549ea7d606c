// What the web tests and benchmarks share: the page's files served from
// 127.0.0.1 by Python's http.server on a free port, and Debian's chromium
// driven headless through the pinned playwright-core.

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';

export const site = path.resolve(process.env.PONDER_SITE ?? 'build-web/site');
const driver = path.resolve(process.env.PONDER_DRIVER ?? 'build-web/driver');
const { chromium } = createRequire(driver + path.sep)('playwright-core');

// Serves `folder`; resolves to {url, stop} once the server listens.
export function serve(folder = site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', folder], { stdio: ['ignore', 'pipe', 'pipe'] });
    let said = '';
    const timer = setTimeout(() => fail(new Error('http.server did not start: ' + said)), 30000);
    function fail(error) {
      clearTimeout(timer);
      server.kill();
      reject(error);
    }
    server.on('error', fail);
    server.stdout.on('data', (data) => {
      said += data;
      const port = /port (\d+)/.exec(said);
      if (!port) return;
      clearTimeout(timer);
      resolve({
        url: `http://127.0.0.1:${port[1]}/`,
        stop: () => new Promise((done) => {
          server.once('exit', done);
          server.kill();
        }),
      });
    });
    server.stderr.on('data', () => {});  // one line per request
  });
}

// The chromium on PATH (or PONDER_CHROMIUM), never one downloaded.
function chromiumPath() {
  if (process.env.PONDER_CHROMIUM) return process.env.PONDER_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(folder, 'chromium');
    try {
      if (statSync(candidate).isFile()) return candidate;
    } catch {}
  }
  return '/usr/bin/chromium';
}
// A headless chromium with a fresh profile; resolves to {context, close}.
export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), 'ponder-chromium-'));
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    // The sandbox needs an unprivileged user; as root chromium runs without it.
    chromiumSandbox: !root,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 1024, height: 720 },
    acceptDownloads: true,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The page's grid as 25 lines of text.
export function gridRows(page) {
  return page.evaluate(() => [...document.querySelectorAll('#grid > div')].map((row) => row.textContent));
}

// Waits until the program waits for a key with none typed ahead.
export function idle(page, timeout = 60000) {
  return page.waitForFunction(() => document.body.dataset.waiting === 'key' &&
    Number(document.body.dataset.keys || 0) === 0, null, { timeout });
}
