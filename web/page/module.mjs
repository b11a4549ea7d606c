// The WebAssembly module's compile, begun from the page's head while the rest
// of the page still comes: compiled as its bytes stream in where the browser
// can, else from the whole file. Never compiled synchronously, which browsers
// refuse on the main thread above a size.

// The copies of `url` the page's worker keeps (its caches are named
// ponder-...), removed; nothing where the page has no caches.
function dropKept(caches, url) {
  if (!caches) return Promise.resolve();
  return Promise.resolve().then(() => caches.keys())
    .then((names) => Promise.all(names.filter((name) => name.startsWith('ponder-'))
      .map((name) => caches.open(name).then((cache) => cache.delete(url)))))
    .catch(() => {});
}

// Resolves to the module at `url`; `host` gives fetch, WebAssembly and caches.
// `kept` says the page's worker answers from its cache: the whole file is
// there at once, and compiled from its bytes it starts sooner than streamed
// (which compiles every function up front; from the bytes, each function is
// compiled when first called).
export function compileModule(url, { fetch, WebAssembly, caches }, kept = false) {
  const whole = (response) => response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
  const fetched = (response) => {
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
    return response;
  };
  // A file that does not compile may have been cut short on its way, or
  // kept damaged: the worker's copy is dropped and the file asked for once
  // more past every cache, compiled whole. (So it is too when the browser
  // refuses to stream it after all.)
  const again = () => dropKept(caches, url).then(() => fetch(url, { cache: 'reload' }))
    .then(fetched).then(whole);
  return fetch(url).then(fetched).then((response) => {
    // Streaming needs the right type; a host that sends another still
    // serves a module that compiles from its bytes.
    const type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
    if (kept || typeof WebAssembly.compileStreaming !== 'function' || type !== 'application/wasm')
      return whole(response).catch(again);
    return WebAssembly.compileStreaming(response).catch(again);
  });
}
