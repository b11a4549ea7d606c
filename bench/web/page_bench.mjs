// The web edition's benchmarks, in headless chromium against pages served from
// 127.0.0.1: the site's and the module's size, page load to the greeting
// against a blank page from the same server (at a desktop's size, and in the
// phone view at 390 x 844), one reply in WebAssembly against the native
// build, and the main thread's busy time while the program waits 10 s for a
// key. The loads are a first visit's: the service worker is kept out. Besides
// its own output it prints one @bench line per figure.

import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { idle, launch, serve, site } from '../../tests/web/harness.mjs';

const build = path.resolve(process.env.PONDER_BENCH_BUILD ?? 'build-web');
const nativeBench = path.resolve(process.env.PONDER_NATIVE_BENCH ?? 'build/bench/reply_cost');
const RUNS = 15;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const bench = (what, figure, baseline, ratio, target, verdict) =>
  console.log(['@bench', what, figure, baseline, ratio, target, verdict].join('\t'));

// The site, a blank page and the reply benchmark's page, served together.
const folder = mkdtempSync(path.join(tmpdir(), 'ponder-web-bench-'));
for (const file of readdirSync(site)) copyFileSync(path.join(site, file), path.join(folder, file));
for (const file of ['reply_cost.js', 'reply_cost.wasm'])
  copyFileSync(path.join(build, 'bench', file), path.join(folder, file));
writeFileSync(path.join(folder, 'blank.html'), '<!doctype html><title>blank</title>');
writeFileSync(path.join(folder, 'reply_cost.html'), `<!doctype html><title>reply cost</title>
<script src="reply_cost.js"></script>
<script>createReplyCost({ print: (line) => { (window.printed ??= []).push(line); } });</script>`);

