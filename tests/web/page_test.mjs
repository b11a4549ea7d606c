// The web edition in headless chromium and firefox-esr: a whole conversation
// read from the page's grid, the page against the native build on the same
// seed and replies (screens, the lines told, the listing bytes), the stored
// listing across a reload, a storage failure at "print on", two pages
// sharing the listing, a script that never comes, no JavaScript at all, the
// cursor's blink; in chromium also
// a storage failure in a reply, "Talk again", the address's options, a long
// paste, the buttons giving the keys back, names and roles; in both, what a
// screen reader is given: bursts, the log, the reply field, the About panel;
// and the Why? panel.

import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { gridRows, idle, launch, launchFirefox, serve, site } from './harness.mjs';
import { LINES, WAIT, nativeRun, openPage, paste, refuseStorage, results, storedListing, waitForText }
  from './page_common.mjs';

const ENGINES = (process.env.PONDER_ENGINES ?? 'chromium,firefox').split(',');
const launchers = { chromium: () => launch(), firefox: () => launchFirefox() };
const withoutScript = { chromium: () => launch({ javaScriptEnabled: false }),
  firefox: () => launchFirefox({ 'javascript.enabled': false }) };

let server;
// The site without its script, as a host that lost it serves it.
let lacking;
let lackingFolder;
before(async () => {
  mkdirSync(results, { recursive: true });
  server = await serve();
  lackingFolder = mkdtempSync(path.join(tmpdir(), 'ponder-no-script-'));
  for (const file of readdirSync(site).filter((name) => !name.startsWith('ponder.js')))
    copyFileSync(path.join(site, file), path.join(lackingFolder, file));
  lacking = await serve(lackingFolder);
});
after(async () => {
  await server?.stop();
  await lacking?.stop();
  if (lackingFolder) rmSync(lackingFolder, { recursive: true, force: true });
});
// The parts of the page that need its script.
const SCRIPTED = ['#frame', '#transcript', '.controls', '.note'];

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

    // Only Chromium's driver (playwright-core) tells of a page that the page
    // opens; puppeteer-core's WebDriver BiDi adaptor here has no such event.
    const noOpenedPages = engine !== 'chromium' &&
      'the Firefox driver here does not tell of a window the page opens';
    test('"Read listing" opens the listing as a page of its own', { skip: noOpenedPages }, async () => {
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

    test('"Why?" tells why a reply was answered so, marking its words, only when asked', async () => {
      const why = await openPage(browser, server);
      await waitForText(why, '(Y/N) [N] ?');
      for (const line of ['n', 'hello', 'It was awful']) {
        await idle(why);
        await typeLine(why, line);
      }
      await idle(why);
      const spokenBefore = await why.evaluate(() => window.told.length);
      // The list has an option before the panel is first shown (see WhyPanel.open).
      assert.ok(await why.evaluate(() => document.getElementById('why-choice').options.length > 0));
      await why.click('#show-why');
      assert.equal(await why.evaluate(() => document.activeElement.id), 'why');
      assert.deepEqual(await why.evaluate(() =>
        [...document.querySelectorAll('#why-reply mark')].map((mark) => mark.textContent)), ['was', 'awful']);
      const reasons = await why.innerText('#why-reasons');
      assert.match(reasons, /'was': words of the past \(PAS\)\./);
      assert.match(reasons, /'awful': a bad feeling described \(FBD\)\./);
      assert.match(reasons, /The fifth check took the turn: words of the past \(PAS-\), its wait over\./);
      assert.match(reasons, /The PAS family \(past\) answered with response [1-7] of 7; it now waits 3 turns\./);
      await why.screenshot({ path: path.join(results, `why-${engine}.png`) });
      // An earlier reply, chosen in the panel's list while a reader's caret
      // is in the reasons: the text replaced keeps no selection to be moved.
      const caretLeft = await why.evaluate(() => {
        const reason = document.querySelector('#why-reasons p:last-child').firstChild;
        window.getSelection().collapse(reason, 3);
        const choice = document.getElementById('why-choice');
        choice.value = [...choice.options].find((option) => option.textContent === '1. hello').value;
        choice.dispatchEvent(new Event('change'));
        return window.getSelection().rangeCount;
      });
      assert.equal(caretLeft, 0);
      assert.match(await why.innerText('#why-reasons'), /The first reply is answered by a rule of its own/);
      await why.keyboard.press('Escape');
      await why.waitForFunction(() => document.activeElement.id === 'keys', null, WAIT);
      assert.equal(await why.evaluate(() => window.told.length), spokenBefore, 'the panel told nothing');
      await why.close();
    });

    test('keeps its listing across a reload until "Clear listing"', async () => {
      await page.reload();
      await waitForText(page, '(Y/N) [N] ?');
      assert.deepEqual(await savedListing(browser, page), listing);
      await page.click('#clear-listing');
      await page.waitForFunction(() => /cleared/.test(document.getElementById('message').textContent), null, WAIT);
      assert.equal((await storedListing(page)).length, 0);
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

    test('a script that never comes is said, with the way to try again', async () => {
      const page = await browser.newPage();
      await page.goto(lacking.url + '?seed=5&timebase=1');
      await page.waitForFunction(() => document.getElementById('message').textContent !== '', null, WAIT);
      assert.match(await page.innerText('#message'),
        /could not be started: its script \(ponder\.js\) did not come.*Reload the page to try again/);
      for (const part of SCRIPTED) assert.ok(await page.isHidden(part), part);
      await page.close();
    });

    test('without JavaScript the page shows only its words, and where the program can be had', async () => {
      const off = await withoutScript[engine]();
      try {
        const still = await off.newPage();
        await still.goto(server.url);
        const words = (await still.innerText('main')).replace(/\s+/g, ' ');
        assert.match(words, /needs JavaScript.*Turn JavaScript on.*text terminal.*Debian package ponder.*put up this site/);
        assert.doesNotMatch(words, /make run/);
        for (const part of SCRIPTED) assert.ok(await still.isHidden(part), part);
        assert.ok(await still.isVisible('h1'));
      } finally {
        await off.close();
      }
    });

    // The cursor blinks by a timer while the cursor moves, then stays lit:
    // a page left waiting draws nothing.
    test('the cursor blinks after it moves, then stays lit, with no animation running', async () => {
      const page = await openPage(browser, server, '?seed=5&timebase=1', () => {
        window.turns = 0;
        document.addEventListener('DOMContentLoaded', () => new MutationObserver(() => {
          window.turns += 1;
        }).observe(document.getElementById('cursor'), { attributeFilter: ['class'] }));
      });
      await waitForText(page, '(Y/N) [N] ?');
      await page.waitForFunction(() => document.body.dataset.blink === 'yes', null, WAIT);
      assert.deepEqual(await page.evaluate(() => document.getAnimations().length), 0);
      await page.waitForFunction(() => window.turns >= 2, null, WAIT);
      // Some seconds without a key.
      await page.waitForFunction(() => document.body.dataset.blink === '', null, WAIT);
      const turns = await page.evaluate(() => window.turns);
      const cursor = () => page.evaluate(() => {
        const element = document.getElementById('cursor');
        return [element.hidden, element.className, getComputedStyle(element).visibility];
      });
      assert.deepEqual(await cursor(), [false, 'cursor', 'visible']);
      await pause(1500);
      assert.equal(await page.evaluate(() => window.turns), turns, 'it stays as it is');
      await page.keyboard.type('n');
      await page.waitForFunction(() => document.body.dataset.blink === 'yes', null, WAIT);
      await page.close();
    });

    // The pages of a site share one stored listing. While one page's
    // conversation keeps it, another that asks for it gets the error
    // question, as a second ponder on a locked listing file does; it is
    // free again once that conversation ends or its page is closed. Where
    // the browser has no locks, the pages ask one another over a channel.
    const START = '\x18\x1b<\x1b@\x1bN\x09\r';
    for (const [how, setup] of [['by the browser\'s locks', null],
      ['over a channel, without locks', () => { delete Navigator.prototype.locks; }]]) {
      test(`two pages never write into one listing at once (${how})`, async () => {
        const first = await openPage(browser, server, '?seed=5&timebase=1', setup);
        await waitForText(first, '(Y/N) [N] ?');
        assert.equal(await first.evaluate(() => 'locks' in navigator), setup === null);
        await first.evaluate(() => localStorage.clear());
        const firstLines = ['y', 'nothing much', 'I feel sad', 'bye'];
        await typeLine(first, firstLines[0]);
        await waitForText(first, "And what's on your mind today?");
        await idle(first);

        const second = await openPage(browser, server, '?seed=9&timebase=1', setup);
        await waitForText(second, '(Y/N) [N] ?');
        await typeLine(second, 'y');
        await waitForText(second, 'Would you like to return to DOS?');
        assert.match(await second.innerText('#message'), /another ponder page is using the listing/);
        await second.click('#clear-listing');
        await second.waitForFunction(() =>
          document.getElementById('message').textContent.includes('cleared once'), null, WAIT);
        await idle(second);
        await typeLine(second, 'n');
        await waitForText(second, "And what's on your mind today?");
        // Replies in turn on the two pages.
        for (const [page, line] of [[first, firstLines[1]], [second, 'I feel rather sad today'],
          [first, firstLines[2]], [second, 'nobody cares']]) {
          await idle(page);
          await typeLine(page, line);
          await waitForText(page, line);
        }
        await idle(first);
        await typeLine(first, firstLines[3]);
        await first.waitForFunction(() => document.body.dataset.ended === 'yes', null, WAIT);
        const firstLast = await gridRows(first);

        // The first page's conversation has ended: the second has the listing.
        await idle(second);
        await typeLine(second, 'print on');
        await idle(second);
        await typeLine(second, 'we used to be close');
        await waitForText(second, 'we used to be close');
        await idle(second);
        assert.ok(!(await screenText(second)).includes('DOS is returning an error'));
        // Closed with its conversation under way, the page gives it up too.
        await second.close();
        const third = await openPage(browser, server, '?seed=11&timebase=1', setup);
        await waitForText(third, '(Y/N) [N] ?');
        await typeLine(third, 'y');
        await waitForText(third, "And what's on your mind today?");
        await idle(third);
        assert.ok(!(await screenText(third)).includes('DOS is returning an error'));

        // The first conversation's listing whole, as the native build writes
        // it; then the second's from "print on", then the third's start.
        const stored = await storedListing(third);
        const native = nativeRun(firstLast, firstLines).listing;
        assert.ok(stored.subarray(0, native.length).equals(native), JSON.stringify(stored.toString('latin1')));
        const rest = stored.subarray(native.length).toString('latin1');
        assert.ok(rest.startsWith(START), JSON.stringify(rest));
        assert.ok(rest.includes('we used to be close'), JSON.stringify(rest));
        for (const line of ['I feel rather sad today', 'nobody cares', ...firstLines.slice(1)])
          assert.ok(!rest.includes(line), line);
        assert.ok(rest.lastIndexOf(START) > rest.indexOf('we used to be close'), JSON.stringify(rest));
        await first.close();
        await third.close();
      });
    }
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

  test('a visitor who asks for less motion gets a steady cursor', async () => {
    const page = await browser.newPage();
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.goto(server.url + '?seed=5&timebase=1');
    await waitForText(page, '(Y/N) [N] ?');
    await idle(page);
    await pause(1500);
    assert.deepEqual(await page.evaluate(() => [document.body.dataset.blink ?? '',
      document.getElementById('cursor').className, document.getAnimations().length]), ['', 'cursor', 0]);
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
  });
});

// The page's keys, views and buttons at their edges. Keys are given to the
// page as the browser's key events bring them, to the element that has the
// focus or beside it, so that each engine sees the same events.
const keyDown = (page, key, modifiers = {}, target = 'active') => page.evaluate(([wanted, more, where]) => {
  const element = where === 'active' ? document.activeElement : document.querySelector(where);
  element.dispatchEvent(new KeyboardEvent('keydown', { key: wanted, ...more, bubbles: true, cancelable: true }));
}, [key, modifiers, target]);
// Shows `view`, whichever the profile's pages chose before.
async function showView(page, view) {
  if (await page.evaluate(() => document.body.dataset.view) !== view) await page.click('#switch-view');
  await page.waitForFunction((wanted) => document.body.dataset.view === wanted, view, WAIT);
}
const inTranscript = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#lines > p')].map((line) => line.textContent));

for (const engine of ENGINES) {
  describe(`the page's keys and views in ${engine}`, () => {
    let browser;
    before(async () => {
      browser = await launchers[engine]();
    });
    after(() => browser?.close());

    test('Cmd, Alt and Ctrl shortcuts type nothing into the conversation', async () => {
      const page = await openPage(browser, server);
      await waitForText(page, '(Y/N) [N] ?');
      await idle(page);
      const before = await screenText(page);
      for (const modifier of ['metaKey', 'altKey', 'ctrlKey']) await keyDown(page, 'c', { [modifier]: true });
      await keyDown(page, 'Enter', { metaKey: true });
      await pause(100);
      await idle(page);
      assert.equal(await screenText(page), before);
      await page.close();
    });

    test('typed beside the transcript\'s line, keys go into the line until Enter sends it', async () => {
      const page = await openPage(browser, server);
      await waitForText(page, '(Y/N) [N] ?');
      await showView(page, 'transcript');
      await idle(page);
      for (const key of ['n', 'o']) await keyDown(page, key, {}, 'body');
      await pause(100);
      assert.equal(await page.evaluate(() => document.getElementById('line').value), 'no');
      assert.ok(!(await inTranscript(page)).some((line) => /\bno?$/.test(line)), 'nothing was sent');
      await keyDown(page, 'Enter', {}, 'body');
      await page.waitForFunction(() => [...document.querySelectorAll('#lines > p')]
        .some((line) => line.textContent.includes("And what's on your mind today?")), null, WAIT);
      assert.equal(await page.evaluate(() => document.getElementById('line').value), '');
      await page.close();
    });

    test('a paste of lines into the transcript\'s line goes after what it holds',
      { skip: engine !== 'chromium' && 'Firefox gives a paste event made by the page no data' }, async () => {
        const page = await openPage(browser, server);
        await waitForText(page, '(Y/N) [N] ?');
        await showView(page, 'transcript');
        await idle(page);
        await page.evaluate(() => {
          const field = document.getElementById('line');
          field.value = 'n';
          const data = new DataTransfer();
          data.setData('text/plain', 'o\r\n');
          field.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
        });
        await waitForText(page, "And what's on your mind today?");
        assert.match(await screenText(page), /\(Y\/N\) \[N\] \? *no\n/);
        await page.close();
      });

    test('the transcript, when switched to, shows its latest line',
      { skip: engine !== 'chromium' && 'the viewport is set through chromium\'s driver' }, async () => {
        const page = await openPage(browser, server);
        await page.setViewportSize({ width: 1024, height: 300 });
        await waitForText(page, '(Y/N) [N] ?');
        await showView(page, 'screen');
        await typeLine(page, 'n');
        await waitForText(page, "And what's on your mind today?");
        await idle(page);
        for (const line of ['I feel rather sad today', 'commands', 'my mother never listens to me']) {
          await typeLine(page, line);
          await idle(page);
        }
        await showView(page, 'transcript');
        const lines = await page.evaluate(() => {
          const { scrollTop, clientHeight, scrollHeight } = document.getElementById('lines');
          return { scrollTop, clientHeight, scrollHeight };
        });
        assert.ok(lines.scrollHeight > lines.clientHeight, JSON.stringify(lines));
        assert.ok(lines.scrollTop + lines.clientHeight >= lines.scrollHeight - 4, JSON.stringify(lines));
        await page.close();
      });

    test('a refused address stays refused when the window is resized', async () => {
      const page = await openPage(browser, server, '?seed=abc');
      await page.waitForFunction(() => document.getElementById('message').textContent !== '', null, WAIT);
      // Resized in the same view, and after a choice of the other view.
      await page.evaluate(() => window.dispatchEvent(new Event('resize')));
      await page.evaluate(() => {
        localStorage.setItem('ponder.view', document.body.dataset.view === 'screen' ? 'transcript' : 'screen');
        window.dispatchEvent(new Event('resize'));
      });
      assert.ok(await page.isHidden('#frame'));
      assert.ok(await page.isHidden('#transcript'));
      assert.match(await page.innerText('#message'), /seed must be a whole number/);
      await page.close();
    });

    test('"Read listing" is shown only where the program offers it', async () => {
      for (const offered of [false, true]) {
        // The program's offer, made what the test wants as it reaches the page.
        const page = await browser.newPage();
        const wrapOffer = (wanted) => {
          let loader;
          Object.defineProperty(window, 'createPonder', {
            configurable: true,
            set(value) {
              loader = value;
            },
            get() {
              return loader && ((options) => {
                const offer = options.ponderPage.offerReading.bind(options.ponderPage);
                options.ponderPage.offerReading = () => offer(wanted);
                return loader(options);
              });
            },
          });
        };
        await page.addInitScript(`(${wrapOffer})(${offered})`);
        await page.goto(server.url + '?seed=5&timebase=1');
        await waitForText(page, '(Y/N) [N] ?');
        assert.equal(await page.isVisible('#read-listing'), offered, `offered: ${offered}`);
        await page.close();
      }
    });
  });
}
