// What the page's tests share: the conversation they hold, the native run
// of it to compare against, and a few ways of reading the page.

import { execFileSync } from 'node:child_process';
import path from 'node:path';

export const results = path.resolve(process.env.PONDER_RESULTS ?? 'build-web/test-results');
const reference = path.resolve(process.env.PONDER_REFERENCE ?? 'build/tests/ponder_web_reference');
export const WAIT = { timeout: 60000 };

// The conversation the editions hold: the listing question, the opening
// reply, twelve counted replies with command words among them, the continue
// prompt, one more reply and the farewell.
export const LINES = ['y', 'nothing much', 'I feel rather sad today', 'commands',
  'my mother never listens to me', 'diags on', 'I think I am afraid of the future', 'diags off',
  'Why do you ask?', 'faster', 'I was happy yesterday', 'print off', 'nobody cares', 'print on',
  'I hate this stupid rain', 'maybe', "I don't know", 'we used to be close',
  'the house is quiet now', 'never again', 'y', 'I am not sure', 'bye'];

// The date line tells when the run ended, to the minute on a 12-hour clock
// whose hours 0 to 12 say am; an afternoon hour has a blank before it and one
// digit or two (" 1:07 pm", " 11:33 pm").
const DATE_LINE = /Date {2}(\d\d)-(\d\d)-(\d{4}) {3}( ?\d\d?):(\d\d) ([ap]m)/;
function clockOf(text) {
  const [, month, day, year, hour, minute, half] = DATE_LINE.exec(text);
  const hours = Number(hour) + (half === 'pm' ? 12 : 0);
  return [year, month, day, hours, minute].join('-');
}

// The native run of `lines` on `seed`, its clock set to the minute the page's
// last screen `last` shows: {waiting: [screen...], last, told: [line...] (the
// lines a screen reader is told), transcript: [line...] (the replies too),
// listing: Buffer}.
export function nativeRun(last, lines, seed = 5) {
  const output = execFileSync(reference, ['--clock', clockOf(last.join('\n')), String(seed), ...lines],
    { encoding: 'utf8' }).trim().split('\n').map((line) => JSON.parse(line));
  return {
    waiting: output.filter((item) => item.waiting).map((item) => item.waiting),
    last: output.find((item) => item.last).last,
    told: output.find((item) => item.told).told,
    transcript: output.find((item) => item.transcript).transcript,
    listing: Buffer.from(output.find((item) => item.listing !== undefined).listing, 'hex'),
  };
}

// A new page of `browser` at `query`, noting every line the live region is
// given (window.told), each of its elements, a burst of lines, as it came
// (window.bursts), and the lines of any element that changed once in the
// region (window.grown); `setup`, when given, runs in the page before its
// first script.
export async function openPage(browser, server, query = '?seed=5&timebase=1', setup = null) {
  const page = await browser.newPage();
  if (setup) await page.addInitScript(setup);
  page.on('pageerror', (error) => console.error('page error:', error));
  page.on('dialog', (dialog) => dialog.accept());
  // Watched from before the page's first script: the module may start telling
  // before the document has finished loading.
  await page.addInitScript(() => {
    window.told = [];
    window.bursts = [];
    window.grown = [];
    const noted = new Map();  // an element of the live region: its lines noted
    window.burstLines = (burst) => [...burst.childNodes]
      .filter((node) => node.nodeType === Node.TEXT_NODE).map((node) => node.data);
    new MutationObserver(() => {
      const spoken = document.getElementById('spoken');
      if (!spoken) return;
      for (const burst of spoken.children) {
        if (!noted.has(burst)) window.bursts.push(burst);
        const lines = window.burstLines(burst);
        if (noted.has(burst) && noted.get(burst) !== lines.length) window.grown.push(lines);
        window.told.push(...lines.slice(noted.get(burst) ?? 0));
        noted.set(burst, lines.length);
      }
    }).observe(document, { childList: true, subtree: true });
  });
  await page.goto(server.url + query);
  return page;
}

export async function waitForText(page, text) {
  await page.waitForFunction((wanted) =>
    [...document.querySelectorAll('#grid > div')].some((row) => row.textContent.includes(wanted)),
  text, WAIT);
}

// The listing bytes in the browser's storage.
export async function storedListing(page) {
  const text = await page.evaluate(() => {
    let bytes = '';
    for (let i = 0, n = Number(localStorage.getItem('ponder.listing.chunks') || 0); i < n; ++i)
      bytes += localStorage.getItem('ponder.listing.' + i);
    return bytes;
  });
  return Buffer.from(text, 'latin1');
}

// Makes the page's storage refuse every write, as a full one does.
export function refuseStorage(page) {
  return page.evaluate(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('the quota is used up', 'QuotaExceededError');
    };
  });
}

// Pastes `text` into the page as the browser's paste event brings it.
export function paste(page, text) {
  return page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
  }, text);
}
