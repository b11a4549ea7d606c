// The page as a phone and a first-time visitor meet it, in headless chromium:
// the transcript view at 390 x 844 with touch, typed as a phone keyboard
// types (inserted text, composition), against the native run, and its line
// field full; the page's width, text size, contrast and names; the About
// panel; the page kept for use offline; and the page opened from disk.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { gridRows, idle, launch, serve, site } from './harness.mjs';
import { LINES, WAIT, nativeRun, openPage, results, waitForText } from './page_common.mjs';

const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

let server;
before(async () => {
  mkdirSync(results, { recursive: true });
  server = await serve();
});
after(() => server?.stop());

const transcriptLines = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#lines > p')].map((line) => line.textContent));
// Types `line` into the transcript's field as a phone keyboard does (text
// inserted, no key events) and sends it with Enter.
async function sendLine(page, line) {
  if (line) await page.keyboard.insertText(line);
  await page.keyboard.press('Enter');
}

// What the page shows that a visitor could not read or reach: text under 14
// px (unless `small`, for the 80 x 25 screen on a narrow window) or under
// 4.5:1 against its background, a visible focus outline under 3:1, anything
// wider than the window.
function faults(small = false) {
  const parse = (colour) => {
    const [r, g, b, a = 1] = colour.match(/[\d.]+/g).map(Number);
    return { r, g, b, a };
  };
  const luminance = ({ r, g, b }) => {
    const linear = (v) => (v / 255 <= 0.03928 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const contrast = (x, y) => {
    const [high, low] = [luminance(x), luminance(y)].sort((p, q) => q - p);
    return (high + 0.05) / (low + 0.05);
  };
  const background = (element) => {
    for (let at = element; at; at = at.parentElement) {
      const colour = parse(getComputedStyle(at).backgroundColor);
      if (colour.a > 0) return colour;
    }
    return { r: 255, g: 255, b: 255, a: 1 };
  };
  const found = [];
  const width = document.documentElement.clientWidth;
  if (document.documentElement.scrollWidth > width)
    found.push(`the page is ${document.documentElement.scrollWidth} px wide in ${width} px`);
  for (const element of document.querySelectorAll('body *')) {
    if (!element.getClientRects().length || element.closest('.unseen')) continue;
    const style = getComputedStyle(element);
    const box = element.getBoundingClientRect();
    if (box.right > width + 0.5) found.push(`${element.id || element.tagName} reaches ${box.right} px`);
    const text = [...element.childNodes].some((node) => node.nodeType === 3 && node.textContent.trim());
    if (!text || style.visibility === 'hidden' || Number(style.opacity) === 0) continue;
    const size = parseFloat(style.fontSize);
    if (size < 14 && !small) found.push(`${element.id || element.tagName} "${element.textContent.slice(0, 20)}" at ${size} px`);
    const ratio = contrast(parse(style.color), background(element));
    if (ratio < 4.5) found.push(`${element.id || element.tagName} at contrast ${ratio.toFixed(2)}`);
  }
  const focused = document.activeElement;
  if (focused && focused !== document.body && focused.matches(':focus-visible')) {
    const style = getComputedStyle(focused);
    const ratio = contrast(parse(style.outlineColor), background(focused.parentElement));
    if (style.outlineStyle === 'none' || parseFloat(style.outlineWidth) < 2 || ratio < 3)
      found.push(`the focus outline of ${focused.id} (${style.outlineWidth} ${style.outlineStyle}, contrast ${ratio.toFixed(2)})`);
  }
  return found;
}

// Whether the element `selector` is wholly within the About panel's shown part.
function inView(selector) {
  const panel = document.getElementById('about').getBoundingClientRect();
  const part = document.querySelector(selector).getBoundingClientRect();
  return part.top >= panel.top && part.bottom <= panel.bottom;
}

// The controls (buttons, fields, links, the screen) in the accessibility
// tree that have no name.
async function unnamed(page) {
  const devtools = await page.context().newCDPSession(page);
  const { nodes } = await devtools.send('Accessibility.getFullAXTree');
  await devtools.detach();
  return nodes.filter((node) => !node.ignored &&
    ['button', 'textbox', 'link', 'application', 'dialog'].includes(node.role?.value) && !node.name?.value)
    .map((node) => node.role.value);
}

describe('on a phone', () => {
  let browser;
  before(async () => {
    browser = await launch(PHONE);
  });
  after(() => browser?.close());

  test('a conversation by touch and inserted text, as the native run has it', async () => {
    const page = await openPage(browser, server);
    await waitForText(page, '(Y/N) [N] ?');
    assert.equal(await page.evaluate(() => document.body.dataset.view), 'transcript');
    assert.ok(await page.isVisible('#transcript'));
    assert.ok(await page.isHidden('#frame'));
    // A tap on the conversation brings up the keyboard: an editable element has the focus.
    await page.tap('#lines');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'line');
    assert.deepEqual(await page.evaluate(faults), []);
    const screens = [];
    for (const [index, line] of LINES.entries()) {
      await idle(page);
      screens.push(await gridRows(page));
      if (index === 4) await page.screenshot({ path: path.join(results, 'phone.png') });
      await sendLine(page, line);
    }
    await page.waitForFunction(() => document.body.dataset.ended === 'yes', null, WAIT);
    const last = await gridRows(page);
    const native = nativeRun(last, LINES);
    assert.deepEqual(screens, native.waiting);
    assert.deepEqual(await transcriptLines(page), native.transcript);
    await page.screenshot({ path: path.join(results, 'phone-ending.png'), fullPage: true });
    assert.deepEqual(await page.evaluate(faults), []);
    assert.deepEqual(await unnamed(page), []);

    // The closing notice's word on where comments go leads to the About
    // panel; closing it gives the keys back to Talk again, as the
    // conversation has ended.
    await page.tap('#lines a[href="#about"]');
    assert.ok(await page.evaluate(() => document.getElementById('about').open));
    assert.ok(await page.evaluate(inView, '#comments'), 'the panel shows its part on comments');
    await page.screenshot({ path: path.join(results, 'phone-about.png') });
    assert.deepEqual(await page.evaluate(faults), []);
    await page.tap('#close-about');
    await page.waitForFunction(() => document.activeElement.id === 'talk-again', null, WAIT);

    // At 320 px nothing spills over either.
    await page.setViewportSize({ width: 320, height: 640 });
    assert.deepEqual(await page.evaluate(faults), []);
    await page.screenshot({ path: path.join(results, 'phone-320.png') });
    await page.close();
  });

  // A page answered N at the listing question, waiting for the opening
  // reply, the transcript's field focused by a tap.
  async function openedPastListing() {
    const page = await openPage(browser, server, '?seed=7&timebase=1');
    await waitForText(page, '(Y/N) [N] ?');
    await page.tap('#lines');
    await sendLine(page, 'n');
    await idle(page);
    return page;
  }

  test('the transcript offers the reasons under each answer, made when opened', async () => {
    const page = await openedPastListing();
    for (const line of ['hello', 'It was awful']) {
      await sendLine(page, line);
      await idle(page);
    }
    // Under the opening's answer and under the answer to "It was awful", each
    // right after the answer's line.
    const under = () => page.evaluate(() => [...document.querySelectorAll('#lines > details')]
      .map((details) => details.previousElementSibling.textContent.trim()));
    const answers = await under();
    assert.equal(answers.length, 2, JSON.stringify(answers));
    const lines = await transcriptLines(page);
    assert.equal(lines.filter((line) => line.trim() === answers[1]).length, 1, JSON.stringify(lines));
    assert.equal(await page.evaluate(() => document.querySelector('#lines > details:last-of-type')
      .childElementCount), 1, 'nothing is made before it is opened');
    await page.tap('#lines > details:last-of-type summary');
    await page.waitForFunction(() => document.querySelector('#lines > details:last-of-type')
      .childElementCount > 1, null, WAIT);
    const told = await page.innerText('#lines > details:last-of-type');
    assert.match(told, /'was': words of the past \(PAS\)\./);
    assert.match(told, /The PAS family \(past\) answered/);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#lines > details:last-of-type mark')]
      .map((mark) => mark.textContent)), ['was', 'awful']);
    assert.deepEqual(await page.evaluate(faults), []);
    await page.screenshot({ path: path.join(results, 'phone-why.png') });
    await page.close();
  });

  test('replies typed through composition, and Backspace, reach the conversation', async () => {
    const page = await openedPastListing();
    // An accent composed as an input method composes it, then a letter too many taken back.
    const devtools = await page.context().newCDPSession(page);
    await page.keyboard.insertText('I drink my caf');
    await devtools.send('Input.imeSetComposition', { text: '´', selectionStart: 1, selectionEnd: 1 });
    await devtools.send('Input.imeSetComposition', { text: 'é', selectionStart: 1, selectionEnd: 1 });
    await devtools.send('Input.insertText', { text: 'é' });
    await page.keyboard.insertText(' au laitt');
    await page.keyboard.press('Backspace');
    assert.equal(await page.inputValue('#line'), 'I drink my café au lait');
    await page.keyboard.press('Enter');
    await idle(page);
    const lines = await transcriptLines(page);
    const at = lines.indexOf('I drink my café au lait');
    assert.ok(at > 0 && lines.length > at + 1, 'the reply and an answer: ' + JSON.stringify(lines));
    assert.ok((await gridRows(page)).some((row) => row.includes('  I drink my café au lait')));
    await sendLine(page, 'bye');
    await page.waitForFunction(() => document.body.dataset.ended === 'yes', null, WAIT);
    await devtools.detach();
    await page.close();
  });

  test('a full line field hands over its Enter, and the line after it is answered', async () => {
    const page = await openedPastListing();
    const full = 'abcdefghij'.repeat(6554).slice(0, 65536);  // as much as the field holds
    await page.evaluate((text) => {
      document.getElementById('line').value = text;
    }, full);
    assert.equal(await page.evaluate(() => document.getElementById('line').maxLength), full.length);
    await page.keyboard.press('Enter');
    await sendLine(page, 'the next line');
    await idle(page, 120000);
    assert.equal(await page.innerText('#message'), '');
    const lines = await transcriptLines(page);
    const reply = lines.indexOf(full.slice(0, 76));
    const next = lines.indexOf('the next line');
    assert.ok(reply > 0 && next > reply + 1 && lines.length > next + 1,
      'both replies, each answered: ' + JSON.stringify(lines));
    await page.close();
  });

  test('the view switches to the screen and back, and the choice is kept', async () => {
    const page = await openPage(browser, server);
    await waitForText(page, '(Y/N) [N] ?');
    await page.tap('#switch-view');
    assert.equal(await page.evaluate(() => document.body.dataset.view), 'screen');
    await page.reload();
    await waitForText(page, '(Y/N) [N] ?');
    assert.equal(await page.evaluate(() => document.body.dataset.view), 'screen');
    assert.ok(await page.isVisible('#frame'));
    assert.deepEqual(await page.evaluate(faults, true), []);
    await page.tap('#switch-view');
    assert.equal(await page.evaluate(() => document.body.dataset.view), 'transcript');
    await page.close();
  });
});

