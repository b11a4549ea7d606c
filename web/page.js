// The page around the WebAssembly module: it draws the screen the module
// hands over, or the same conversation as a transcript on a narrow window,
// queues the keys and the buttons' commands for it, keeps the listing in the
// browser's storage and reads the options from the address. The module
// reaches all of this as Module.ponderPage.
'use strict';

(() => {
  const ROWS = 25;
  const COLUMNS = 80;
  const LINE_HEIGHT = 1.25;  // in em, as in ponder.css
  const READABLE = 14;  // the smallest text, in CSS px, the screen is shown at by itself
  const $ = (id) => document.getElementById(id);
  const screen = $('screen');
  const grid = $('grid');
  const cursor = $('cursor');
  const frame = $('frame');
  const keysField = $('keys');
  const transcript = $('transcript');
  const transcriptLines = $('lines');
  const lineField = $('line');
  const message = $('message');
  const spoken = $('spoken');
  const talkAgain = $('talk-again');
  const switchView = $('switch-view');
  const about = $('about');
  // What the program does now, shown on the body for anyone automating the
  // page: data-waiting is "key" while it waits for a key, "time" while it
  // pauses; data-keys counts the keys typed ahead of it; data-view is the view.
  const state = document.body.dataset;

  function say(text) {
    message.textContent = text;
  }

  // Opened from disk, the page could not be kept for use offline, and the
  // listing would be kept in storage that the browser may share with other
  // files opened from disk: say how to serve the page instead.
  if (window.location.protocol === 'file:') {
    frame.hidden = true;
    say('This page must be served over HTTP: opened from disk, it cannot be kept for use ' +
      'offline, and the browser may share the storage that keeps its listing with other files. ' +
      'Run "make web-serve" in ponder\'s source folder and open http://127.0.0.1:8000/.');
    return;
  }

  // The closing notice's word on where comments go, for a visitor of the page
  // "the site that serves it", leads to the About panel, which says more.
  const SITE_WORDS = 'the site that serves it in your browser';
  function aboutLink(text, focusable) {
    const link = document.createElement('a');
    link.href = '#about';
    if (!focusable) link.tabIndex = -1;
    link.textContent = text;
    link.addEventListener('click', (event) => {
      event.preventDefault();
      openAbout($('comments'));
    });
    return link;
  }
  // Sets an element's text, those words made a link to About; one that Tab
  // does not reach where it is hidden from screen readers (the screen's grid;
  // the transcript and the About button serve them).
  function setText(element, text, focusable = true) {
    const at = text.indexOf(SITE_WORDS);
    if (at < 0) {
      element.textContent = text;
    } else {
      element.replaceChildren(text.slice(0, at), aboutLink(SITE_WORDS, focusable),
        text.slice(at + SITE_WORDS.length));
    }
  }

  const rows = [];
  for (let i = 0; i < ROWS; ++i) {
    const row = document.createElement('div');
    row.textContent = ' '.repeat(COLUMNS);
    grid.appendChild(row);
    rows.push(row);
  }

  // ---- Fitting 80 x 25 cells to the window.
  let cellRatio = 0.6;  // a cell's width in em, measured below
  // A row of cells kept unseen on the screen, made with the rows: measuring
  // it changes nothing, so the layout the measure needs is the only one.
  const probe = document.createElement('span');
  probe.className = 'cell-probe';
  probe.textContent = 'M'.repeat(COLUMNS);
  screen.appendChild(probe);
  function measureCell() {
    const size = parseFloat(getComputedStyle(screen).fontSize);
    cellRatio = probe.getBoundingClientRect().width / COLUMNS / size || cellRatio;
  }
  // The screen is measured and fitted at the page's first frame, not while
  // the page starts: a forced layout then would come before the program's
  // start, and the greeting would wait behind it.
  let laidOut = false;
  const screenWidth = () => Math.max(100, document.documentElement.clientWidth - 16);
  function fit() {
    if (frame.hidden || !laidOut) return;
    let below = 48;
    for (const part of document.querySelectorAll('.intro, .message, .controls, .note'))
      below += part.getBoundingClientRect().height;
    const height = Math.max(100, window.innerHeight - below);
    const size = Math.min(screenWidth() / (COLUMNS * cellRatio), height / (ROWS * LINE_HEIGHT));
    screen.style.fontSize = Math.max(6, Math.floor(size * 2) / 2) + 'px';
  }

  // ---- The two views: the screen, and the transcript where the screen would
  // be too small to read. The visitor's choice, when made, is kept.

  // The transcript stays at its latest line unless the visitor scrolls back.
  let following = true;
  function follow() {
    if (following && !transcript.hidden && laidOut)
      transcriptLines.scrollTop = transcriptLines.scrollHeight;
  }
  transcriptLines.addEventListener('scroll', () => {
    following = transcriptLines.scrollTop + transcriptLines.clientHeight >=
      transcriptLines.scrollHeight - 4;
  });
  const VIEW = 'ponder.view';
  let refused = false;
  function chosenView() {
    try {
      return localStorage.getItem(VIEW);
    } catch {
      return null;
    }
  }
  function currentView() {
    const chosen = chosenView();
    if (chosen === 'screen' || chosen === 'transcript') return chosen;
    // Before the first frame the window's width comes from a media query,
    // which needs no layout (ponder.css asks the same one, 688 px, before
    // this script has run).
    const wide = laidOut ? screenWidth() / (COLUMNS * cellRatio) >= READABLE
      : window.matchMedia(`(min-width: ${READABLE * COLUMNS * cellRatio + 16}px)`).matches;
    return wide ? 'screen' : 'transcript';
  }
  function showView() {
    const view = currentView();
    if (state.view === view && !refused) {
      fit();
      follow();
      return;
    }
    state.view = view;
    frame.hidden = refused || view !== 'screen';
    transcript.hidden = refused || view !== 'transcript';
    switchView.textContent = view === 'screen' ? 'Show as a transcript' : 'Show the 80 x 25 screen';
    fit();
    follow();
  }
  switchView.addEventListener('click', () => {
    try {
      localStorage.setItem(VIEW, currentView() === 'screen' ? 'transcript' : 'screen');
    } catch (error) {
      console.warn('ponder: the choice of view could not be kept:', error);
    }
    showView();
    takeKeys(false);
  });
  showView();
  requestAnimationFrame(() => {
    laidOut = true;
    measureCell();
    showView();
    // Asked only now: asking forces a layout too. Once the fonts are in,
    // the cells are measured again only if they could have changed.
    if (document.fonts) {
      const measured = cellRatio;
      document.fonts.ready.then(() => {
        measureCell();
        if (cellRatio !== measured) showView();
      });
    }
  });
  window.addEventListener('resize', showView);

  // ---- Keys and commands, waiting for the module to take them. The keys
  // wait in a ring of fixed size: constant time for each key in and out, and
  // bounded memory, however much is pasted.
  const KEY_LIMIT = 65536;
  let ring = null;  // made at the first key, not while the page starts
  let first = 0;
  let queued = 0;
  const commands = [];
  let waiter = null;  // {forKeys, resolve, timer}
  let command = {};  // the module's command numbers, by name
  function resume() {
    const { resolve, timer } = waiter;
    waiter = null;
    if (timer !== null) clearTimeout(timer);
    state.waiting = '';
    resolve();
  }
  function wake() {
    if (waiter && (commands.length || (waiter.forKeys && queued))) resume();
  }
  // Queues a key; false when the ring is full and the key is dropped.
  function queueKey(key) {
    if (queued === KEY_LIMIT) return false;
    ring ??= new Array(KEY_LIMIT);
    ring[(first + queued) % KEY_LIMIT] = key;
    queued += 1;
    return true;
  }
  function pushKey(key) {
    queueKey(key);
    state.keys = queued;
    wake();
  }
  function pushCommand(number) {
    commands.push(number);
    wake();
  }
  // Types text as keys, its line ends as Enter; what does not fit in the
  // ring is cut off, and the page says so.
  function typeText(text) {
    let taken = 0;
    let cut = false;
    for (const c of text) {
      if (c === '\r' && text[taken + 1] === '\n') {
        taken += 1;
        continue;
      }
      if (!queueKey(c === '\n' || c === '\r' ? 'Enter' : c)) {
        cut = true;
        break;
      }
      taken += c.length;
    }
    if (cut) {
      say(`Only the first ${taken.toLocaleString('en')} characters of the paste were taken: ` +
        `ponder holds at most ${KEY_LIMIT.toLocaleString('en')} keys typed ahead.`);
    }
    state.keys = queued;
    wake();
  }

  // The keys the program has a code for; the browser keeps the rest (Tab moves
  // between the buttons, F11 and F12 stay the browser's).
  const NAMED = new Set(['Enter', 'Backspace', 'Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
    'ArrowRight', 'Home', 'End', 'Insert', 'Delete', 'PageUp', 'PageDown', 'F1', 'F2', 'F3',
    'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10']);
  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing || about.open) return;
    const target = event.target;
    if (target.closest && target.closest('button, a, input, select, dialog')) return;
    const key = event.key;
    if (!NAMED.has(key) && [...key].length !== 1) return;  // 'Unidentified', 'Shift', ...
    if (state.view === 'transcript' && !refused) {
      // The transcript's line takes what is typed beside it.
      const character = [...key].length === 1;
      if (!character && key !== 'Enter' && key !== 'Backspace') return;
      event.preventDefault();
      lineField.focus({ preventScroll: true });
      if (key === 'Enter') sendLine();
      else if (key === 'Backspace') lineField.value = lineField.value.slice(0, -1);
      else lineField.value += key;
      return;
    }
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
    // Into the transcript's line, a paste of one line is the browser's own
    // editing; one of several lines is typed as keys after what is there.
    if (event.target === lineField) {
      if (!/[\r\n]/.test(text)) return;
      event.preventDefault();
      const before = lineField.value;
      lineField.value = '';
      typeText(before + text);
      return;
    }
    event.preventDefault();
    typeText(text);
  });
  // The transcript's line: the browser edits it (inserted text, composition,
  // Backspace), and Enter hands it over as its characters followed by Enter.
  function sendLine() {
    const text = lineField.value;
    lineField.value = '';
    typeText(text + '\n');
  }
  $('line-form').addEventListener('submit', (event) => {
    event.preventDefault();
    sendLine();
    lineField.focus({ preventScroll: true });
  });
  // The conversation takes the keys: the screen, or the transcript's line. A
  // touch on the screen focuses the hidden field, which brings up a phone's
  // keyboard; otherwise that field stays unfocused, as its caret would blink
  // and wake the page's main thread twice a second, even unseen. Once the
  // conversation has ended, what is typed goes nowhere: Talk again has them.
  function takeKeys(touch) {
    if (refused) return;
    if (state.ended === 'yes') talkAgain.focus({ preventScroll: true });
    else if (state.view === 'transcript') lineField.focus({ preventScroll: true });
    else (touch ? keysField : frame).focus({ preventScroll: true });
  }
  // On click, after the pointer's own focus change: a tap anywhere on the
  // conversation brings up the keyboard, unless text was selected to copy.
  let touched = false;
  document.addEventListener('pointerdown', (event) => {
    touched = event.pointerType === 'touch' || event.pointerType === 'pen';
  }, true);
  for (const view of [screen, transcriptLines]) {
    view.addEventListener('click', () => {
      const selection = window.getSelection();
      if (!selection || selection.isCollapsed) takeKeys(touched);
    });
  }
  // After a button the conversation takes the keys again.
  for (const button of document.querySelectorAll('.controls button')) {
    if (button !== switchView && button !== $('show-about'))
      button.addEventListener('click', () => takeKeys(touched));
  }

  // ---- The About panel: it opens at its top, or at the part a link is
  // about, not scrolled down to its Close button by the focus.
  function openAbout(part = null) {
    if (typeof about.showModal === 'function') about.showModal();
    else about.setAttribute('open', '');
    $('close-about').focus({ preventScroll: true });
    about.scrollTop = 0;
    if (part) about.scrollTop = part.getBoundingClientRect().top - about.getBoundingClientRect().top;
  }
  $('show-about').addEventListener('click', () => openAbout());
  // After the browser has put the focus back where the panel was opened from.
  about.addEventListener('close', () => setTimeout(() => takeKeys(touched), 0));

  // ---- The transcript: the lines of the conversation as the line view tells
  // them, in their order, the latest kept.
  const TRANSCRIPT_LINES = 2000;
  function addToTranscript(line) {
    const item = document.createElement('p');
    setText(item, line);
    transcriptLines.appendChild(item);
    while (transcriptLines.childElementCount > TRANSCRIPT_LINES)
      transcriptLines.firstElementChild.remove();
    follow();
  }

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
    if (storedListing()) pushCommand(command.readListing);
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
  talkAgain.addEventListener('click', () => pushCommand(command.talkAgain));

  // ---- The main thread's turns: the module keeps it for at most a frame's
  // work while keys are waiting, then gives it back for one turn.
  const FRAME = 8;  // ms of the module's work at a stretch
  let resumedAt = performance.now();
  const turns = new MessageChannel();
  let turnTaken = null;
  turns.port1.onmessage = () => {
    const done = turnTaken;
    turnTaken = null;
    resumedAt = performance.now();
    done();
  };

  // ---- What the module calls.
  const address = new URLSearchParams(window.location.search);
  const page = {
    option(name) {
      const values = address.getAll(name);
      return values.length ? values[values.length - 1] : null;
    },
    defineCommands(numbers) {
      command = numbers;
    },
    message(text) {
      say(text);
    },
    offerReading(offered) {
      $('read-listing').hidden = !offered;
    },
    refuse(text) {
      refused = true;
      frame.hidden = true;
      transcript.hidden = true;
      say(text + ' Change the address and load the page again.');
    },
    draw(text, row, column, hidden) {
      const lines = text.split('\n');
      for (let i = 0; i < ROWS; ++i)
        if (rows[i].textContent !== lines[i]) setText(rows[i], lines[i], false);
      cursor.hidden = hidden;
      cursor.style.left = (column - 1) + 'ch';
      cursor.style.top = 'calc(' + (row * LINE_HEIGHT) + 'em - 0.3em)';
    },
    tell(line) {
      const item = document.createElement('p');
      item.textContent = line;
      spoken.appendChild(item);
      while (spoken.childElementCount > 40) spoken.firstElementChild.remove();
      addToTranscript(line);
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
      if (!queued) return null;
      const key = ring[first];
      ring[first] = undefined;
      first = (first + 1) % KEY_LIMIT;
      queued -= 1;
      state.keys = queued;
      return key;
    },
    discardKeys() {
      ring = null;
      first = 0;
      queued = 0;
      state.keys = 0;
    },
    takeCommand() {
      return commands.length ? commands.shift() : 0;
    },
    overdue() {
      return performance.now() - resumedAt > FRAME;
    },
    yieldTurn() {
      return new Promise((resolve) => {
        turnTaken = resolve;
        turns.port2.postMessage(0);
      });
    },
    wait(milliseconds, forKeys) {
      return new Promise((resolve) => {
        waiter = {
          forKeys,
          resolve: () => {
            resumedAt = performance.now();
            resolve();
          },
          timer: null,
        };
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

  // The program starts at once: this script comes last in the page's one
  // deferred script, after the module (as text) and emscripten's loader, so
  // both are here, and the document is parsed and not yet laid out. The
  // greeting is drawn before the browser's first layout of the page.
  const moduleText = window.ponderModuleText;
  if (typeof createPonder !== 'function' || typeof moduleText !== 'string') {
    say('The program could not be loaded. Reload the page to try again.');
    return;
  }
  window.ponderModuleText = undefined;
  requestAnimationFrame(() => takeKeys(false));
  const loader = {
    ponderPage: page,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => say('ponder stopped: ' + what + '. Reload the page to start again.'),
  };
  // Compiled and started at once: the browser compiles each function lazily,
  // so this costs about a millisecond, where a compile that waited for a
  // promise would wait behind the page's first layout and frame.
  loader.instantiateWasm = (imports, receive) => {
    let module;
    let instance;
    try {
      const bytes = Uint8Array.fromBase64 ? Uint8Array.fromBase64(moduleText)
        : Uint8Array.from(atob(moduleText), (c) => c.charCodeAt(0));
      module = new WebAssembly.Module(bytes);
      instance = new WebAssembly.Instance(module, imports);
    } catch (error) {
      say('The program could not be started: ' + error + '. Reload the page to try again.');
      return {};
    }
    receive(instance, module);  // runs the program up to its first wait
    return {};
  };
  createPonder(loader).catch((error) =>
    say('The program could not be started: ' + error + '. Reload the page to try again.'));

  // Kept for use offline once the page has started.
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((error) =>
        console.warn('ponder: the page cannot be kept for use offline:', error));
    });
  }
})();
