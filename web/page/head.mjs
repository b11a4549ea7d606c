// What runs in the page's head, inlined there at build time: the module's
// download and compile start before anything else of the page has come, a
// reply sent before the page's script has run is kept for it, and a script
// that never comes is said.

import { compileModule } from './module.mjs';

window.ponderModule = compileModule('ponder.wasm', window,
  Boolean(navigator.serviceWorker && navigator.serviceWorker.controller));
// A promise that nobody awaits yet must not report its failure: the page's
// script says it when it awaits the module.
window.ponderModule.catch(() => {});

// Until the page's script takes the transcript's line, Enter there would
// submit the form and reload the page: the line is kept for the script
// (window.ponderEarly) instead, and the field emptied as a sent line is.
const early = [];
window.ponderEarly = early;
document.addEventListener('submit', (event) => {
  if (window.ponderEarly !== early || event.target.id !== 'line-form') return;
  event.preventDefault();
  const field = event.target.elements.line;
  early.push(field.value);
  field.value = '';
}, true);

// The page's script (ponder.js) runs before DOMContentLoaded, deferred. Should
// it not have come (the connection lost after the page came, a host that
// lacks it) or not have run, its words for that never show: the page says it
// here, in place of a screen and buttons that would do nothing, unless the
// page's worker has said already why (web/sw.js).
document.addEventListener('DOMContentLoaded', () => {
  if (typeof window.createPonder === 'function') return;
  for (const part of document.querySelectorAll('#frame, #transcript, .controls, .note')) part.hidden = true;
  const message = document.getElementById('message');
  if (message.textContent) return;
  message.textContent = 'ponder could not be started: its script (ponder.js) ' +
    'did not come, perhaps because the connection was lost. Reload the page to try again once ' +
    'the connection is back.';
});
