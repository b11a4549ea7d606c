// The page around the WebAssembly module: it draws the screen the module
// hands over, queues the keys and the buttons' commands for it, keeps the
// listing in the browser's storage and reads the options from the address.
// The module reaches all of this as Module.ponderPage.
'use strict';

(() => {
  const ROWS = 25;
  const COLUMNS = 80;
  const LINE_HEIGHT = 1.25;  // in em, as in ponder.css
  const $ = (id) => document.getElementById(id);
  const screen = $('screen');
  const grid = $('grid');
  const cursor = $('cursor');
  const frame = $('frame');
  const keysField = $('keys');
  const message = $('message');
  const spoken = $('spoken');
  const talkAgain = $('talk-again');

  // Commands, numbered as the module reads them.
  const READ_LISTING = 1;
  const TALK_AGAIN = 2;

  const rows = [];
  for (let i = 0; i < ROWS; ++i) {
    const row = document.createElement('div');
    row.textContent = ' '.repeat(COLUMNS);
    grid.appendChild(row);
    rows.push(row);
  }

  // ---- Fitting 80 x 25 cells to the window.
  let cellRatio = 0.6;  // a cell's width in em, measured below
  function measureCell() {
    const probe = document.createElement('span');
    probe.style.fontSize = '100px';
    probe.textContent = 'M'.repeat(COLUMNS);
    screen.appendChild(probe);
    cellRatio = probe.getBoundingClientRect().width / COLUMNS / 100 || cellRatio;
    probe.remove();
  }
  function fit() {
    const below = document.querySelector('.controls').getBoundingClientRect().height +
                  message.getBoundingClientRect().height + 48;
    const width = Math.max(100, window.innerWidth - 16);
    const height = Math.max(100, window.innerHeight - below);
    const size = Math.min(width / (COLUMNS * cellRatio), height / (ROWS * LINE_HEIGHT));
    screen.style.fontSize = Math.max(6, Math.floor(size * 2) / 2) + 'px';
  }
  measureCell();
  fit();
  window.addEventListener('resize', fit);
  if (document.fonts) document.fonts.ready.then(() => { measureCell(); fit(); });

  // ---- Keys and commands, waiting for the module to take them.
  const keys = [];
  const commands = [];
  let waiter = null;  // {forKeys, resolve, timer}
  // What the program does now, shown on the body for anyone automating the
  // page: data-waiting is "key" while it waits for a key, "time" while it
  // pauses; data-keys counts the keys typed ahead of it.
  const state = document.body.dataset;
  function resume() {
    const { resolve, timer } = waiter;
    waiter = null;
    if (timer !== null) clearTimeout(timer);
    state.waiting = '';
    resolve();
  }
  function wake() {
    if (waiter && (commands.length || (waiter.forKeys && keys.length))) resume();
  }
  function pushKey(key) {
    keys.push(key);
    state.keys = keys.length;
    wake();
  }
  function pushCommand(command) {
    commands.push(command);
    wake();
  }
  function typeText(text) {
    for (const c of text.replace(/\r\n?/g, '\n')) pushKey(c === '\n' ? 'Enter' : c);
  }

  // The keys the program has a code for; the browser keeps the rest (Tab moves
  // between the buttons, F11 and F12 stay the browser's).
  const NAMED = new Set(['Enter', 'Backspace', 'Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
    'ArrowRight', 'Home', 'End', 'Insert', 'Delete', 'PageUp', 'PageDown', 'F1', 'F2', 'F3',
    'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10']);
  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing) return;
    const target = event.target;
    if (target.closest && target.closest('button, a, input, select')) return;
    const key = event.key;
    if (!NAMED.has(key) && [...key].length !== 1) return;  // 'Unidentified', 'Shift', ...
    event.preventDefault();
    pushKey(key);
  });
  // A phone's keyboard often sends no usable key events, only input.
  keysField.addEventListener('input', () => {
    if (keysField.value) typeText(keysField.value);
    keysField.value = '';
  });
  keysField.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'deleteContentBackward') {
      event.preventDefault();
      pushKey('Backspace');
    } else if (event.inputType === 'insertLineBreak') {
      event.preventDefault();
      pushKey('Enter');
    }
  });
  document.addEventListener('paste', (event) => {
    const text = event.clipboardData && event.clipboardData.getData('text');
    if (!text) return;
    event.preventDefault();
    typeText(text);
  });
  // A click on the screen gives it the keys, unless text was selected there to
  // copy; a tap focuses the hidden field, which brings up a phone's keyboard.
  // Otherwise the field stays unfocused: its caret would blink, and wake the
  // page's main thread twice a second, even unseen.
  function takeKeys(touch) {
    (touch ? keysField : frame).focus({ preventScroll: true });
  }
  screen.addEventListener('pointerup', (event) => {
    const selection = window.getSelection();
    if (!selection || selection.isCollapsed) takeKeys(event.pointerType === 'touch');
  });

  // ---- The listing in the browser's storage, in chunks so that an appended
  // line never rewrites more than one chunk.
  const STORE = 'ponder.listing.';
  const CHUNK = 32768;
  const listing = {
    chunks() {
      return Number(localStorage.getItem(STORE + 'chunks') || 0);
    },
    append(bytes) {
      try {
        let count = this.chunks();
        let last = count > 0 ? localStorage.getItem(STORE + (count - 1)) || '' : '';
        if (count === 0 || last.length + bytes.length > CHUNK) {
          last = '';
          count += 1;
        }
        let add = '';
        for (const b of bytes) add += String.fromCharCode(b);
        localStorage.setItem(STORE + (count - 1), last + add);
        localStorage.setItem(STORE + 'chunks', String(count));
        return true;
      } catch (error) {
        console.warn('ponder: the listing could not be stored:', error);
        return false;
      }
    },
    bytes() {
      let text = '';
      try {
        for (let i = 0, count = this.chunks(); i < count; ++i)
          text += localStorage.getItem(STORE + i) || '';
      } catch (error) {
        console.warn('ponder: the listing could not be read:', error);
      }
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      return bytes;
    },
    clear() {
      const count = this.chunks();
      for (let i = 0; i < count; ++i) localStorage.removeItem(STORE + i);
      localStorage.removeItem(STORE + 'chunks');
    },
  };

  function say(text) {
    message.textContent = text;
  }

  // The stored listing's bytes; null, with the reason said, when it is empty.
  function storedListing() {
    const bytes = listing.bytes();
    if (bytes.length > 0) return bytes;
    say('The listing is empty: answer Y to the listing question, or type "print on".');
    return null;
  }

  $('save-listing').addEventListener('click', () => {
    const bytes = storedListing();
    if (!bytes) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'ponder-listing.prn';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  });
  $('read-listing').addEventListener('click', () => {
    if (storedListing()) pushCommand(READ_LISTING);
  });
  $('clear-listing').addEventListener('click', () => {
    if (!window.confirm('Clear the stored listing? What it holds cannot be brought back.')) return;
    try {
      listing.clear();
      say('The listing is cleared.');
    } catch (error) {
      say('The listing could not be cleared: ' + error.message);
    }
  });
  talkAgain.addEventListener('click', () => pushCommand(TALK_AGAIN));

  // ---- What the module calls.
  const address = new URLSearchParams(window.location.search);
  const page = {
    option(name) {
      const values = address.getAll(name);
      return values.length ? values[values.length - 1] : null;
    },
    message(text) {
      say(text);
    },
    offerReading(offered) {
      $('read-listing').hidden = !offered;
    },
    refuse(text) {
      frame.hidden = true;
      say(text + ' Change the address and load the page again.');
    },
    draw(text, row, column, hidden) {
      const lines = text.split('\n');
      for (let i = 0; i < ROWS; ++i)
        if (rows[i].textContent !== lines[i]) rows[i].textContent = lines[i];
      cursor.hidden = hidden;
      cursor.style.left = (column - 1) + 'ch';
      cursor.style.top = 'calc(' + (row * LINE_HEIGHT) + 'em - 0.3em)';
    },
    tell(line) {
      const item = document.createElement('p');
      item.textContent = line;
      spoken.appendChild(item);
      while (spoken.childElementCount > 40) spoken.firstElementChild.remove();
    },
    appendListing(bytes) {
      return listing.append(bytes);
    },
    listingBytes() {
      return listing.bytes();
    },
    showDocument(html) {
      const url = URL.createObjectURL(new Blob([html], { type: 'text/html' }));
      if (!window.open(url, '_blank')) {
        message.textContent = '';
        const link = document.createElement('a');
        link.href = url;
        link.target = '_blank';
        link.textContent = 'Open the listing';
        message.append('The browser kept the listing from opening. ', link);
      }
    },
    takeKey() {
      const key = keys.length ? keys.shift() : null;
      state.keys = keys.length;
      return key;
    },
    discardKeys() {
      keys.length = 0;
      state.keys = 0;
    },
    takeCommand() {
      return commands.length ? commands.shift() : 0;
    },
    wait(milliseconds, forKeys) {
      return new Promise((resolve) => {
        waiter = { forKeys, resolve, timer: null };
        state.waiting = forKeys ? 'key' : 'time';
        if (milliseconds >= 0) waiter.timer = setTimeout(resume, milliseconds);
        wake();
      });
    },
    ended(text) {
      state.ended = 'yes';
      if (text) say('ponder: ' + text);
      talkAgain.hidden = false;
      talkAgain.focus();
    },
    restarted() {
      page.discardKeys();
      talkAgain.hidden = true;
      state.ended = '';
      say('');
      takeKeys(false);
    },
  };

  if (typeof createPonder !== 'function') {
    say('The program could not be loaded. Reload the page to try again.');
    return;
  }
  takeKeys(false);
  createPonder({
    ponderPage: page,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => say('ponder stopped: ' + what + '. Reload the page to start again.'),
  }).catch((error) => say('The program could not be started: ' + error + '. Reload the page to try again.'));
})();
