// What the web tests and benchmarks share: the page's files served from
// 127.0.0.1 on a free port by web/serve.py (its compressed copies where the
// browser takes them; or by node's own server, with a static host's caching
// headers), Debian's chromium driven
// headless through the pinned playwright-core, and Debian's firefox-esr
// through WebDriver BiDi with the pinned puppeteer-core, behind the same few
// calls of a page that the tests use.

import { spawn } from 'node:child_process';
import { mkdtempSync, readFile, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const site = path.resolve(process.env.PONDER_SITE ?? 'build-web/site');
const serveScript = fileURLToPath(new URL('../../web/serve.py', import.meta.url));
const driver = path.resolve(process.env.PONDER_DRIVER ?? 'build-web/driver');
const requireDriver = createRequire(driver + path.sep);
const { chromium } = requireDriver('playwright-core');

// Serves `folder`; resolves to {url, stop} once the server listens.
export function serve(folder = site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [serveScript, folder], { stdio: ['ignore', 'pipe', 'pipe'] });
    let said = '';
    const timer = setTimeout(() => fail(new Error('web/serve.py did not start: ' + said)), 30000);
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
          if (server.exitCode !== null || server.signalCode !== null) return done();
          server.once('exit', done);
          server.kill();
        }),
      });
    });
    server.stderr.on('data', (data) => {
      said += data;
    });
  });
}

// A browser on PATH (or in the variable `variable`), never one downloaded.
function browserPath(name, variable) {
  if (process.env[variable]) return process.env[variable];
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(folder, name);
    try {
      if (statSync(candidate).isFile()) return candidate;
    } catch {}
  }
  return '/usr/bin/' + name;
}
// A headless chromium with a fresh profile, or with `profile` left by an
// earlier one; resolves to {profile, context, newPage, close}, and close()
// removes the profile unless it was given. `options` are playwright's
// context options (viewport, isMobile, hasTouch, serviceWorkers).
export async function launch(options = {}, given = undefined) {
  const profile = given ?? mkdtempSync(path.join(tmpdir(), 'ponder-chromium-'));
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath('chromium', 'PONDER_CHROMIUM'),
    headless: true,
    // The sandbox needs an unprivileged user; as root chromium runs without it.
    chromiumSandbox: !root,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 1024, height: 720 },
    acceptDownloads: true,
    ...options,
  });
  return {
    engine: 'chromium',
    profile,
    context,
    newPage: () => context.newPage(),
    async close() {
      await context.close();
      if (!given) rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A firefox-esr page behind the calls the tests make of a playwright page.
class BidiPage {
  constructor(page) {
    this.page = page;
    this.keyboard = {
      type: (text) => page.keyboard.type(text),
      press: (key) => page.keyboard.press(key),
      // Text put into the focused field by the browser's editing, with no
      // key events (BiDi's own sends one character as keys).
      insertText: (text) => page.evaluate((inserted) =>
        document.execCommand('insertText', false, inserted), text),
    };
  }
  on(event, handler) { this.page.on(event, handler); }
  addInitScript(script) { return this.page.evaluateOnNewDocument(script); }
  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  close() { return this.page.close(); }
  evaluate(script, argument) { return this.page.evaluate(script, argument); }
  waitForFunction(script, argument, { timeout = 30000 } = {}) {
    return this.page.waitForFunction(script, { timeout, polling: 50 }, argument);
  }
  screenshot(options) { return this.page.screenshot(options); }
  click(selector) { return this.page.click(selector); }
  focus(selector) { return this.page.focus(selector); }
  innerText(selector) { return this.page.$eval(selector, (element) => element.innerText); }
  isVisible(selector) {
    return this.page.evaluate((wanted) => {
      const element = document.querySelector(wanted);
      return !!element && element.getClientRects().length > 0;
    }, selector);
  }
  async isHidden(selector) { return !(await this.isVisible(selector)); }
}
// A headless firefox-esr with a fresh profile, driven through WebDriver
// BiDi, with the preferences `prefs` set; resolves to {engine, newPage, close}.
export async function launchFirefox(prefs = {}) {
  const puppeteer = requireDriver('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: browserPath('firefox-esr', 'PONDER_FIREFOX'),
    headless: true,
    defaultViewport: { width: 1024, height: 720 },
    extraPrefsFirefox: prefs,
  });
  return {
    engine: 'firefox',
    async newPage() {
      return new BidiPage(await browser.newPage());
    },
    close: () => browser.close(),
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

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.wasm': 'application/wasm' };
// Serves `folder` as a static host does, every file with Cache-Control:
// max-age=`maxAge`; while `down(true)` holds, every request is dropped as
// by a host that cannot be reached; while `cut(name, how)` holds, the page's
// worker's downloads of the file `name` (those it sends with its own script
// as their referrer) come with no Content-Length and break off halfway, as
// over a dropped connection: `how` is 'closed' (the connection ends there)
// or 'chunked' (it ends between two chunks); cut(null) ends that, and
// `cuts` counts them. Resolves to {url, down, cut, cuts, stop}.
export function serveKept(folder, maxAge = 3600) {
  let dropping = false;
  let cutting = null;
  let cuts = 0;
  const server = createServer((request, response) => {
    if (dropping) {
      request.socket.destroy();
      return;
    }
    const name = new URL(request.url, 'http://host').pathname.replace(/\/$/, '/index.html');
    const file = path.join(folder, path.normalize(name));
    readFile(file, (error, data) => {
      if (error || !file.startsWith(folder + path.sep)) {
        response.writeHead(404).end();
        return;
      }
      const type = TYPES[path.extname(name)] ?? 'application/octet-stream';
      if (cutting && name === '/' + cutting.name && /\/sw\.js$/.test(request.headers.referer ?? '')) {
        cuts += 1;
        const part = data.subarray(0, data.length >> 1);
        const head = `HTTP/1.1 200 OK\r\nContent-Type: ${type}\r\nCache-Control: max-age=${maxAge}\r\n`;
        const socket = request.socket;
        if (cutting.how === 'closed') {
          socket.end(Buffer.concat([Buffer.from(head + 'Connection: close\r\n\r\n'), part]));
        } else {
          socket.write(Buffer.concat([Buffer.from(head + 'Transfer-Encoding: chunked\r\n\r\n' +
            part.length.toString(16) + '\r\n'), part, Buffer.from('\r\n')]), () => socket.destroy());
        }
        return;
      }
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': `max-age=${maxAge}` }).end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    down: (value) => { dropping = value; },
    cut: (name, how = 'closed') => { cutting = name && { name, how }; },
    cuts: () => cuts,
    stop: () => new Promise((done) => {
      server.closeAllConnections();
      server.close(done);
    }),
  })));
}
