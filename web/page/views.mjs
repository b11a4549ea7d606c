// The two views of the conversation: the 80 x 25 screen the module draws,
// and the transcript of its lines where the screen would be too small to
// read. The visitor's choice of view, when made, is kept.

import { Blink } from './cursor.mjs';
import { SITE_WORDS, aroundSiteWords } from './text.mjs';

const READABLE = 14;  // the smallest text, in CSS px, the screen is shown at by itself
const MARGIN = 16;  // CSS px beside the screen
const TRANSCRIPT_LINES = 2000;  // the latest kept, in the transcript and in the log
// The lines told within this many ms of each other are one burst, put into the
// log region once complete, as one element: Chromium hands a screen reader
// the elements added between two of its updates in no fixed order, and reads
// an element again whole each time it grows. A burst is complete as well once
// the program waits for a key.
export const BURST_GAP = 250;
// How long after a panel closes the log region is live again, in ms: after the
// browser has told a reader that the page is back, with what it holds.
const LIVE_AGAIN = 500;
export const VIEW = 'ponder.view';

// The screen's geometry as ponder.css gives it, in `style`, the root's computed
// style: its `columns` and `rows`, a row's height `lineHeight` and a cell's
// width `cellWidth` before the font is measured, both in em. Throws when the
// style sheet does not give it.
export function screenGeometry(style) {
  const geometry = {};
  for (const [name, property] of [['columns', '--columns'], ['rows', '--rows'],
    ['lineHeight', '--line-height'], ['cellWidth', '--cell-width']]) {
    geometry[name] = Number(style.getPropertyValue(property).trim());
    if (!(geometry[name] > 0)) throw new Error(`ponder.css gives the screen no ${property}`);
  }
  return geometry;
}

// The font size in CSS px of a screen of `geometry` in a space of `width` x
// `height` px, its cells `cellRatio` em wide: the largest that fits, in half
// pixels, 6 at least.
export function screenFontSize(geometry, width, height, cellRatio) {
  const size = Math.min(width / (geometry.columns * cellRatio), height / (geometry.rows * geometry.lineHeight));
  return Math.max(6, Math.floor(size * 2) / 2);
}

// The view to show: the visitor's choice when made, else the screen where
// its text is readable (`wide`).
export function viewFor(chosen, wide) {
  if (chosen === 'screen' || chosen === 'transcript') return chosen;
  return wide ? 'screen' : 'transcript';
}

// The cursor's place on a screen of `geometry` for its row and column, counted from 1.
export function cursorPlace(geometry, row, column) {
  return { left: (column - 1) + 'ch', top: 'calc(' + (row * geometry.lineHeight) + 'em - 0.3em)' };
}

export class Views {
  #window;
  #parts;
  #state;
  #openAbout;
  #rows = [];
  #probe;
  #blink;
  #geometry;
  #cellRatio;  // a cell's width in em, measured at the first frame
  // The screen is measured and fitted at the page's first frame, not while
  // the page starts: a forced layout then would come before the program's
  // start, and the greeting would wait behind it.
  #laidOut = false;
  #following = true;  // the transcript stays at its latest line unless scrolled back
  #burst = [];  // the program's lines told and not yet in the log region
  #burstTimer = null;
  #quiet = false;  // a panel covers the page: the burst waits for it to close
  #liveTimer = null;
  #loggedLines = 0;  // the lines the log region holds
  #entry = '';  // what the reply field was last given
  refused = false;  // the address was refused: neither view is shown

