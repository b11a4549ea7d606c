// Keeps the page's files in a cache named by the build, so that after one
// visit the page starts and runs with no network; a new build's worker fills
// its own cache and removes the older ones.
'use strict';

const CACHE = 'ponder-@BUILD@';
// Each kept file's size and SHA-256 digest as the build wrote it. A copy
// that differs is neither kept nor used: a download cut short by a dropped
// connection looks complete to the browser when the host sent no length, and
// kept, it would fail every later visit until the next build.
const FILES = {
  @FILES@,
};
const KEPT = new Map(Object.entries(FILES).map(([file, facts]) => [new URL(file, self.location).href, facts]));
KEPT.set(new URL('./', self.location).href, FILES['index.html']);

// Fetched past the browser's HTTP cache: behind a host that lets files be
// kept for a while (Cache-Control: max-age), that would fill this build's
// cache with the previous build's files.
const fresh = (url) => new Request(url, { cache: 'reload' });

// The body of `response` as a response to keep, when it is the file the build
// wrote for `url`; else null (a body that cannot be read whole, too).
async function intact(url, response) {
  try {
    const [size, digest] = KEPT.get(url);
    const bytes = await response.arrayBuffer();
    if (bytes.byteLength !== size) return null;
    const found = [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
      .map((byte) => byte.toString(16).padStart(2, '0')).join('');
    if (found !== digest) return null;
    const type = response.headers.get('Content-Type');
    return new Response(bytes, { headers: type ? { 'Content-Type': type } : {} });
  } catch {
    return null;
  }
}

// Downloads every file and keeps it once it is whole; one that is not fails
// the install, and the next visit tries again.
async function install() {
  const cache = await caches.open(CACHE);
  try {
    await Promise.all([...KEPT.keys()].map(async (url) => {
      const response = await fetch(fresh(url));
      const kept = response.ok ? await intact(url, response) : null;
      if (!kept) throw new Error(`ponder: ${url} came cut short or changed (HTTP ${response.status})`);
      await cache.put(url, kept);
    }));
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(install().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('ponder-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept copy, read whole, or null when it is missing or not the file the
// build wrote (a damaged cache), which is then dropped.
async function keptCopy(url) {
  try {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(url);
    if (!kept) return null;
    const whole = await intact(url, kept);
    if (!whole) await cache.delete(url);
    return whole;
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
// page); anything missing or damaged from the network, and kept again once
// it has come whole.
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
    event.waitUntil(intact(url, copy).then((whole) => whole && caches.open(CACHE)
      .then((cache) => cache.put(url, whole))).catch(() => {}));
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
