// The web edition's benchmarks, in headless chromium against pages served from
// 127.0.0.1 by web/serve.py (with the site's compressed copies): the site's
// and the module's size; a first visit on a phone over Lighthouse's Slow 4G
// (latency, bandwidth and a 4x slower CPU emulated), its time to the
// greeting against the floor the page's shape sets and its bytes over the
// wire; a visit the page's worker serves on the same phone; Lighthouse's
// scores (pinned in bench/web/package-lock.json) at a phone's and a
// desktop's size; page load to the greeting against a blank page
// from the same server (at a desktop's size, and in the phone view at 390 x
// 844); one reply in WebAssembly against the native build; the main
// thread's busy time while the program waits 10 s for a key; and the whole
// browser's CPU time and wake-ups, over all its processes, while the page
// waits from 12 s after the last key, against a blank page. Besides its own
// output it prints one @bench line per figure.

import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync }
  from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { idle, launch, serve, site } from '../../tests/web/harness.mjs';

const build = path.resolve(process.env.PONDER_BENCH_BUILD ?? 'build-web');
const nativeBench = path.resolve(process.env.PONDER_NATIVE_BENCH ?? 'build/bench/reply_cost');
const lighthouse = process.env.PONDER_LIGHTHOUSE ? path.resolve(process.env.PONDER_LIGHTHOUSE) : null;
const RUNS = Number(process.env.PONDER_BENCH_RUNS ?? 15);
const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
// Lighthouse 12's mobile profile, as DevTools emulates it: 150 ms round trips
// as 562.5 ms per request, 1.6 Mbit/s down and 750 kbit/s up at 90 %, the
// CPU 4 times slower.
const SLOW_4G = { latency: 562.5, downloadThroughput: 1474.56 * 1024 / 8, uploadThroughput: 675 * 1024 / 8 };
const CPU_SLOWDOWN = 4;
// The program's own measure of its pauses before it greets (none with timebase=1).
const CALIBRATION = 1000;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const bench = (what, figure, baseline, ratio, target, verdict) =>
  console.log(['@bench', what, figure, baseline, ratio, target, verdict].join('\t'));
const isCopy = (file) => /\.(gz|br)$/.test(file);
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

// The site, a blank page and the reply benchmark's page, served together.
const folder = mkdtempSync(path.join(tmpdir(), 'ponder-web-bench-'));
for (const file of readdirSync(site)) copyFileSync(path.join(site, file), path.join(folder, file));
for (const file of ['reply_cost.js', 'reply_cost.wasm'])
  copyFileSync(path.join(build, 'bench', file), path.join(folder, file));
writeFileSync(path.join(folder, 'blank.html'), '<!doctype html><title>blank</title>');
writeFileSync(path.join(folder, 'reply_cost.html'), `<!doctype html><title>reply cost</title>
<script src="reply_cost.js"></script>
<script>createReplyCost({ print: (line) => { (window.printed ??= []).push(line); } });</script>`);
// Says on the page's console when the greeting is in the grid, read off
// the page's own clock from the navigation's start.
function watchGreeting() {
  if (location.pathname.endsWith('blank.html')) return;
  const seen = new MutationObserver(() => {
    const grid = document.getElementById('grid');
    if (!grid || !grid.textContent.includes('Hello!')) return;
    seen.disconnect();
    console.log('greeted ' + performance.now() + ' ' + document.body.dataset.view);
  });
  seen.observe(document, { subtree: true, childList: true, characterData: true });
}
const greeted = (tab) => tab.waitForEvent('console', { predicate: (line) => line.text().startsWith('greeted '),
  timeout: 120000 }).then((line) => Number(line.text().split(' ')[1]));

