// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The game paused, as the window's Pause key pauses it: the picture stays,
// dimmed, the clock stands still (a piece never falls unseen) and no key
// reaches the program; the next key ends the pause (keys.js). The "Pause"
// button pauses, and a tap on it again goes on.

export class Pause {
  constructor(clock, canvas, button) {
    this.clock = clock;
    this.canvas = canvas;
    this.button = button;
    this.paused = false;
    button.addEventListener("click", () => {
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
