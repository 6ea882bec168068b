// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The touch buttons beside the picture and a tap on the picture. The
// buttons show on a touch screen, and on any screen after its first touch.
// A button is pressed by one pointer (a finger) and sends its key at once,
// then repeats while held, whatever other fingers do meanwhile.

// A held button repeats as a PC keyboard repeats a held key: after half a
// second, then thirty times a second.
const REPEAT_DELAY_MS = 500, REPEAT_MS = 33;
// What a tap on the picture sends where any key goes on: Escape, which the
// menus and the game leave alone.
const ANY_KEY = { key: "Escape", code: "Escape" };

function isTouch() {
  return document.documentElement.classList.contains("touch");
}

export function watchTouch(page, canvas, pads) {
  const coarse = window.matchMedia("(pointer: coarse)");
  if (coarse.matches) document.documentElement.classList.add("touch");

  const showPads = () => {
    if (isTouch()) return;
    document.documentElement.classList.add("touch");
    page.layout.layout();
  };
  const keyOf = (button, repeat) => page.sendKey(button.dataset.key, button.dataset.code || button.dataset.key,
    repeat ? 8 : 0);

  const press = (button, e) => {
    e.preventDefault();
    showPads();
    if (button.held) return;
    try {
      button.setPointerCapture(e.pointerId);
    } catch (_) {
      // a pointer that is gone already: the press stands until its up
    }
    const held = { pointer: e.pointerId, timer: 0 };
    button.held = held;
    button.classList.add("held");
    const again = (ms) => {
      held.timer = setTimeout(() => {
        keyOf(button, true);
        again(REPEAT_MS);
      }, ms);
    };
    keyOf(button, false);
    again(REPEAT_DELAY_MS);
  };

  const release = (button, e) => {
    const held = button.held;
    if (!held || (e && e.pointerId !== held.pointer)) return;
    clearTimeout(held.timer);
    button.held = null;
    button.classList.remove("held");
  };

  for (const button of pads) {
    button.tabIndex = -1;
    button.addEventListener("pointerdown", (e) => press(button, e));
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) {
      button.addEventListener(type, (e) => release(button, e));
    }
    // Pressed without a pointer (the keyboard, a screen reader): one key.
    button.addEventListener("click", (e) => {
      if (e.detail === 0) keyOf(button, false);
    });
  }

  // A tap on the picture goes on from the title, help and credits pages
  // and the score box; in a game under way it does nothing.
  canvas.addEventListener("pointerdown", (e) => {
    canvas.focus({ preventScroll: true });
    if (e.pointerType === "mouse") return;
    e.preventDefault();
    showPads();
    if (!page.playing) page.sendKey(ANY_KEY.key, ANY_KEY.code, 0);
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
