// The web edition in headless chromium and firefox-esr: a whole conversation
// read from the page's grid, the page against the native build on the same
// seed and replies (screens, the lines told, the listing bytes), the stored
// listing across a reload, a storage failure at "print on"; in chromium also
// a storage failure in a reply, "Talk again", the address's options, a long
// paste, the buttons giving the keys back, names and roles; in both, what a
// screen reader is given: bursts, the log, the reply field, the About panel.

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { gridRows, idle, launch, launchFirefox, serve } from './harness.mjs';
import { LINES, WAIT, nativeRun, openPage, paste, refuseStorage, results, storedListing, waitForText }
  from './page_common.mjs';

const ENGINES = (process.env.PONDER_ENGINES ?? 'chromium,firefox').split(',');
const launchers = { chromium: () => launch(), firefox: () => launchFirefox() };

let server;
before(async () => {
  mkdirSync(results, { recursive: true });
  server = await serve();
});
after(() => server?.stop());

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
const screenText = async (page) => (await gridRows(page)).map((row) => row.trimEnd()).join('\n');
async function typeLine(page, line) {
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}
// The listing as "Save listing" downloads it (chromium), or as stored.
async function savedListing(browser, page) {
  if (browser.engine !== 'chromium') return storedListing(page);
  const [download] = await Promise.all([page.waitForEvent('download', WAIT),
    page.click('#save-listing')]);
  return readFileSync(await download.path());
}

for (const engine of ENGINES) {
  describe(`a conversation in ${engine}`, () => {
    const screens = [];  // the grid each time the program waits for a line
    let browser;
    let last;
    let listing;
    let told;
    let logged;
    let transcript;
    let page;
    before(async () => {
      browser = await launchers[engine]();
    });
    after(() => browser?.close());

    test('goes from the greeting to the closing notice', async () => {
      page = await openPage(browser, server);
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
        } else if (line === 'we used to be close' && engine === 'chromium') {
          // Pasted text is typed as keys; its line end is Enter. (Firefox
          // gives a paste event made by the page no data.)
          await paste(page, line + '\r\n');
        } else {
          await typeLine(page, line);
        }
        if (index === 4) await page.screenshot({ path: path.join(results, `conversation-${engine}.png`) });
      }
      await page.waitForFunction(() => document.body.dataset.ended === 'yes', null, WAIT);
      const text = await screenText(page);
      assert.match(text, /This conversation has been an experience of ponder\./);
      assert.ok(await page.isVisible('#talk-again'));
      last = await gridRows(page);
      told = await page.evaluate(() => window.told);
      logged = await page.evaluate(() =>
        [...document.getElementById('spoken').children].flatMap((burst) => window.burstLines(burst)));
      transcript = await page.evaluate(() => [...document.querySelectorAll('#lines > p')].map((line) => line.textContent));
      // The reply is in the transcript, not told to a reader, who heard it typed.
      assert.ok(!told.includes('I feel rather sad today'), JSON.stringify(told));
      assert.equal(transcript.filter((line) => line === 'I feel rather sad today').length, 1);
      // Each burst went into the live region once, whole, and never grew.
      assert.deepEqual(await page.evaluate(() => window.grown), []);
      listing = await savedListing(browser, page);
      assert.equal(listing.subarray(0, 9).toString('latin1'), '\x18\x1b<\x1b@\x1bN\x09\r');
      assert.equal(listing.subarray(-5).toString('latin1'), '\x0c\x1b@\r\n');
      await page.screenshot({ path: path.join(results, `ending-${engine}.png`) });
    });

    test('agrees with the native build on the same seed and replies', () => {
      assert.ok(last, 'the conversation ran');
      const native = nativeRun(last, LINES);
      assert.equal(screens.length, native.waiting.length);
      for (const [index, screen] of screens.entries())
        assert.deepEqual(screen, native.waiting[index], `the screen before "${LINES[index]}"`);
      assert.deepEqual(last, native.last);
      // The live region tells each of the program's lines once, as the line
      // view does over the native run, and the log keeps every one; the
      // transcript has the replies too.
      assert.deepEqual(told, native.told);
      assert.deepEqual(logged, native.told);
      assert.deepEqual(transcript, native.transcript);
      assert.ok(listing.equals(native.listing), 'byte for byte:\n' +
        JSON.stringify(listing.toString('latin1')) + '\n' + JSON.stringify(native.listing.toString('latin1')));
    });

    test('"Read listing" opens the listing as a page of its own', { skip: engine !== 'chromium' }, async (t) => {
      if (!(await page.isVisible('#read-listing'))) {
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
      assert.deepEqual(await savedListing(browser, page), listing);
      await page.click('#clear-listing');
      assert.equal((await storedListing(page)).length, 0);
      assert.match(await page.innerText('#message'), /cleared/);
      await page.click('#save-listing');
      assert.match(await page.innerText('#message'), /empty/);
      await page.close();
    });

    // The listing opened by a command word: its first line failing in
    // storage asks the error question from within the command's handling.
    test('a storage failure at "print on" asks the error question, and the conversation goes on', async () => {
      const own = await openPage(browser, server, '?seed=9&timebase=1');
      await waitForText(own, '(Y/N) [N] ?');
      await typeLine(own, 'n');
      await waitForText(own, "And what's on your mind today?");
      await idle(own);
      await typeLine(own, 'nothing much');  // the opening reply takes no command words
      await idle(own);
      await refuseStorage(own);
      await typeLine(own, 'print on');
      await waitForText(own, 'Would you like to return to DOS?');
      await idle(own);
      await typeLine(own, 'n');
      await waitForText(own, 'Returning to your program run...');
      await idle(own);
      await typeLine(own, 'my mother never listens to me');
      await waitForText(own, 'my mother never listens to me');
      await idle(own);
      const rows = (await gridRows(own)).map((row) => row.trim()).filter(Boolean);
      assert.equal(rows.at(-1), '-', JSON.stringify(rows));
      assert.notEqual(rows.at(-2), 'my mother never listens to me', 'an answer follows the reply');
      assert.notEqual(await own.evaluate(() => document.body.dataset.ended), 'yes');
      await own.close();
    });
  });
}