describe('on a desktop', () => {
  let browser;
  before(async () => {
    browser = await launch();
  });
  after(() => browser?.close());

  test('the page says what it is, and every control has a name and readable colours', async () => {
    const page = await openPage(browser, server);
    await waitForText(page, '(Y/N) [N] ?');
    assert.equal(await page.evaluate(() => document.body.dataset.view), 'screen');
    assert.match(await page.innerText('h1'), /ponder/);
    assert.match(await page.innerText('.intro'), /answers what you write with a question/);
    assert.match(await page.innerText('.note'), /kept only in this browser.*Clear listing.*removes it/s);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
    assert.deepEqual(await page.evaluate(faults), []);
    assert.deepEqual(await unnamed(page), []);
    await page.screenshot({ path: path.join(results, 'desktop.png') });
    await page.click('#show-about');
    assert.ok(await page.evaluate(inView, '#about-title'), 'the panel opens at its title');
    assert.deepEqual(await page.evaluate(faults), []);
    await page.screenshot({ path: path.join(results, 'desktop-about.png') });
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.activeElement.id === 'keys', null, WAIT);
    // Tab from the screen's reply field goes on to a control that shows its focus.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'switch-view');
    await page.close();
  });

  test('opened from disk, the page says how to serve it', async () => {
    const page = await browser.newPage();
    await page.goto('file://' + path.join(site, 'index.html'));
    assert.match(await page.innerText('#message'), /must be served over HTTP.*make web-serve/);
    await page.close();
  });
});