// RUNS visits of `url` on a phone over Slow 4G with the CPU slowed down, with
// the measured pauses (the calibration runs): a first visit's, with no cache
// or worker, or else (`warm`) the visits the page's worker serves after one
// that installed it. Resolves to the median time to the greeting, every time,
// and for the median run the bytes over the wire, those of the page, its
// script, style sheet and module, and the requests made.
async function throttledVisits(url, warm) {
  const where = await launch({ ...PHONE, serviceWorkers: warm ? 'allow' : 'block' });
  try {
    const tab = await where.newPage();
    await tab.addInitScript(watchGreeting);
    const devtools = await where.context.newCDPSession(tab);
    await devtools.send('Network.enable');
    if (!warm) await devtools.send('Network.setCacheDisabled', { cacheDisabled: true });
    let requests = {};
    const urls = new Map();
    devtools.on('Network.responseReceived', (event) => urls.set(event.requestId, event.response.url));
    devtools.on('Network.loadingFinished', (event) => {
      const name = new URL(urls.get(event.requestId) ?? url).pathname.split('/').pop() || 'index.html';
      requests[name] = (requests[name] ?? 0) + event.encodedDataLength;
    });
    if (warm) {
      const said = greeted(tab);
      await tab.goto(url + '?seed=5&timebase=1');
      await said;
      // Active once it has kept every file; in control once it has claimed the page.
      await tab.waitForFunction(async () => (await navigator.serviceWorker.ready) &&
        navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    }
    await devtools.send('Network.emulateNetworkConditions', { offline: false, ...SLOW_4G });
    await devtools.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
    const runs = [];
    for (let run = 0; run < RUNS; ++run) {
      requests = {};
      const said = greeted(tab);
      await tab.goto(url + '?seed=5', { waitUntil: 'commit' });
      const time = await said;
      // What the visit fetches after the greeting counts among its bytes too.
      await tab.waitForLoadState('load');
      await tab.waitForTimeout(1000);
      runs.push({ time, requests });
    }
    await devtools.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const times = runs.map((run) => run.time);
    const middle = runs.find((run) => run.time === median(times));
    const sum = (names) => Object.entries(middle.requests).filter(([name]) => !names || names.includes(name))
      .reduce((total, [, bytes]) => total + bytes, 0);
    return { time: median(times), times, bytes: sum(null), requests: middle.requests,
      critical: sum(['index.html', 'ponder.js', 'ponder.css', 'ponder.wasm']) };
  } finally {
    await where.close();
  }
}

// Lighthouse's scores and layout shift for the page at `url`, as a phone
// (its Slow 4G simulated) or a desktop (`preset`) visitor meets it.
function scores(url, preset) {
  const report = path.join(folder, `lighthouse-${preset}.json`);
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  execFileSync(lighthouse, [url, '--quiet', '--output=json', `--output-path=${report}`,
    '--only-categories=performance,accessibility,best-practices,seo', ...(preset === 'desktop' ? ['--preset=desktop'] : []),
    `--chrome-flags=--headless=new --disable-gpu${root ? ' --no-sandbox' : ''}`],
  { env: { ...process.env, CHROME_PATH: process.env.PONDER_CHROMIUM ?? '/usr/bin/chromium' }, stdio: 'ignore',
    timeout: 300000 });
  const result = JSON.parse(readFileSync(report, 'utf8'));
  return { ...Object.fromEntries(Object.values(result.categories).map((category) =>
    [category.id, Math.round(category.score * 100)])), shift: result.audits['cumulative-layout-shift'].numericValue,
  version: result.lighthouseVersion };
}

// A process's CPU time in clock ticks, and its threads' context switches,
// voluntary (it slept: each a wake-up) and not; null once it has gone.
function processUse(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    let switches = 0;
    for (const thread of readdirSync(`/proc/${pid}/task`)) {
      let status;
      try {
        status = readFileSync(`/proc/${pid}/task/${thread}/status`, 'utf8');
      } catch {
        continue;
      }
      for (const match of status.matchAll(/^(?:non)?voluntary_ctxt_switches:\s*(\d+)/gm)) switches += Number(match[1]);
    }
    return { ticks: Number(fields[11]) + Number(fields[12]), switches, parent: Number(fields[1]) };
  } catch {
    return null;
  }
}
// Every process below `roots` (and those), each with its use.
function processTree(roots) {
  const all = new Map();
  for (const name of readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    const use = processUse(name);
    if (use) all.set(Number(name), use);
  }
  const tree = new Map();
  const below = new Set(roots);
  // Parents come before their children in no fixed order: go round until none is added.
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, use] of all) {
      if (!tree.has(pid) && (below.has(pid) || below.has(use.parent))) {
        tree.set(pid, use);
        below.add(pid);
        grown = true;
      }
    }
  }
  return tree;
}
const childrenOf = (pid) => [...processTree([pid]).entries()].filter(([, use]) => use.parent === pid)
  .map(([child]) => child);
const TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' })) || 100;