// Each element of the live region as the lines it holds, in order.
const bursts = (page) => page.evaluate(() => window.bursts.map((burst) => window.burstLines(burst)));
const spokenNow = (page) => page.evaluate(() =>
  [...document.getElementById('spoken').children].map((burst) => window.burstLines(burst)));

for (const engine of ENGINES) {
  describe(`what a screen reader is given in ${engine}`, () => {
    let browser;
    before(async () => {
      browser = await launchers[engine]();
    });
    after(() => browser?.close());

    test('each burst of lines reaches the log region once it is complete, as one element', async () => {
      // At the normal pace, where the closing notice's lines come apart.
      const page = await openPage(browser, server, '?seed=5');
      await waitForText(page, '(Y/N) [N] ?');
      for (const line of ['n', 'I feel sad', 'bye']) {
        await idle(page);
        await typeLine(page, line);
      }
      await page.waitForFunction(() => document.body.dataset.ended === 'yes', null, { timeout: 120000 });
      const told = await page.evaluate(() => window.told);
      const heard = await bursts(page);
      assert.deepEqual(heard.flat(), told);
      assert.deepEqual(await page.evaluate(() => window.grown), []);
      for (const reply of ['n', 'I feel sad', 'bye']) assert.ok(!told.includes(reply), reply);
      // The greeting and the listing question; the opening question; the
      // answer; the goodbye; the closing notice with its date line.
      assert.equal(heard[0][0], 'Hello!', JSON.stringify(heard));
      assert.ok(heard.some((lines) => /printed listing.*\?$/.test(lines.at(-1))), JSON.stringify(heard));
      assert.ok(heard.some((lines) => lines.at(-1) === "And what's on your mind today?"), JSON.stringify(heard));
      // The closing notice's lines come a few a burst, the date line last.
      const notice = heard.findIndex((lines) => lines[0].includes('This conversation has been an experience'));
      assert.ok(notice > 0 && heard[notice].length > 5 && heard.at(-1).at(-1).startsWith('Date'),
        JSON.stringify(heard));
      // Its lines are text between line breaks, which a reader speaks as one text.
      assert.deepEqual(await page.evaluate(() => [...document.querySelector('#spoken > :last-child').childNodes]
        .slice(0, 4).map((node) => node.nodeName)), ['#text', 'BR', '#text', 'BR']);
      assert.deepEqual(await spokenNow(page), heard);
      // The focus stays until a key comes, which moves it to Talk again: a
      // reader's closing notice is not broken into.
      assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
      await page.keyboard.press('x');
      await page.waitForFunction(() => document.activeElement.id === 'talk-again', null, WAIT);
      await page.close();
    });

    test('About takes the focus itself, and keeps the log region from telling a line twice', async () => {
      // At the normal pace, so that the answer comes while the panel is open.
      const page = await openPage(browser, server, '?seed=5');
      await waitForText(page, '(Y/N) [N] ?');
      await idle(page);
      const before = await spokenNow(page);
      const transcript = () => page.evaluate(() =>
        [...document.querySelectorAll('#lines > p')].map((line) => line.textContent));
      const live = () => page.evaluate(() => document.getElementById('spoken').getAttribute('aria-live'));
      await typeLine(page, 'n');
      await page.click('#show-about');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'about');
      const atOpen = (await transcript()).length;
      await waitForText(page, "And what's on your mind today?");
      await idle(page);
      // The log keeps what it held, no longer live, and takes nothing new.
      assert.deepEqual(await spokenNow(page), before, 'nothing is told while the panel is open');
      assert.equal(await live(), 'off');
      const meanwhile = (await transcript()).slice(atOpen).filter((line) => line !== 'n');
      assert.ok(meanwhile.includes("And what's on your mind today?"), JSON.stringify(meanwhile));
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => document.activeElement.id === 'keys', null, WAIT);
      // Once live again, only what came while it was open is told, once, in one element.
      await page.waitForFunction(() => document.getElementById('spoken').getAttribute('aria-live') === 'polite',
        null, WAIT);
      assert.deepEqual(await spokenNow(page), [...before, meanwhile]);
      const told = await page.evaluate(() => window.told);
      assert.equal(new Set(told).size, told.length, JSON.stringify(told));
      await page.close();
    });

    test('the reply field shows the reply as the editor has it, its caret where the next letter goes', async () => {
      const page = await openPage(browser, server);
      await waitForText(page, '(Y/N) [N] ?');
      const field = () => page.evaluate(() => {
        const keys = document.getElementById('keys');
        return [keys.value, keys.selectionStart, keys.selectionEnd];
      });
      // The listing question's answer, then the reply editor's rules: the
      // Left arrow takes back a letter, Home moves nothing.
      await page.keyboard.type('n');
      await idle(page);
      assert.deepEqual(await field(), ['n', 1, 1]);
      await page.keyboard.press('Enter');
      await waitForText(page, "And what's on your mind today?");
      await idle(page);
      assert.deepEqual(await field(), ['', 0, 0]);
      await page.keyboard.type('I see  the sea');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('Home');
      await idle(page);
      assert.deepEqual(await field(), ['I see  the se', 13, 13]);
      // A phone's keyboard inserts text into the field: it is typed as keys.
      await page.keyboard.insertText('a');
      await idle(page);
      assert.deepEqual(await field(), ['I see  the sea', 14, 14]);
      await page.keyboard.press('Enter');
      await idle(page);
      assert.deepEqual(await field(), ['', 0, 0]);
      assert.match(await screenText(page), /\n {2}I see {2}the sea\n/);
      await page.close();
    });
  });
}

