// The page around the WebAssembly module: it finds the page's parts, hands
// typed keys and the buttons' commands to the module's inbox, and starts the
// module with the bridge it calls. Bundled with the modules it imports into
// the page's one script (web/bundle.py).

import { PageBridge, Turns, startModule } from './bridge.mjs';
import { Inbox, KEY_LIMIT, isCharacter, isProgramKey } from './keys.mjs';
import { ListingClaim, ListingStore } from './listing.mjs';
import { Views } from './views.mjs';
import { Reasons, WhyPanel, reasonsUnderAnswer } from './why.mjs';

const $ = (id) => document.getElementById(id);
const frame = $('frame');
const replyField = $('keys');
const transcriptLines = $('lines');
const lineField = $('line');
const message = $('message');
const talkAgain = $('talk-again');
const switchView = $('switch-view');
const about = $('about');
const why = $('why');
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
} else {
  const views = new Views(window, {
    screen: $('screen'), grid: $('grid'), cursor: $('cursor'), frame, field: replyField,
    transcript: $('transcript'),
    lines: transcriptLines, spoken: $('spoken'),
  }, state, openAbout);
  const inbox = new Inbox(state);
  const listing = new ListingStore(() => window.localStorage);
  const claim = new ListingClaim({ locks: navigator.locks,
    openChannel: (name) => new BroadcastChannel(name) });
  let command = {};  // the module's command numbers, by name

  switchView.addEventListener('click', () => {
    views.switchView();
    takeKeys();
  });
  views.start();

  // Types text as keys; what does not fit is cut off, and the page says so,
  // calling the text `what`.
  function typeText(text, what = 'paste') {
    const taken = inbox.typeText(text);
    if (taken !== null) {
      say(`Only the first ${taken.toLocaleString('en')} characters of the ${what} were taken: ` +
        `ponder holds at most ${KEY_LIMIT.toLocaleString('en')} keys typed ahead.`);
    }
  }

  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing || about.open || why.open) return;
    const target = event.target;
    // The reply field's keys go to the program's own editor, which the field
    // shows; other fields and controls keep theirs.
    if (target !== replyField && target.closest && target.closest('button, a, input, select, dialog')) return;
    const key = event.key;
    if (!isProgramKey(key)) return;
    if (state.ended === 'yes' && target === replyField) {
      // Talk again has the keys once the conversation has ended.
      event.preventDefault();
      takeKeys();
      return;
    }
    if (state.view === 'transcript' && !views.refused) {
      // The transcript's line takes what is typed beside it.
      if (!isCharacter(key) && key !== 'Enter' && key !== 'Backspace') return;
      event.preventDefault();
      lineField.focus({ preventScroll: true });
      if (key === 'Enter') sendLine();
      else if (key === 'Backspace') lineField.value = lineField.value.slice(0, -1);
      else lineField.value += key;
      return;
    }
    event.preventDefault();
    inbox.pushKey(key);
  });
  // A phone's keyboard often sends no usable key events, only input: what it
  // put into the reply field is typed as keys, and the field shows the
  // program's editor again.
  replyField.addEventListener('input', () => {
    const shown = views.entryText;
    const value = replyField.value;
    let before = 0;
    while (before < shown.length && before < value.length && shown[before] === value[before]) ++before;
    let after = 0;
    while (after < shown.length - before && after < value.length - before &&
      shown[shown.length - 1 - after] === value[value.length - 1 - after]) ++after;
    const typed = value.slice(before, value.length - after);
    if (typed) typeText(typed);
    views.showEntry();
  });
  replyField.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'deleteContentBackward') {
      event.preventDefault();
      inbox.pushKey('Backspace');
    } else if (event.inputType === 'insertLineBreak') {
      event.preventDefault();
      inbox.pushKey('Enter');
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
    typeText(text + '\n', 'line');
  }
  $('line-form').addEventListener('submit', (event) => {
    event.preventDefault();
    sendLine();
    lineField.focus({ preventScroll: true });
  });
  // The conversation takes the keys: the screen's reply field (a real one,
  // which a screen reader types into and a braille display shows, and which
  // brings up a phone's keyboard), or the transcript's line. Once the
  // conversation has ended, what is typed goes nowhere: Talk again has them.
  function takeKeys() {
    if (views.refused) return;
    if (state.ended === 'yes') talkAgain.focus({ preventScroll: true });
    else if (state.view === 'transcript') lineField.focus({ preventScroll: true });
    else replyField.focus({ preventScroll: true });
  }
  // On click, after the pointer's own focus change: a tap anywhere on the
  // conversation brings up the keyboard, unless text was selected to copy.
  for (const view of [$('screen'), transcriptLines]) {
    view.addEventListener('click', () => {
      const selection = window.getSelection();
      if (!selection || selection.isCollapsed) takeKeys();
    });
  }
  // After a button the conversation takes the keys again.
  for (const button of document.querySelectorAll('.controls button')) {
    if (button !== switchView && button !== $('show-about') && button !== $('show-why'))
      button.addEventListener('click', () => takeKeys());
  }

  $('show-about').addEventListener('click', () => openAbout());
  // The reasons of the answers, kept as the program hands them over and told
  // only in the Why? panel, which is opened, heard and closed as About is,
  // and, in the transcript, under each answer when its Why? is opened.
  const reasons = new Reasons((index) => transcriptLines.lastElementChild?.after(
    reasonsUnderAnswer(document, reasons, index)));
  const whyPanel = new WhyPanel(why, {
    choice: $('why-choice'), reply: $('why-reply'), reasons: $('why-reasons'),
  }, reasons);
  $('show-why').addEventListener('click', () => {
    views.quiet();
    whyPanel.open();
  });
  why.addEventListener('close', () => setTimeout(() => {
    views.speakHeld();
    takeKeys();
  }, 0));
  // After the browser has put the focus back where the panel was opened from;
  // what was told meanwhile is told then.
  about.addEventListener('close', () => setTimeout(() => {
    views.speakHeld();
    takeKeys();
  }, 0));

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
    if (storedListing()) inbox.pushCommand(command.readListing);
  });
  // Cleared only while no other page's conversation writes to it.
  $('clear-listing').addEventListener('click', async () => {
    if (!window.confirm('Clear the stored listing? What it holds cannot be brought back.')) return;
    const own = claim.held;
    if (!own && !(await claim.claim())) {
      say('Another ponder page is using the listing: it can be cleared once the conversation ' +
        'there ends or that page is closed.');
      return;
    }
    try {
      listing.clear();
      say('The listing is cleared.');
    } catch (error) {
      say('The listing could not be cleared: ' + error.message);
    } finally {
      if (!own) claim.release();
    }
  });
  talkAgain.addEventListener('click', () => inbox.pushCommand(command.talkAgain));

  // What the module's calls do to the page's message and buttons.
  const controls = {
    say,
    setCommands(numbers) {
      command = numbers;
    },
    offerReading(offered) {
      $('read-listing').hidden = !offered;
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
    // The focus stays where it is until a key is typed: a reader would
    // otherwise break into the closing notice, or read its end after the
    // button, to say where the focus went.
    ended(text) {
      views.speak();
      state.ended = 'yes';
      if (text) say('ponder: ' + text);
      talkAgain.hidden = false;
      if (document.activeElement === document.body) takeKeys();
    },
    restarted() {
      talkAgain.hidden = true;
      state.ended = '';
      say('');
      takeKeys();
    },
  };
  const bridge = new PageBridge({
    address: new URLSearchParams(window.location.search), inbox, listing, claim, views, controls,
    turns: new Turns(), reasons,
  });

  // The program starts as soon as its module is compiled: the compile began
  // in the page's head (web/page/head.mjs), which also kept any line sent
  // before this script ran; the line the field still holds stays there.
  const compiled = window.ponderModule;
  const early = window.ponderEarly || [];
  window.ponderEarly = null;
  for (const line of early) typeText(line + '\n', 'line');
  if (typeof createPonder !== 'function' || !compiled) {
    say('The program could not be loaded. Reload the page to try again.');
  } else {
    requestAnimationFrame(() => takeKeys());
    startModule(createPonder, compiled, bridge, say);
    // Kept for use offline once the page has loaded and its module is in:
    // the worker's own download of the files then takes no bandwidth from them.
    if ('serviceWorker' in navigator) {
      const loaded = new Promise((resolve) => window.addEventListener('load', resolve));
      Promise.all([loaded, compiled]).then(() => navigator.serviceWorker.register('sw.js').catch((error) =>
        console.warn('ponder: the page cannot be kept for use offline:', error)), () => {});
    }
  }

  // The About panel takes the focus itself (or the part a link is about): a
  // reader then reads it from its start. Its title or Close button got none
  // of Orca's speech, the focus coming from a button that the panel had just
  // put out of the reader's view. The log region is no live one while it is
  // open, or a reader would speak every line kept there again once the page
  // comes back into its view.
  function openAbout(part = null) {
    views.quiet();
    if (typeof about.showModal === 'function') about.showModal();
    else about.setAttribute('open', '');
    (part ?? about).focus({ preventScroll: true });
    about.scrollTop = 0;
    if (part) about.scrollTop = part.getBoundingClientRect().top - about.getBoundingClientRect().top;
  }
}