// What a page costs the machine while it waits: a browser of its own, the
// page loaded and (for ponder) answered once, then, from 12 s after that
// key, the CPU and the wake-ups of all the browser's processes over 20 s,
// a blank page's and ponder's in turns, twice, after the browser has
// settled; the quieter of the two rounds counts. The figure the page's main
// thread gives misses the compositor and the GPU process, which an endless
// animation keeps busy.
async function idleCost() {
  const AFTER_KEY = 12;
  const SECONDS = 20;
  const before = new Set(childrenOf(process.pid));
  const sleeper = await launch({ serviceWorkers: 'block' });
  const roots = childrenOf(process.pid).filter((pid) => !before.has(pid));
  // The quieter round of each: what else the machine does only adds.
  const total = { blank: { cpu: Infinity, wakes: Infinity }, ponder: { cpu: Infinity, wakes: Infinity } };
  try {
    // The browser's own work after its start (its first profile, its
    // components) is done before the first round.
    const first = await sleeper.newPage();
    await first.goto(server.url + 'blank.html');
    await first.waitForTimeout(AFTER_KEY * 1000);
    await first.close();
    for (let round = 0; round < 2; ++round) {
      for (const what of ['blank', 'ponder']) {
        const tab = await sleeper.newPage();
        if (what === 'blank') {
          await tab.goto(server.url + 'blank.html');
          await tab.keyboard.press('n');
        } else {
          await tab.goto(server.url + '?seed=5&timebase=1');
          await idle(tab);
          await tab.keyboard.press('n');
          await tab.keyboard.press('Enter');
          await idle(tab);
        }
        await tab.waitForTimeout(AFTER_KEY * 1000);
        const start = processTree(roots);
        const startedAt = performance.now();
        await new Promise((resolve) => setTimeout(resolve, SECONDS * 1000));
        const end = processTree(roots);
        const seconds = (performance.now() - startedAt) / 1000;
        let ticks = 0;
        let switches = 0;
        for (const [pid, use] of end) {
          ticks += use.ticks - (start.get(pid)?.ticks ?? 0);
          switches += use.switches - (start.get(pid)?.switches ?? 0);
        }
        const cpu = ticks / TICKS / seconds * 100;
        const wakes = switches / seconds;
        console.log(`idle ${what} page, round ${round + 1}: ${cpu.toFixed(2)} % CPU, ${wakes.toFixed(0)} ` +
          `wake-ups a second, ${end.size} processes`);
        total[what].cpu = Math.min(total[what].cpu, cpu);
        total[what].wakes = Math.min(total[what].wakes, wakes);
        await tab.close();
      }
    }
  } finally {
    await sleeper.close();
  }
  const { blank, ponder } = total;
  const met = ponder.cpu <= Math.max(1.5 * blank.cpu, blank.cpu + 0.4);
  bench(`web browser CPU while the page waits (all processes, from ${AFTER_KEY} s after a key)`,
    `${ponder.cpu.toFixed(2)} %`, `blank page, ${blank.cpu.toFixed(2)} %`,
    blank.cpu > 0 ? (ponder.cpu / blank.cpu).toFixed(2) : '-', '<= 1.5x or +0.4 points', met ? 'met' : 'missed');
  bench(`web browser wake-ups a second while the page waits (all processes, from ${AFTER_KEY} s after a key)`,
    ponder.wakes.toFixed(0), `blank page, ${blank.wakes.toFixed(0)}`,
    blank.wakes > 0 ? (ponder.wakes / blank.wakes).toFixed(2) : '-', '-', '-');
}

