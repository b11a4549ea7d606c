// What the module calls, and its start. The module reaches the page as
// Module.ponderPage, a PageBridge: each of its methods answers one or more
// of the calls in web/bridge.json, and the build checks that every call
// there names a method here and every method here is called.

// The main thread's turns: the module keeps it for at most a frame's work
// while keys are waiting, then gives it back for one turn.
const FRAME = 8;  // ms of the module's work at a stretch

export class Turns {
  #resumedAt = performance.now();
  #channel = new MessageChannel();
  #taken = null;

  constructor() {
    this.#channel.port1.onmessage = () => {
      const done = this.#taken;
      this.#taken = null;
      this.resumed();
      done();
    };
  }

  // The module runs again from now on.
  resumed() {
    this.#resumedAt = performance.now();
  }

  // Whether the module has kept the main thread for more than a frame.
  overdue() {
    return performance.now() - this.#resumedAt > FRAME;
  }

  // Resolves after the main thread has had a turn (input, drawing, timers).
  yieldTurn() {
    return new Promise((resolve) => {
      this.#taken = resolve;
      this.#channel.port2.postMessage(0);
    });
  }

  // Stops the channel, which would keep Node running.
  close() {
    this.#channel.port1.close();
  }
}

export class PageBridge {
  #address;
  #inbox;
  #listing;
  #claim;
  #views;
  #controls;
  #turns;
  #reasons;

  // `address` is the page's URLSearchParams, `inbox` an Inbox (keys.mjs),
  // `listing` a ListingStore and `claim` a ListingClaim (listing.mjs),
  // `views` the Views (views.mjs), `turns` the Turns; `controls` does what
  // the page's buttons and message show: say(text), setCommands(numbers),
  // offerReading(offered), showDocument(html), ended(text), restarted();
  // `reasons`, when given, keeps the trace's records (a Reasons, why.mjs).
  constructor({ address, inbox, listing, claim, views, controls, turns, reasons = null }) {
    this.#reasons = reasons;
    this.#address = address;
    this.#inbox = inbox;
    this.#listing = listing;
    this.#claim = claim;
    this.#views = views;
    this.#controls = controls;
    this.#turns = turns;
  }

  // The address's parameter `name`, the last one when repeated; null when absent.
  option(name) {
    const values = this.#address.getAll(name);
    return values.length ? values[values.length - 1] : null;
  }

  // The module's numbers for the page's commands, by name.
  defineCommands(numbers) {
    this.#controls.setCommands(numbers);
  }

  message(text) {
    this.#controls.say(text);
  }

  offerReading(offered) {
    this.#controls.offerReading(offered);
  }

  // The address is refused: `text` says why, and the program does not start.
  refuse(text) {
    this.#views.refuse();
    this.#controls.say(text + ' Change the address and load the page again.');
  }

  draw(text, row, column, hidden) {
    this.#views.draw(text, row, column, hidden);
  }

  tell(line, typed) {
    this.#views.tell(line, typed);
    this.#reasons?.told(line);
  }

  entry(text, waiting) {
    this.#views.entry(text, waiting);
  }

  claimListing() {
    return this.#claim.claim();
  }

  appendListing(bytes) {
    return this.#listing.append(bytes);
  }

  listingBytes() {
    return this.#listing.bytes();
  }

  showDocument(html) {
    this.#controls.showDocument(html);
  }

  takeKey() {
    return this.#inbox.takeKey();
  }

  discardKeys() {
    this.#inbox.discardKeys();
  }

  trace(record) {
    this.#reasons?.add(record);
  }

  takeCommand() {
    return this.#inbox.takeCommand();
  }

  overdue() {
    return this.#turns.overdue();
  }

  yieldTurn() {
    return this.#turns.yieldTurn();
  }

  async wait(milliseconds, forKeys) {
    await this.#inbox.wait(milliseconds, forKeys);
    this.#turns.resumed();
  }

  // The conversation has ended, `text` (if any) saying how: the listing is
  // free for other pages again.
  ended(text) {
    this.#claim.release();
    this.#controls.ended(text);
  }

  restarted() {
    this.#reasons?.clear();
    this.#inbox.discardKeys();
    this.#controls.restarted();
  }
}

// Starts the module, `compiled` (a promise of it), with `bridge` as its
// Module.ponderPage; `createModule` is emscripten's loader, `say` shows a
// message.
export function startModule(createModule, compiled, bridge, say) {
  const loader = {
    ponderPage: bridge,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => say('ponder stopped: ' + what + '. Reload the page to start again.'),
  };
  const failed = (error) => say('The program could not be started: ' + error + '. Reload the page to try again.');
  // Instantiated without waiting for anything but the compile (begun in the
  // page's head, web/page/head.mjs); asynchronously, as browsers may refuse
  // a synchronous one on the main thread.
  loader.instantiateWasm = (imports, receive) => {
    let module;
    compiled.then((done) => {
      module = done;
      return WebAssembly.instantiate(module, imports);
    }).then((instance) => receive(instance, module)).catch(failed);  // receive runs the program up to its first wait
    return {};
  };
  createModule(loader).catch(failed);
}
