// The web edition in headless chromium: a whole conversation read from the
// page's grid, the page against the native build on the same seed and
// replies, the stored listing across a reload, a storage failure, the
// address's options, and a screenshot for a person to look at.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { gridRows, idle, launch, serve } from './harness.mjs';

const results = path.resolve(process.env.PONDER_RESULTS ?? 'build-web/test-results');
const reference = path.resolve(process.env.PONDER_REFERENCE ?? 'build/tests/ponder_web_reference');
const WAIT = { timeout: 60000 };

// The conversation both editions hold: the listing question, the opening
// reply, twelve counted replies with command words among them, the continue
// prompt, one more reply and the farewell.
const LINES = ['y', 'nothing much', 'I feel rather sad today', 'commands',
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

let server;
let browser;
before(async () => {
  mkdirSync(results, { recursive: true });
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

async function openPage(query = '?seed=5&timebase=1') {
  const page = await browser.context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error));
  page.on('dialog', (dialog) => dialog.accept());
  // Everything the live region is given, though it keeps only the latest lines.
  await page.addInitScript(() => {
    window.told = [];
    document.addEventListener('DOMContentLoaded', () => {
      new MutationObserver((changes) => {
        for (const change of changes)
          for (const node of change.addedNodes) window.told.push(node.textContent);
      }).observe(document.getElementById('spoken'), { childList: true });
    });
  });
  await page.goto(server.url + query);
  return page;
}

const screenText = async (page) => (await gridRows(page)).map((row) => row.trimEnd()).join('\n');
async function waitForText(page, text) {
  await page.waitForFunction((wanted) =>
    [...document.querySelectorAll('#grid > div')].some((row) => row.textContent.includes(wanted)),
  text, WAIT);
}
async function typeLine(page, line) {
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}
async function savedListing(page) {
  const [download] = await Promise.all([page.waitForEvent('download', WAIT),
    page.click('#save-listing')]);
  return readFileSync(await download.path());
}
const storedBytes = (page) => page.evaluate(() => {
  let text = '';
  for (let i = 0, n = Number(localStorage.getItem('ponder.listing.chunks') || 0); i < n; ++i)
    text += localStorage.getItem('ponder.listing.' + i);
  return text.length;
});

describe('a conversation in the page', () => {
  const screens = [];  // the grid each time the program waits for a line
  let last;
  let listing;
  let page;

  test('goes from the greeting to the closing notice', async () => {
    page = await openPage();
    await waitForText(page, 'Do you want a printed listing of this interaction?  (Y/N) [N] ?');
    assert.equal((await gridRows(page))[2].trimEnd(), '   Hello!');
    for (const [index, line] of LINES.entries()) {
      await idle(page);
      screens.push(await gridRows(page));
      const text = await screenText(page);
      if (index === 1) assert.match(text, /And what's on your mind today\?/);
      if (index === 4) assert.match(text, /COMMANDS \| SC/);  // the list of command words
      if (index === 7) assert.match(text, / {20,}[A-Z0-9]{3} [A-Z-]*\n/);  // a diagnostic line
      if (index === 20) assert.match(text, /Would you like to continue\? {4}\(y or n\)/);
      if (index === 21) assert.match(text, /You had just stated \.\.\./);
      if (line === 'I was happy yesterday') {
        // Two letters too many, taken back with the Left arrow and Backspace.
        await page.keyboard.type(line + 'XY');
        await page.keyboard.press('ArrowLeft');
        await page.keyboard.press('Backspace');
        await page.keyboard.press('Enter');
      } else if (line === 'nobody cares') {
        // A phone's keyboard puts text into the focused field, with no key events.
        await page.focus('#keys');
        await page.keyboard.insertText(line);
        await page.keyboard.press('Enter');
      } else if (line === 'we used to be close') {
        // Pasted text is typed as keys; its line end is Enter.
        await page.evaluate((text) => {
          const data = new DataTransfer();
          data.setData('text/plain', text + '\r\n');
          document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
        }, line);
      } else {
        await typeLine(page, line);
      }
      if (index === 4) await page.screenshot({ path: path.join(results, 'conversation.png') });
    }
    await page.waitForFunction(() => document.body.dataset.ended === 'yes', null, WAIT);
    const text = await screenText(page);
    assert.match(text, /This conversation has been an experience of ponder\./);
    assert.match(text, DATE_LINE);
    assert.ok(await page.isVisible('#talk-again'));
    last = await gridRows(page);
    // The live region tells each line once, as it comes.
    const told = await page.evaluate(() => window.told);
    const expected = ['Hello!', 'Do you want a printed listing of this interaction?  (Y/N) [N] ?',
      'y', "And what's on your mind today?", 'nothing much', 'I feel rather sad today',
      'my mother never listens to me', 'Would you like to continue?    (y or n)',
      'Well, goodbye to you.  Say hello again any time.',
      'It is written and kept by its contributors, for anyone who wants to think.'];
    let at = -1;
    for (const line of expected) {
      const next = told.indexOf(line, at + 1);
      assert.ok(next > at, `the live region tells "${line}" in its turn: ${JSON.stringify(told)}`);
      at = next;
    }
    assert.equal(told.filter((line) => line === "I feel rather sad today").length, 1, JSON.stringify(told));
    listing = await savedListing(page);
    assert.equal(listing.subarray(0, 9).toString('latin1'), '\x18\x1b<\x1b@\x1bN\x09\r');
    assert.equal(listing.subarray(-5).toString('latin1'), '\x0c\x1b@\r\n');
    await page.screenshot({ path: path.join(results, 'ending.png') });
  });

  test('agrees with the native build on the same seed and replies', () => {
    assert.ok(last, 'the conversation ran');
    // The native run's clock is set to the minute the page ended in.
    const clock = clockOf(last.join('\n'));
    const lines = execFileSync(reference, ['--clock', clock, '5', ...LINES], { encoding: 'utf8' })
      .trim().split('\n');
    const native = lines.map((line) => JSON.parse(line));
    const waiting = native.filter((item) => item.waiting).map((item) => item.waiting);
    assert.equal(screens.length, waiting.length);
    for (const [index, screen] of screens.entries())
      assert.deepEqual(screen, waiting[index], `the screen before "${LINES[index]}"`);
    const nativeLast = native.find((item) => item.last).last;
    assert.deepEqual(last, nativeLast);
    const nativeListing = Buffer.from(native.find((item) => item.listing !== undefined).listing, 'hex');
    assert.ok(listing.equals(nativeListing), 'byte for byte:\n' + JSON.stringify(listing.toString('latin1')) +
      '\n' + JSON.stringify(nativeListing.toString('latin1')));
  });

  test('"Read listing" opens the listing as a page of its own', async (t) => {
    const offered = await page.isVisible('#read-listing');
    if (!offered) {
      t.skip('this build has no HTML renderer for the listing (PONDER_WEB_LISTING is off)');
      return;
    }
    const [view] = await Promise.all([browser.context.waitForEvent('page', WAIT),
      page.click('#read-listing')]);
    await view.waitForLoadState();
    const text = await view.innerText('body');
    for (const line of ["And what's on your mind today?", 'I feel rather sad today',
      'Well, goodbye to you.  Say hello again any time.'])
      assert.ok(text.replace(/\s+/g, ' ').includes(line.replace(/\s+/g, ' ')), line);
    await view.screenshot({ path: path.join(results, 'listing.png') });
    await view.close();
  });

  test('keeps its listing across a reload until "Clear listing"', async () => {
    await page.reload();
    await waitForText(page, '(Y/N) [N] ?');
    assert.deepEqual(await savedListing(page), listing);
    await page.click('#clear-listing');
    assert.equal(await storedBytes(page), 0);
    assert.match(await page.innerText('#message'), /cleared/);
    await page.click('#save-listing');
    assert.match(await page.innerText('#message'), /empty/);
    await page.close();
  });
});

test('a storage failure reaches the recovery question, and "Talk again" starts anew', async () => {
  const page = await openPage('?seed=9&timebase=1');
  await waitForText(page, '(Y/N) [N] ?');
  await typeLine(page, 'y');
  await idle(page);
  await page.evaluate(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('the quota is used up', 'QuotaExceededError');
    };
  });
  await typeLine(page, 'a reply the listing cannot take');
  await waitForText(page, 'Would you like to return to DOS?');
  await idle(page);
  await typeLine(page, 'n');
  await waitForText(page, 'Returning to your program run...');
  // The reply's second listing line fails as well; this time the user ends it.
  await idle(page);
  await typeLine(page, 'y');
  await page.waitForFunction(() => document.body.dataset.ended === 'yes', null, WAIT);
  assert.match(await page.innerText('#message'), /printer error 27/);
  await page.click('#talk-again');
  await page.waitForFunction(() => document.body.dataset.ended === '', null, WAIT);
  await waitForText(page, '(Y/N) [N] ?');
  assert.ok(await page.isHidden('#talk-again'));
  await page.close();
});

test('a bad value in the address shows a message instead of starting', async () => {
  for (const [query, wanted] of [['?seed=abc', /seed must be a whole number .* not 'abc'/],
    ['?seed=4294967296', /not '4294967296'/], ['?timebase=0.5', /timebase must be a number of at least 1, not '0.5'/],
    ['?seed=5&timebase=', /timebase .* not ''/]]) {
    const page = await openPage(query);
    await page.waitForFunction(() => document.getElementById('message').textContent !== '', null, WAIT);
    assert.match(await page.innerText('#message'), wanted, query);
    assert.ok(await page.isHidden('#frame'), query);
    await page.close();
  }
});