describe('the page in chromium', () => {
  let browser;
  before(async () => {
    browser = await launch();
  });
  after(() => browser?.close());

  test('a storage failure reaches the recovery question, and "Talk again" starts anew', async () => {
    const page = await openPage(browser, server, '?seed=9&timebase=1');
    await waitForText(page, '(Y/N) [N] ?');
    await typeLine(page, 'y');
    await idle(page);
    await refuseStorage(page);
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
    // The second conversation takes the keys at once.
    await typeLine(page, 'n');
    await waitForText(page, "And what's on your mind today?");
    await page.close();
  });

  test('a bad value in the address shows a message instead of starting', async () => {
    for (const [query, wanted] of [['?seed=abc', /seed must be a whole number .* not 'abc'\. Change/],
      ['?seed=4294967296', /not '4294967296'/], ['?timebase=0.5', /timebase must be a number of at least 1, not '0.5'/],
      ['?seed=5&timebase=', /timebase .* not ''/],
      // Control characters are shown escaped, and cut nothing short.
      ['?seed=%00', /not '\\x00'\. Change the address/], ['?seed=1%0A%C2%85\\', /not '1\\x0A\\u0085\\\\'\. Change/],
      // So are format characters, which would turn the message round or hide in it.
      ['?seed=%E2%80%AE1%E2%80%8B', /not '\\u202E1\\u200B'\. Change/]]) {
      const page = await openPage(browser, server, query);
      await page.waitForFunction(() => document.getElementById('message').textContent !== '', null, WAIT);
      assert.match(await page.innerText('#message'), wanted, query);
      assert.ok(await page.isHidden('#frame'), query);
      assert.ok(await page.isHidden('#transcript'), query);
      await page.close();
    }
  });

  test('a paste of 1 MB is taken up to the stated limit while the page keeps its turns', async () => {
    const page = await openPage(browser, server, '?seed=5&timebase=1');
    await waitForText(page, '(Y/N) [N] ?');
    await typeLine(page, 'n');
    await idle(page);
    // A page timer every 10 ms notes its longest wait from here on.
    await page.evaluate(() => {
      window.longest = 0;
      let previous = performance.now();
      setInterval(() => {
        const now = performance.now();
        window.longest = Math.max(window.longest, now - previous);
        previous = now;
      }, 10);
    });
    await paste(page, 'abcdefghij'.repeat(100000));
    assert.match(await page.innerText('#message'), /first 65,536 characters of the paste/);
    await page.keyboard.press('Enter');
    await idle(page, 120000);
    const text = await screenText(page);
    // The reply holds its 76 characters, and ponder answered it.
    assert.match(text, /\n {2}(abcdefghij){7}abcdef *\n(.*\n)*.*\S.*\n(.*\n)* {2}-/);
    // The keys are taken a frame's work at a time, a few milliseconds each;
    // the bound leaves room for a busy machine.
    const longest = await page.evaluate(() => window.longest);
    assert.ok(longest < 250, `the page's timer waited ${longest.toFixed(1)} ms at most`);
    await page.close();
  });

  test('after a button the conversation takes the keys again', async () => {
    const page = await openPage(browser, server, '?seed=5&timebase=1');
    await waitForText(page, '(Y/N) [N] ?');
    await page.click('#save-listing');
    await typeLine(page, 'n');
    await waitForText(page, "And what's on your mind today?");
    await page.close();
  });

  test('the page tells a reader what it is: the reply field, the log, the panel, and no JavaScript', async () => {
    const page = await openPage(browser, server);
    await waitForText(page, '(Y/N) [N] ?');
    // A real text field with a name takes the keys: a reader goes into its
    // focus mode by itself and a braille display shows what is typed. The
    // conversation is a log region, before it, which a reader can move through.
    const field = await page.locator('#keys');
    assert.equal(await field.evaluate((element) => element.type), 'text');
    assert.equal(await field.getAttribute('aria-label'), 'Your reply');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
    assert.equal(await page.getAttribute('#spoken', 'role'), 'log');
    assert.ok(await page.evaluate(() => document.getElementById('spoken').compareDocumentPosition(
      document.getElementById('keys')) & Node.DOCUMENT_POSITION_FOLLOWING));
    assert.equal(await page.getAttribute('#frame', 'role'), null);
    for (const part of ['about', 'comments'])
      assert.equal(await page.getAttribute('#' + part, 'tabindex'), '-1', part);
    await page.close();
    const off = await launch({ javaScriptEnabled: false });
    try {
      const still = await off.newPage();
      await still.goto(server.url);
      assert.match((await still.innerText('main')).replace(/\s+/g, ' '), /needs JavaScript.*make run.*Getting started/);
    } finally {
      await off.close();
    }
  });
});
