// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The keyboard: every key-down handed to the program as the keyboard gave
// it (the program's key table says what it is, and whether the browser must
// leave it alone), and full screen, which Alt+Enter and the button toggle.

// Hands the program a key-down (modifiers: 1 Alt, 2 Ctrl, 4 Meta, 8 held
// down); returns what moz_web_key says of it. A key the program takes ends
// its wait.
export function sendKey(page, key, code, modifiers) {
  if (!page.running) return 0;
  page.keyTaken = true;
  const text = Module._moz_web_key_text();
  Module.stringToUTF8(key || "", text, 64);
  Module.stringToUTF8(code || "", text + 64, 64);
  const r = Module._moz_web_key(modifiers);
  if (r & 4) page.clock.resume();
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
