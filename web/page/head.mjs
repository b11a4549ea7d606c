// What runs in the page's head, inlined there at build time: the module's
// download and compile start before anything else of the page has come, and
// a reply sent before the page's script has run is kept for it.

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