test('after one visit the page starts and answers with the server stopped', async () => {
  const own = await serve();
  const browser = await launch();
  try {
    const page = await browser.newPage();
    // Measured, not given, pauses this time: the calibration's wait runs too.
    await page.goto(own.url);
    await page.evaluate(() => caches.open('ponder-an-older-build'));
    await waitForText(page, '(Y/N) [N] ?');
    await page.waitForFunction(async () => navigator.serviceWorker.controller !== null &&
      (await caches.keys()).length === 1, null, WAIT);
    const build = /const CACHE = '([^']+)'/.exec(readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];
    assert.deepEqual(await page.evaluate(() => caches.keys()), [build]);
    await own.stop();
    await assert.rejects(fetch(own.url));
    await page.goto(own.url + '?seed=5&timebase=1');
    await waitForText(page, '(Y/N) [N] ?');
    await page.keyboard.type('n');
    await page.keyboard.press('Enter');
    await waitForText(page, "And what's on your mind today?");
    await idle(page);
    await page.keyboard.type('nothing much');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.waiting === 'key' &&
      [...document.querySelectorAll('#grid > div')].some((row) => row.textContent.includes('nothing much')),
    null, WAIT);
    await idle(page);
    const rows = (await gridRows(page)).map((row) => row.trim()).filter(Boolean);
    assert.equal(rows.at(-1), '-');
    assert.ok(rows.at(-2) !== 'nothing much', 'an answer follows the reply: ' + JSON.stringify(rows));
  } finally {
    await browser.close();
    await own.stop();
  }
});
