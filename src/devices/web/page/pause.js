// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The game paused, as the window's Pause key pauses it: the picture stays,
// dimmed, the clock stands still (a piece never falls unseen) and no key
// reaches the program; Pause again, or any other key, ends the pause
// (keys.js). The "Pause" button pauses, and a tap on it again goes on.

// Calls `act` at the touch (or the mouse's press) on `button`, as the other
// buttons act, or when it is lifted (`when` "pointerup": a download needs the
// browser's leave, which a touch gives only then), and when it is pressed
// without a pointer (the keyboard, a screen reader).
export function onPress(button, act, when = "pointerdown") {
  button.addEventListener(when, (e) => {
    e.preventDefault();
    act();
  });
  button.addEventListener("click", (e) => {
    if (e.detail === 0) act();
  });
}

export class Pause {
  constructor(clock, canvas, button) {
    this.clock = clock;
    this.canvas = canvas;
    this.button = button;
    this.paused = false;
    onPress(button, () => {
      this.set(!this.paused);
      canvas.focus({ preventScroll: true });
    });
  }

  set(paused) {
    if (paused === this.paused) return;
    this.paused = paused;
    this.clock.setPaused(paused);
    this.canvas.classList.toggle("paused", paused);
    this.button.setAttribute("aria-pressed", String(paused));
  }
}
