// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The touch buttons beside the picture and a tap on the picture. The
// buttons show on a touch screen, and on any screen after its first touch.
// The button under a finger is the one held, as on any pad a player knows:
// a finger that slides onto another button lets go of the first at once
// and presses the second afresh, one slid off every button lets go, and
// two fingers on one button are one press, let go when the last lifts. A
// hidden page lets go of every button (a finger still down presses again
// only when it is put down anew). Held, a button repeats as a key does
// (HeldKeys, below, which the gamepad's buttons share).

// What a tap on the picture sends where any key goes on: Escape, which the
// menus and the game leave alone.
const ANY_KEY = { key: "Escape", code: "Escape" };

function isTouch() {
  return document.documentElement.classList.contains("touch");
}

// `held`: the page's HeldKeys.
export function watchTouch(page, canvas, pads, held) {
  const coarse = window.matchMedia("(pointer: coarse)");
  if (coarse.matches) document.documentElement.classList.add("touch");

  const showPads = () => {
    if (isTouch()) return;
    document.documentElement.classList.add("touch");
    page.layout.layout();
  };

  const fingers = new Map();  // pointer id -> the button under it (or null)
  const buttons = new Set(pads);
  const buttonAt = (x, y) => {
    const b = document.elementFromPoint(x, y);
    const button = b && b.closest("button");
    return buttons.has(button) ? button : null;
  };
  const fingersOn = (button) => [...fingers.values()].filter((b) => b === button).length;

  // The finger `id` is now on `button` (null: on none).
  const onto = (id, button) => {
    const was = fingers.get(id);
    if (was === button) return;
    fingers.set(id, button);
    if (was && fingersOn(was) === 0) {
      held.release(was);
      was.classList.remove("held");
    }
    if (button && !held.isHeld(button)) {
      button.classList.add("held");
      held.press(button, button.dataset.key, button.dataset.code || button.dataset.key);
    }
  };
  const lift = (id) => {
    if (!fingers.has(id)) return;
    onto(id, null);
    fingers.delete(id);
  };

  for (const button of pads) {
    button.tabIndex = -1;
    button.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      showPads();
      // A touch belongs to the button it began on until it is lifted: let
      // go of it, so that the finger's moves tell where it is.
      if (button.hasPointerCapture && button.hasPointerCapture(e.pointerId)) button.releasePointerCapture(e.pointerId);
      onto(e.pointerId, button);
    });
    // Pressed without a pointer (the keyboard, a screen reader): one key.
    button.addEventListener("click", (e) => {
      if (e.detail === 0) page.sendKey(button.dataset.key, button.dataset.code || button.dataset.key, 0);
    });
  }
  window.addEventListener("pointermove", (e) => {
    if (fingers.has(e.pointerId)) onto(e.pointerId, buttonAt(e.clientX, e.clientY));
  });
  for (const type of ["pointerup", "pointercancel"]) window.addEventListener(type, (e) => lift(e.pointerId));
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden) return;
    for (const id of [...fingers.keys()]) lift(id);
  });

  // A tap on the picture goes on from the title, help and credits pages
  // and the score box; in a game under way it does nothing.
  canvas.addEventListener("pointerdown", (e) => {
    canvas.focus({ preventScroll: true });
    if (e.pointerType === "mouse") return;
    e.preventDefault();
    showPads();
    if (!page.playing || page.showing) page.sendKey(ANY_KEY.key, ANY_KEY.code, 0);
  });

  // No long-press menu on the buttons, nor on the picture once touched.
  document.addEventListener("contextmenu", (e) => {
    if (e.target.closest(".pad") || (e.target === canvas && isTouch())) e.preventDefault();
  });
  window.addEventListener("pointerdown", (e) => {
    if (e.pointerType === "touch") showPads();
  }, true);
  coarse.addEventListener("change", () => coarse.matches && showPads());
}

// --- keys held on the page's own controls ---------------------------------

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
