// Drives the page, or a plain echo page, in a visible browser for a screen
// reader to read, at the page's normal pace: keys are typed by xdotool, as a
// person's would be, and the page is watched only to know when ponder waits
// for the next reply and to note when each burst reached its log region.
// Run by run_readers.sh under its Xvfb, bus and Orca; not part of make test.
//   node page_readers.mjs ENGINE PAGE SPEECH_LOG NOTES.json
// ENGINE: chromium or firefox; PAGE: ponder, why (ponder's page, its Why?
// panel opened, read, moved through and closed) or echo. Each step is marked in
// SPEECH_LOG as "=== EPOCH what was done"; NOTES.json gets the page's own
// notes (each key, focus, burst, line told and panel opened or closed, with
// its epoch time in ms).

import { execFileSync } from 'node:child_process';
import { appendFileSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { serve } from '../web/harness.mjs';

const [engine, which, speechLog, notesFile] = process.argv.slice(2);
const driver = path.resolve(process.env.PONDER_DRIVER ?? 'build-web/driver');
const requireDriver = createRequire(driver + path.sep);
const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
const mark = (what) => appendFileSync(speechLog, `=== ${(Date.now() / 1000).toFixed(3)} ${what}\n`);

// The echo page: a labelled field whose Enter puts the reply, made a
// question, into a log region at once.
const ECHO = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Echo</title></head>
<body><main><h1>Echo</h1><div id="spoken" role="log" aria-live="polite"></div>
<input id="keys" type="text" aria-label="Your reply" autocomplete="off"></main>
<script>
const keys = document.getElementById('keys');
keys.addEventListener('keydown', (event) => {
  if (event.key !== 'Enter') return;
  const line = document.createElement('p');
  line.textContent = 'Why do you say ' + keys.value + '?';
  keys.value = '';
  document.getElementById('spoken').append(line);
});
keys.focus();
</script></body></html>`;

// What the page notes for the run, from before its first script.
function watch() {
  window.readerNotes = [];
  const note = (what) => window.readerNotes.push([performance.timeOrigin + performance.now(), what]);
  document.addEventListener('keydown', (event) => note(`key ${event.key} ${event.target.id || event.target.tagName}`), true);
  document.addEventListener('focusin', (event) => note('focus ' + (event.target.id || event.target.tagName)), true);
  new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === 'attributes') {
        note(`${record.target.id} ${record.target.open ? 'opened' : 'closed'}`);
        continue;
      }
      if (record.target.id === 'lines') {
        for (const node of record.addedNodes) if (node.tagName === 'P') note('line ' + node.textContent);
        continue;
      }
      if (!record.target.id || record.target.id !== 'spoken') continue;
      for (const node of record.addedNodes) {
        const lines = [...node.childNodes].filter((child) => child.nodeType === Node.TEXT_NODE)
          .map((child) => child.data);
        note('burst ' + lines.join(' / '));
      }
    }
  }).observe(document, { childList: true, subtree: true, attributes: true, attributeFilter: ['open'] });
}

// The browser, its window blank; the page is opened as a person would, from
// the address bar.
async function open() {
  if (engine === 'chromium') {
    const { chromium } = requireDriver('playwright-core');
    const profile = mkdtempSync(path.join(tmpdir(), 'ponder-readers-'));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: '/usr/bin/chromium', headless: false, chromiumSandbox: false,
      args: ['--force-renderer-accessibility', '--disable-gpu', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--window-position=0,0'],
      viewport: null,
    });
    const page = context.pages()[0] ?? await context.newPage();
    await page.addInitScript(watch);
    return {
      page, evaluate: (script, argument) => page.evaluate(script, argument),
      close: async () => { await context.close(); rmSync(profile, { recursive: true, force: true }); },
      windowClass: 'chromium',
    };
  }
  const puppeteer = requireDriver('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false, defaultViewport: null,
    extraPrefsFirefox: { 'accessibility.force_disabled': 0 },
  });
  const page = (await browser.pages())[0] ?? await browser.newPage();
  await page.evaluateOnNewDocument(watch);
  return {
    page, evaluate: (script, argument) => page.evaluate(script, argument),
    close: () => browser.close(), windowClass: 'firefox',
  };
}

function xdotool(...args) {
  return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
}

// Types KEYS: "type:TEXT" types text at a person's pace, any other an xdotool key.
function press(keys) {
  for (const key of keys) {
    if (key.startsWith('type:')) xdotool('type', '--delay', '180', key.slice(5));
    else xdotool('key', '--delay', '120', key);
  }
}

// Resolves once the speech log has not changed for `quiet` ms with its last
// text spoken to its end, or for 2 s longer than that text takes if it has
// not ended (it was stopped).
async function speechQuiet(quiet = 2500, limit = 180000) {
  const start = Date.now();
  let size = -1;
  let since = Date.now();
  while (Date.now() - start < limit) {
    const text = readFileSync(speechLog, 'utf8');
    if (text.length !== size) {
      size = text.length;
      since = Date.now();
    } else {
      const last = text.trimEnd().split('\n').at(-1) ?? '';
      const finished = / done \d+$/.test(last) || last.startsWith('===');
      const saying = / start \d+ (.*)$/.exec(last);
      const takes = saying ? Math.max(1, saying[1].split(/\s+/).filter(Boolean).length) * 60000 / 175 : 0;
      if (Date.now() - since >= (finished ? quiet : takes + 2000)) return;
    }
    await sleep(200);
  }
}

// Resolves once ponder waits for a key with none typed ahead, or has ended.
async function programWaits(browser, limit = 150000) {
  const start = Date.now();
  while (Date.now() - start < limit) {
    const state = await browser.evaluate(() => ({ ...document.body.dataset }));
    if (state.ended === 'yes' || (state.waiting === 'key' && Number(state.keys || 0) === 0)) return;
    await sleep(200);
  }
}

const PONDER_STEPS = [
  ['answer n to the listing question', ['type:n', 'Return']],
  ['the first reply', ['type:I keep thinking about the sea', 'Return']],
  ['a reply of 10 characters', ['type:I feel sad', 'Return']],
  ['Tab to the next control', ['Tab']],
  ['Shift+Tab back to the reply field', ['shift+Tab']],
  ['a reply of 24 characters after Shift+Tab', ['type:my mother never listens', 'Return']],
  ['Orca+A: browse mode', ['Insert+a']],
  ['Up: the line before the field', ['Up']],
  ['Up again', ['Up']],
  ['Down, Down: back to the reply field', ['Down', 'Down']],
  ['a reply typed after arriving by arrows', ['type:so many years', 'Return']],
  ['About', 'tab:show-about'],
  ['Down reads on in About', ['Down']],
  ['Escape closes About', ['Escape']],
  ['a reply of 72 characters after closing About',
    ['type:we spent every summer in the old house by the sea and now it is all gone', 'Return']],
  ['bye: the closing notice, and the move to Talk again', ['type:bye', 'Return']],
];
// The Why? panel: opened on the last answer, read on, an earlier reply chosen
// in its list and read, closed; then opened again at once after a reply, so
// that the answer comes while it is open and is heard only once it closes.
const WHY_STEPS = [
  ['answer n to the listing question', ['type:n', 'Return']],
  ['the first reply', ['type:hello', 'Return']],
  ['a reply with words of the past and of feeling', ['type:It was awful', 'Return']],
  ['Why?', 'tab:show-why'],
  ['Down reads on in the panel', ['Down']],
  ['Down again', ['Down']],
  ['Down again', ['Down']],
  ['Down again', ['Down']],
  ['Tab to the list of replies', ['Tab']],
  ['Up chooses the reply before', ['Up']],
  ['Up chooses the first reply', ['Up']],
  ['Orca+A: browse mode', ['Insert+a']],
  ['Down reads the reasons shown now', ['Down']],
  ['Down again', ['Down']],
  ['Escape closes the panel', ['Escape']],
  ['a reply typed after closing the panel', ['type:so many years', 'Return']],
  ['a reply, and Why? opened at once, before its answer', 'quick:show-why'],
  ['Escape closes the panel: the answer that came meanwhile', ['Escape']],
  ['a reply typed after closing it again', ['type:I feel sad', 'Return']],
];
const ECHO_STEPS = [
  ['a reply of 1 character', ['type:n', 'Return']],
  ['a reply of 10 characters', ['type:I feel sad', 'Return']],
  ['a reply of 24 characters', ['type:my mother never listens', 'Return']],
  ['a reply of 72 characters',
    ['type:we spent every summer in the old house by the sea and now it is all gone', 'Return']],
];

const echoFolder = mkdtempSync(path.join(tmpdir(), 'ponder-echo-'));
writeFileSync(path.join(echoFolder, 'index.html'), ECHO);
const server = await serve(which === 'echo' ? echoFolder : undefined);
mark(`${engine} opens the ${which} page${which !== 'echo' ? ' (seed 5, the normal pace)' : ''}`);
const browser = await open();
try {
  await sleep(3000);
  const window = xdotool('search', '--onlyvisible', '--class', browser.windowClass).split('\n').at(-1);
  xdotool('windowfocus', '--sync', window);
  await sleep(2000);
  await speechQuiet(2000);
  mark('the address typed in the address bar, and Return');
  press(['ctrl+l']);
  await sleep(1000);
  xdotool('type', '--delay', '20', server.url + (which !== 'echo' ? '?seed=5' : ''));
  press(['Return']);
  await sleep(3000);
  if (which !== 'echo') await programWaits(browser);
  await speechQuiet();
  mark('the page is loaded and quiet');
  const steps = { ponder: PONDER_STEPS, why: WHY_STEPS, echo: ECHO_STEPS }[which];
  let tabsTo = {};  // how many Tabs from the reply field each button took
  for (const [what, keys] of steps) {
    mark(what);
    if (Array.isArray(keys)) {
      press(keys);
    } else if (keys.startsWith('tab:')) {
      // Tab on to the button, and open it.
      const button = keys.slice(4);
      let tabs = 0;
      while (tabs < 10) {
        press(['Tab']);
        ++tabs;
        await sleep(700);
        if (await browser.evaluate((id) => document.activeElement.id === id, button)) break;
      }
      tabsTo[button] = tabs;
      await speechQuiet(2000);
      mark(`Return opens ${button === 'show-why' ? 'Why?' : 'About'}`);
      press(['Return']);
    } else {
      // A reply, and the button's Tabs and Return typed at once after it.
      const button = keys.slice(6);
      press(['type:we used to walk there', 'Return']);
      xdotool('key', '--delay', '60', ...Array(tabsTo[button]).fill('Tab'), 'Return');
    }
    await sleep(600);
    if (which !== 'echo') await programWaits(browser);
    await speechQuiet();
  }
  await speechQuiet(8000);
  mark('end');
  const notes = await browser.evaluate(() => window.readerNotes);
  writeFileSync(notesFile, JSON.stringify(notes, null, 0));
} finally {
  await browser.close();
  await server.stop();
  rmSync(echoFolder, { recursive: true, force: true });
}