  // `parts` holds the page's elements: screen, grid, cursor, frame, field (the
  // reply field), transcript, lines, spoken (the log region). `state` is the
  // body's dataset, where data-view tells the view; `openAbout(part)` opens
  // the About panel.
  constructor(window, parts, state, openAbout) {
    this.#window = window;
    this.#parts = parts;
    this.#state = state;
    this.#openAbout = openAbout;
    this.#blink = new Blink(window, parts.cursor, state);
    const document = window.document;
    // The root's custom properties need its style computed, not a layout.
    this.#geometry = screenGeometry(window.getComputedStyle(document.documentElement));
    this.#cellRatio = this.#geometry.cellWidth;
    const { rows, columns } = this.#geometry;
    for (let i = 0; i < rows; ++i) {
      const row = document.createElement('div');
      row.textContent = ' '.repeat(columns);
      parts.grid.appendChild(row);
      this.#rows.push(row);
    }
    // A row of cells kept unseen on the screen, made with the rows: measuring
    // it changes nothing, so the layout the measure needs is the only one.
    this.#probe = document.createElement('span');
    this.#probe.className = 'cell-probe';
    this.#probe.textContent = 'M'.repeat(columns);
    parts.screen.appendChild(this.#probe);
    const lines = parts.lines;
    lines.addEventListener('scroll', () => {
      this.#following = lines.scrollTop + lines.clientHeight >= lines.scrollHeight - 4;
    });
    window.addEventListener('resize', () => this.show());
  }

  // Shows the view, then measures and shows it again at the first frame and
  // once the fonts are in.
  start() {
    this.show();
    this.#window.requestAnimationFrame(() => {
      this.#laidOut = true;
      this.#measureCell();
      this.show();
      // Asked only now: asking forces a layout too. Once the fonts are in,
      // the cells are measured again only if they could have changed.
      const fonts = this.#window.document.fonts;
      if (fonts) {
        const measured = this.#cellRatio;
        fonts.ready.then(() => {
          this.#measureCell();
          if (this.#cellRatio !== measured) this.show();
        });
      }
    });
  }

  current() {
    let chosen = null;
    try {
      chosen = this.#window.localStorage.getItem(VIEW);
    } catch {}
    // Before the first frame the window's width comes from a media query,
    // which needs no layout (ponder.css asks the same one, 688 px, before
    // this script has run).
    const columns = this.#geometry.columns;
    const wide = this.#laidOut ? this.#screenWidth() / (columns * this.#cellRatio) >= READABLE
      : this.#window.matchMedia(`(min-width: ${READABLE * columns * this.#cellRatio + MARGIN}px)`)
        .matches;
    return viewFor(chosen, wide);
  }

  show() {
    const view = this.current();
    const { frame, transcript } = this.#parts;
    // The view button's label follows data-view in ponder.css, right from the first paint.
    if (this.#state.view !== view || this.refused) {
      this.#state.view = view;
      frame.hidden = this.refused || view !== 'screen';
      transcript.hidden = this.refused || view !== 'transcript';
    }
    this.#fit();
    this.#follow();
  }

  // Keeps the other view as the visitor's choice, and shows it.
  switchView() {
    try {
      this.#window.localStorage.setItem(VIEW, this.current() === 'screen' ? 'transcript' : 'screen');
    } catch (error) {
      console.warn('ponder: the choice of view could not be kept:', error);
    }
    this.show();
  }

  // Hides both views: the program does not start.
  refuse() {
    this.refused = true;
    this.#parts.frame.hidden = true;
    this.#parts.transcript.hidden = true;
  }

