// Keeps the page's files in a cache named by the build, so that after one
// visit the page starts and runs with no network; a new build's worker fills
// its own cache and removes the older ones.
'use strict';

const CACHE = 'ponder-@BUILD@';
const FILES = ['./', @FILES@];
const KEPT = new Set(FILES.map((file) => new URL(file, self.location).href));

// Fetched past the browser's HTTP cache: behind a host that lets files be
// kept for a while (Cache-Control: max-age), that would fill this build's
// cache with the previous build's files.
const fresh = (file) => new Request(file, { cache: 'reload' });

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map(fresh)))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('ponder-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept copy, read whole, or null when it is missing or cannot be read.
async function keptCopy(url) {
  try {
    const kept = await (await caches.open(CACHE)).match(url);
    return kept ? new Response(await kept.blob(), kept) : null;
  } catch {
    return null;
  }
}

// What stands for a kept file that neither the cache nor the network gave:
// the page, or its script, says so instead of leaving the page blank; the
// other files fail as they would with no worker.
function unavailable(url, error) {
  const text = 'ponder cannot be loaded: the copy of it this browser kept is damaged or ' +
    'incomplete, and the network cannot be reached (' + error + '). Connect and reload the page.';
  if (url.endsWith('.js')) {  // (a browser runs no script that comes with an error status)
    return new Response('document.getElementById("message").textContent = ' + JSON.stringify(text) + ';',
      { headers: { 'Content-Type': 'text/javascript' } });
  }
  if (!url.endsWith('/') && !url.endsWith('.html')) return Response.error();
  const page = '<!doctype html><html lang="en"><meta charset="utf-8"><title>ponder</title>' +
    '<p role="alert">' + text.replace(/&/g, '&amp;').replace(/</g, '&lt;') + '</p></html>';
  return new Response(page, { status: 503, headers: { 'Content-Type': 'text/html; charset=utf-8' } });
}

// A kept file from the cache (the address's options do not make another
// page); anything missing or unreadable from the network, and kept again.
async function keptFile(url, event) {
  const kept = await keptCopy(url);
  if (kept) return kept;
  let response;
  try {
    response = await fetch(fresh(url));
  } catch (error) {
    return unavailable(url, error);
  }
  if (response.ok) {
    const copy = response.clone();
    event.waitUntil(caches.open(CACHE).then((cache) => cache.put(url, copy)).catch(() => {}));
  }
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  // Anything else goes to the network as if there were no worker.
  if (request.method !== 'GET' || !KEPT.has(url.href)) return;
  event.respondWith(keptFile(url.href, event));
});
