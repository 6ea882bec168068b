// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The keyboard: every key-down handed to the program as the keyboard gave
// it (the program's key table says what it is, and whether the browser must
// leave it alone), the page's own keys (F12, Pause) and the pause itself,
// and full screen, which Alt+Enter and the button toggle.

// Hands the program a key-down (modifiers: 1 Alt, 2 Ctrl, 4 Meta, 8 held
// down); returns what moz_web_key says of it. A key the program takes ends
// its wait. The page's own keys act here, as the window's do: F12 saves a
// picture of the screen and Pause stands the game still, as the window's
// do. While it stands still, Pause again ends the pause (and that Pause
// goes no further); F12 takes its picture and Alt+Enter switches full
// screen, and the pause goes on; any other key (not held down, not a
// modifier) ends the pause and counts as the key it is.
export function sendKey(page, key, code, modifiers) {
  if (!page.running) return 0;
  const text = Module._moz_web_key_text();
  Module.stringToUTF8(key || "", text, 64);
  Module.stringToUTF8(code || "", text + 64, 64);
  const paused = page.pause.paused;
  let r = Module._moz_web_key(modifiers | (paused ? 16 : 0));
  const fresh = (modifiers & 8) === 0;
  if (r & 16) {
    if (fresh) page.savePicture();
  } else if (r & 8) {
    if (fresh) page.pause.set(!paused);
  } else if (paused) {
    if (r & 2) return r;
    if (!fresh || !(r & 4)) return r & 1;
    page.pause.set(false);
    r = Module._moz_web_key(modifiers);  // now the program takes it
    if (r & 4) page.clock.resume();
  } else if (r & 4) {
    page.clock.resume();
  }
  return r;
}

export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}

// Listens to the keyboard from the window, before anything else of the
// page sees the key.
export function watchKeys(page) {
  window.addEventListener("keydown", (e) => {
    if (!page.running || e.isComposing) return;
    const r = page.sendKey(e.key, e.code, (e.altKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.metaKey ? 4 : 0) | (e.repeat ? 8 : 0));
    if (r & 1) e.preventDefault();
    if (r & 2) toggleFullscreen();
  }, true);
}

// --- the pause -------------------------------------------------------------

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
