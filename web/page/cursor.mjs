// The screen's cursor blinks as the PC's does, by a timer: between two of
// its changes the page draws nothing, where an endless animation would draw
// every frame. It blinks for a while after the cursor last moved (a key
// typed, a line written), then stays lit, as desktop toolkits stop their
// caret, so that a page left waiting lets the machine sleep.

export const BLINK_HALF = 535;  // ms lit, then ms dark: the PC's 1.07 s a blink
export const BLINK_FOR = 10000;  // ms of blinking after the cursor last moved
const REDUCED = '(prefers-reduced-motion: reduce)';

export class Blink {
  #window;
  #cursor;
  #state;
  #half;
  #lasting;
  #timer = null;
  #until = 0;  // when the blinking stops, in the window's ms

  // `cursor` is the cursor's element, dark while it has the class "dark";
  // `state` the body's dataset, where data-blink is "yes" while it blinks.
  constructor(window, cursor, state, { half = BLINK_HALF, lasting = BLINK_FOR } = {}) {
    this.#window = window;
    this.#cursor = cursor;
    this.#state = state;
    this.#half = half;
    this.#lasting = lasting;
  }

  // The cursor is drawn: lit, and blinking from now on when it is shown,
  // unless the visitor asks for less motion.
  restart(shown) {
    this.#cursor.classList.remove('dark');
    const still = this.#window.matchMedia && this.#window.matchMedia(REDUCED).matches;
    if (!shown || still) {
      this.#stop();
      return;
    }
    this.#until = this.#window.performance.now() + this.#lasting;
    if (this.#timer === null) {
      this.#state.blink = 'yes';
      this.#timer = this.#window.setTimeout(() => this.#turn(), this.#half);
    }
  }

  #turn() {
    // It stops once it is lit again.
    const dark = this.#cursor.classList.contains('dark');
    if (dark && this.#window.performance.now() >= this.#until) {
      this.#cursor.classList.remove('dark');
      this.#stop();
      return;
    }
    this.#cursor.classList.toggle('dark', !dark);
    this.#timer = this.#window.setTimeout(() => this.#turn(), this.#half);
  }

  #stop() {
    if (this.#timer !== null) this.#window.clearTimeout(this.#timer);
    this.#timer = null;
    this.#state.blink = '';
  }
}
