// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Keys held down on the page's own controls (a touch button, a gamepad's
// button): each sends its key at once and, held, repeats as a PC keyboard
// repeats a held key, after half a second and then thirty times a second.
// The repeats keep to that beat however late the browser's timers fire.

export const REPEAT_DELAY_MS = 500, REPEAT_MS = 33;

export class HeldKeys {
  // `send(key, code, repeat)` hands a key to the program.
  constructor(send) {
    this.send = send;
    this.held = new Map();  // id -> {timer}
  }

  // `id` is held from now on: its key at once, then its repeats (unless
  // `repeat` is false). Held already: nothing more.
  press(id, key, code, repeat = true) {
    if (this.held.has(id)) return;
    const h = { timer: 0 };
    this.held.set(id, h);
    this.send(key, code, false);
    if (!repeat) return;
    const start = performance.now();
    let n = 0;  // repeats sent
    const next = () => {
      const due = start + REPEAT_DELAY_MS + n * REPEAT_MS;
      h.timer = setTimeout(() => {
        ++n;
        this.send(key, code, true);
        next();
      }, Math.max(0, due - performance.now()));
    };
    next();
  }

  release(id) {
    const h = this.held.get(id);
    if (!h) return;
    clearTimeout(h.timer);
    this.held.delete(id);
  }

  isHeld(id) {
    return this.held.has(id);
  }

  releaseAll() {
    for (const id of [...this.held.keys()]) this.release(id);
  }
}