const server = await serve(folder);
const browser = await launch({ serviceWorkers: 'block' });
const phone = await launch({ serviceWorkers: 'block', viewport: { width: 390, height: 844 },
  isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
try {
  // Size of what a host serves.
  let bytes = 0;
  let gzipped = 0;
  for (const file of readdirSync(site).filter((name) => !isCopy(name))) {
    const data = readFileSync(path.join(site, file));
    bytes += data.length;
    gzipped += gzipSync(data, { level: 9 }).length;
  }
  console.log(`site: ${bytes} bytes, ${gzipped} gzipped`);
  bench('web edition size (all files: page, module, manifest, icons, worker)',
    `${(bytes / 1024).toFixed(0)} KiB`, `gzipped, ${(gzipped / 1024).toFixed(0)} KiB`,
    (bytes / gzipped).toFixed(2), '< 1 MiB', bytes < 1024 * 1024 ? 'met' : 'missed');
  // The module as built, and as the site's brotli copy sends it. Its target
  // leaves room for what Asyncify's own analysis instruments: every function
  // that calls out through a try block, about 30 KiB (7 KiB as brotli) more
  // than those that may be on the stack while the program waits.
  const module = readFileSync(path.join(site, 'ponder.wasm')).length;
  const sent = readFileSync(path.join(site, 'ponder.wasm.br')).length;
  bench('web module (ponder.wasm)', `${(module / 1024).toFixed(0)} KiB`,
    `its brotli copy, ${(sent / 1024).toFixed(0)} KiB`, (module / sent).toFixed(2),
    '<= 270 KiB', module <= 270 * 1024 ? 'met' : 'missed');

  const firstVisit = await throttledVisits(server.url, false);
  const floor = 2 * SLOW_4G.latency + firstVisit.critical / SLOW_4G.downloadThroughput * 1000 + CALIBRATION;
  console.log(`first visit over Slow 4G: ${firstVisit.times.map((t) => t.toFixed(0)).join(' ')} ms; ` +
    `floor ${floor.toFixed(0)} ms (2 requests in turn, ${firstVisit.critical} critical bytes, ` +
    `${CALIBRATION} ms calibration); requests ${JSON.stringify(firstVisit.requests)}`);
  bench('web first visit to greeting (phone, Slow 4G, CPU 4x)', `${firstVisit.time.toFixed(0)} ms`,
    `floor of the page's shape, ${floor.toFixed(0)} ms`, (firstVisit.time / floor).toFixed(2), '<= 1.1x',
    firstVisit.time <= 1.1 * floor ? 'met' : 'missed');
  bench('web first visit, bytes over the wire (compressed)', kib(firstVisit.bytes), '-', '-',
    '<= 135 KB', firstVisit.bytes <= 135000 ? 'met' : 'missed');
  const warm = await throttledVisits(server.url, true);
  console.log(`visit from the worker: ${warm.times.map((t) => t.toFixed(0)).join(' ')} ms`);
  bench('web visit from the worker to greeting (phone, Slow 4G, CPU 4x)', `${warm.time.toFixed(0)} ms`,
    `the first visit, ${firstVisit.time.toFixed(0)} ms`, (warm.time / firstVisit.time).toFixed(2), '-', '-');

  // Page load to the greeting in `view`, against a blank page's load, in
  // turns on one page. Both are read off the page's own clock from the
  // navigation's start: the blank page's load event, and the moment the
  // greeting is in the page (a small observer that the page is given before
  // it loads says so), so that nothing the driver runs in the page to watch
  // it competes with the page's own start.
  async function loads(where, view) {
    const tab = await where.newPage();
    await tab.addInitScript(watchGreeting);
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
  // On loopback a race of a few milliseconds decides these, so they carry no
  // target: the first visit on a throttled phone against its floor does.
  for (const [what, where, view] of [['web page load to greeting (timebase 1)', browser, 'screen'],
    ['web phone view load to greeting (390 x 844, touch)', phone, 'transcript']]) {
    const { load, blank } = await loads(where, view);
    bench(what, `${load.toFixed(1)} ms`, `blank page from the same server, ${blank.toFixed(1)} ms`,
      (load / blank).toFixed(2), '-', '-');
  }

  if (lighthouse) {
    for (const preset of ['mobile', 'desktop']) {
      const now = scores(server.url, preset);
      console.log(`Lighthouse ${now.version} (${preset}): ${JSON.stringify(now)}`);
      bench(`web Lighthouse performance score (${preset})`, String(now.performance), '-', '-', '>= 90',
        now.performance >= 90 ? 'met' : 'missed');
      bench(`web Lighthouse layout shift (${preset})`, now.shift.toFixed(3), '-', '-', '< 0.01',
        now.shift < 0.01 ? 'met' : 'missed');
      bench(`web Lighthouse accessibility, best practices, SEO (${preset})`,
        `${now.accessibility}, ${now['best-practices']}, ${now.seo}`, '-', '-', '-', '-');
    }
  } else {
    console.log('no Lighthouse (PONDER_LIGHTHOUSE): its scores are left out');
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
  // From once the cursor has stopped blinking, 10 s after it last moved: the
  // page at rest, as the whole browser's figure below measures it too.
  await page.goto(server.url + '?seed=5&timebase=1');
  const waiting = await mainThread(async () => {
    await idle(page);
    await page.waitForTimeout(12000);
  });
  const own = Math.max(0, waiting.task - quiet.task);
  console.log(`main thread busy while waiting for a key: ${waiting.task.toFixed(3)} % ` +
    `(script ${waiting.script.toFixed(3)} %); blank page: ${quiet.task.toFixed(3)} %`);
  bench(`web main thread busy while waiting ${WAIT_SECONDS} s for a key (from 12 s after a move), beyond a blank page`,
    `${own.toFixed(3)} %`, `blank page, ${quiet.task.toFixed(3)} % (page ${waiting.task.toFixed(3)} %)`,
    '-', '< 0.1 %', own < 0.1 ? 'met' : 'missed');

  await idleCost();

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
  // A figure without a target: even interleaved, the machine's load tilts
  // the ratio of a browser's tab to a native process either side of 1.5x.
  console.log(`one reply: ${wasm} ns in WebAssembly, ${native} ns native`);
  bench('web reply, tag and select (WebAssembly)', `${(wasm / 1000).toFixed(2)} us`,
    `native build, ${(native / 1000).toFixed(2)} us`, (wasm / native).toFixed(2), '-', '-');
  await page.close();
} finally {
  await browser.close();
  await phone.close();
  await server.stop();
  rmSync(folder, { recursive: true, force: true });
}