const server = await serve(folder);
const browser = await launch({ serviceWorkers: 'block' });
const phone = await launch({ serviceWorkers: 'block', viewport: { width: 390, height: 844 },
  isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
try {
  // Size of what a host serves.
  let bytes = 0;
  let gzipped = 0;
  for (const file of readdirSync(site)) {
    const data = readFileSync(path.join(site, file));
    bytes += data.length;
    gzipped += gzipSync(data, { level: 9 }).length;
  }
  console.log(`site: ${bytes} bytes, ${gzipped} gzipped`);
  bench('web edition size (all files: page, module, manifest, icons, worker)',
    `${(bytes / 1024).toFixed(0)} KiB`, `gzipped, ${(gzipped / 1024).toFixed(0)} KiB`,
    (bytes / gzipped).toFixed(2), '< 1 MiB', bytes < 1024 * 1024 ? 'met' : 'missed');
  // The module as built, and as the page carries it (in base64).
  const module = readFileSync(path.join(build, 'module', 'ponder.wasm')).length;
  const carried = readFileSync(path.join(site, 'ponder.js')).length;
  bench('web module (ponder.wasm)', `${(module / 1024).toFixed(0)} KiB`,
    `the page's script ponder.js that carries it, ${(carried / 1024).toFixed(0)} KiB`,
    (module / carried).toFixed(2),
    '<= 240 KiB', module <= 240 * 1024 ? 'met' : 'missed');

  // Page load to the greeting in `view`, against a blank page's load, in
  // turns on one page. Both are read off the page's own clock from the
  // navigation's start: the blank page's load event, and the moment the
  // greeting is in the page (a small observer that the page is given before
  // it loads says so), so that nothing the driver runs in the page to watch
  // it competes with the page's own start.
  async function loads(where, view) {
    const tab = await where.newPage();
    await tab.addInitScript(() => {
      if (location.pathname.endsWith('blank.html')) return;
      const seen = new MutationObserver(() => {
        const grid = document.getElementById('grid');
        if (!grid || !grid.textContent.includes('Hello!')) return;
        seen.disconnect();
        console.log('greeted ' + performance.now() + ' ' + document.body.dataset.view);
      });
      seen.observe(document, { subtree: true, childList: true, characterData: true });
    });
    const greeted = [];
    const blanks = [];
    for (let run = 0; run < RUNS; ++run) {
      await tab.goto(server.url + 'blank.html', { waitUntil: 'load' });
      blanks.push(await tab.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
      const said = tab.waitForEvent('console', { predicate: (line) => line.text().startsWith('greeted '),
        timeout: 60000 });
      await tab.goto(server.url + '?seed=5&timebase=1', { waitUntil: 'commit' });
      const [, time, shown] = (await said).text().split(' ');
      if (shown !== view) throw new Error(`the page showed the ${shown} view, not the ${view} view`);
      greeted.push(Number(time));
    }
    await tab.close();
    console.log(`load to greeting (${view} view): ${greeted.map((t) => t.toFixed(1)).join(' ')} ms; ` +
      `blank: ${blanks.map((t) => t.toFixed(1)).join(' ')} ms`);
    return { load: median(greeted), blank: median(blanks) };
  }
  for (const [what, where, view] of [['web page load to greeting (timebase 1)', browser, 'screen'],
    ['web phone view load to greeting (390 x 844, touch)', phone, 'transcript']]) {
    const { load, blank } = await loads(where, view);
    bench(what, `${load.toFixed(1)} ms`, `blank page from the same server, ${blank.toFixed(1)} ms`,
      (load / blank).toFixed(2), '<= 1.5x', load <= 1.5 * blank ? 'met' : 'missed');
  }

  const page = await browser.newPage();
  // The main thread while the program waits for a key, after a moment to
  // settle, against a blank page over the same time: the browser's own tasks
  // are the same on both, the difference is the page's own work.
  const WAIT_SECONDS = 10;
  async function mainThread(settle) {
    await page.waitForTimeout(2000);
    await settle();
    const devtools = await browser.context.newCDPSession(page);
    await devtools.send('Performance.enable');
    const metrics = async () => Object.fromEntries((await devtools.send('Performance.getMetrics'))
      .metrics.map((metric) => [metric.name, metric.value]));
    const before = await metrics();
    const start = performance.now();
    await new Promise((resolve) => setTimeout(resolve, WAIT_SECONDS * 1000));
    const after = await metrics();
    const seconds = (performance.now() - start) / 1000;
    await devtools.detach();
    const share = (name) => ((after[name] - before[name]) / seconds) * 100;
    return { task: share('TaskDuration'), script: share('ScriptDuration'), seconds };
  }
  await page.goto(server.url + 'blank.html');
  const quiet = await mainThread(async () => {});
  await page.goto(server.url + '?seed=5&timebase=1');
  const waiting = await mainThread(() => idle(page));
  const own = Math.max(0, waiting.task - quiet.task);
  console.log(`main thread busy while waiting for a key: ${waiting.task.toFixed(3)} % ` +
    `(script ${waiting.script.toFixed(3)} %); blank page: ${quiet.task.toFixed(3)} %`);
  bench(`web main thread busy while waiting ${WAIT_SECONDS} s for a key, beyond a blank page`,
    `${own.toFixed(3)} %`, `blank page, ${quiet.task.toFixed(3)} % (page ${waiting.task.toFixed(3)} %)`,
    '-', '< 0.1 %', own < 0.1 ? 'met' : 'missed');

  // One reply in WebAssembly against the same code built natively, in turns,
  // the best of each kept: a machine whose load changes between the two
  // would otherwise tilt the ratio.
  let wasm = Infinity;
  let native = Infinity;
  for (let turn = 0; turn < 5; ++turn) {
    await page.goto(server.url + 'reply_cost.html');
    await page.waitForFunction(() => (window.printed ?? []).some((line) => line.startsWith('reply_cost_ns')),
      null, { timeout: 120000 });
    const printed = await page.evaluate(() => window.printed);
    wasm = Math.min(wasm, Number(/reply_cost_ns ([\d.]+)/.exec(printed.join('\n'))[1]));
    native = Math.min(native,
      Number(/reply_cost_ns ([\d.]+)/.exec(execFileSync(nativeBench, { encoding: 'utf8' }))[1]));
  }
  console.log(`one reply: ${wasm} ns in WebAssembly, ${native} ns native`);
  bench('web reply, tag and select (WebAssembly)', `${(wasm / 1000).toFixed(2)} us`,
    `native build, ${(native / 1000).toFixed(2)} us`, (wasm / native).toFixed(2), '<= 1.5x',
    wasm <= 1.5 * native ? 'met' : 'missed');
  await page.close();
} finally {
  await browser.close();
  await phone.close();
  await server.stop();
  rmSync(folder, { recursive: true, force: true });
}
