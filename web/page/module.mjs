// The WebAssembly module's compile, begun from the page's head while the rest
// of the page still comes: compiled as its bytes stream in where the browser
// can, else from the whole file. Never compiled synchronously, which browsers
// refuse on the main thread above a size.

// Resolves to the module at `url`; `host` gives fetch and WebAssembly.
// `kept` says the page's worker answers from its cache: the whole file is
// there at once, and compiled from its bytes it starts sooner than streamed
// (which compiles every function up front; from the bytes, each function is
// compiled when first called).
export function compileModule(url, { fetch, WebAssembly }, kept = false) {
  const whole = (response) => response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
  const fetched = (response) => {
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
    return response;
  };
  return fetch(url).then(fetched).then((response) => {
    // Streaming needs the right type; a host that sends another still
    // serves a module that compiles from its bytes.
    const type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
    if (kept || typeof WebAssembly.compileStreaming !== 'function' || type !== 'application/wasm')
      return whole(response);
    // Should the browser refuse to stream it after all, the file is asked
    // for again (from the cache, mostly) and compiled whole.
    return WebAssembly.compileStreaming(response)
      .catch(() => fetch(url).then(fetched).then(whole));
  });
}