  // Draws the screen's rows (`text`, one line each) and its cursor.
  draw(text, row, column, hidden) {
    const lines = text.split('\n');
    for (let i = 0; i < this.#rows.length; ++i)
      if (this.#rows[i].textContent !== lines[i]) this.setText(this.#rows[i], lines[i], false);
    const cursor = this.#parts.cursor;
    cursor.hidden = hidden;
    const place = cursorPlace(this.#geometry, row, column);
    cursor.style.left = place.left;
    cursor.style.top = place.top;
    this.#blink.restart(!hidden);
  }

  // Tells a line of the conversation: in the transcript, and to screen
  // readers unless the user `typed` it (a reply, or an answer), as a reader
  // has spoken each key of it already.
  tell(line, typed = false) {
    const document = this.#window.document;
    const lines = this.#parts.lines;
    if (!typed) {
      this.#burst.push(line);
      this.#window.clearTimeout(this.#burstTimer);
      this.#burstTimer = this.#window.setTimeout(() => this.speak(), BURST_GAP);
    }
    const kept = document.createElement('p');
    this.setText(kept, line);
    lines.appendChild(kept);
    while (lines.childElementCount > TRANSCRIPT_LINES) lines.firstElementChild.remove();
    this.#follow();
  }

  // Shows `text`, what is typed at the program's prompt, in the reply field,
  // the caret at its end where the program's cursor is; `waiting`: the program
  // waits for a key, so the burst told is complete. The field is changed only
  // where its text differs, so that a reader is told only what changed.
  entry(text, waiting) {
    this.#entry = text;
    this.showEntry();
    if (waiting) this.speak();
  }

  // The text the reply field was last given.
  get entryText() {
    return this.#entry;
  }

  // Gives the reply field its text again, after the browser changed it.
  showEntry() {
    const field = this.#parts.field;
    const text = this.#entry;
    const value = field.value;
    if (value !== text) {
      let same = 0;
      while (same < value.length && same < text.length && value[same] === text[same]) ++same;
      field.setRangeText(text.slice(same), same, value.length, 'end');
    }
    if (field.selectionStart !== text.length || field.selectionEnd !== text.length)
      field.setSelectionRange(text.length, text.length);
  }

  // Keeps what is told from the log region while a panel covers the page,
  // and the region from being a live one: a reader would otherwise speak
  // every line it holds again when the page comes back into its view.
  quiet() {
    this.#window.clearTimeout(this.#liveTimer);
    this.#quiet = true;
    this.#parts.spoken.setAttribute('aria-live', 'off');
  }

  // Makes the log region live again once the page is back in a reader's
  // view, and tells what came meanwhile as one burst.
  speakHeld() {
    this.#window.clearTimeout(this.#liveTimer);
    this.#liveTimer = this.#window.setTimeout(() => {
      this.#parts.spoken.setAttribute('aria-live', 'polite');
      this.#quiet = false;
      this.speak();
    }, LIVE_AGAIN);
  }

  // Puts the burst told into the log region, as one element inserted once;
  // its lines are text nodes between line breaks, a line each in a reader's
  // review and spoken as one text.
  speak() {
    this.#window.clearTimeout(this.#burstTimer);
    if (this.#quiet || !this.#burst.length) return;
    const spoken = this.#parts.spoken;
    const document = this.#window.document;
    const burst = document.createElement('p');
    for (const line of this.#burst) {
      if (burst.firstChild) burst.appendChild(document.createElement('br'));
      burst.appendChild(document.createTextNode(line));
    }
    this.#loggedLines += this.#burst.length;
    this.#burst = [];
    spoken.appendChild(burst);
    while (this.#loggedLines > TRANSCRIPT_LINES && spoken.childElementCount > 1) {
      this.#loggedLines -= spoken.firstElementChild.querySelectorAll('br').length + 1;
      spoken.firstElementChild.remove();
    }
  }

  // Sets an element's text, the words on where comments go made a link to
  // About; one that Tab does not reach where it is hidden from screen
  // readers (the screen's grid; the transcript and the About button serve them).
  setText(element, text, focusable = true) {
    const around = aroundSiteWords(text);
    if (!around) {
      element.textContent = text;
      return;
    }
    const link = this.#window.document.createElement('a');
    link.href = '#about';
    if (!focusable) link.tabIndex = -1;
    link.textContent = SITE_WORDS;
    link.addEventListener('click', (event) => {
      event.preventDefault();
      this.#openAbout(this.#window.document.getElementById('comments'));
    });
    element.replaceChildren(around[0], link, around[1]);
  }

  #screenWidth() {
    return Math.max(100, this.#window.document.documentElement.clientWidth - MARGIN);
  }

  #measureCell() {
    const size = parseFloat(this.#window.getComputedStyle(this.#parts.screen).fontSize);
    this.#cellRatio = this.#probe.getBoundingClientRect().width / this.#geometry.columns / size || this.#cellRatio;
  }

  #fit() {
    const { frame, screen } = this.#parts;
    if (frame.hidden || !this.#laidOut) return;
    // Into the frame's box, which ponder.css gives it before the grid is filled.
    screen.style.fontSize = screenFontSize(this.#geometry, frame.clientWidth, frame.clientHeight,
      this.#cellRatio) + 'px';
  }

  #follow() {
    const lines = this.#parts.lines;
    if (this.#following && !this.#parts.transcript.hidden && this.#laidOut)
      lines.scrollTop = lines.scrollHeight;
  }
}
