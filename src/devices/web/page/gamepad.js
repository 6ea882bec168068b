// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// A gamepad, through the browser's Gamepad API in its standard mapping: the
// d-pad and the left stick are the arrows, A (button 0) turns, Start (9) is
// Enter and Select or Back (8) is Q. Held, the directions repeat as the
// keys do. The pads are read once a frame only while one is connected, so
// without one nothing runs; a hidden page lets go of every held key, and a
// control still held when the page comes back counts again only once it
// is let go and pressed anew.
//
// A browser polls the system's pads itself, many times a second, while a
// page listens for one being connected (Chromium does), and for good once
// the page has asked for the pads. So the page asks for none until a pad
// has been connected, and listens for one only while a player may be
// about to use one: from the page's start, and again whenever its window
// or tab comes back or the mouse clicks on it, until the next key of the
// keyboard or touch of the screen (whoever types or taps has no pad in
// hand). Once a pad has been seen, the page listens for good.

const STICK = 0.5;  // how far the stick leans before it counts

// Each control: its key, whether it repeats, and whether a pad presses it.
const pressed = (pad, i) => !!(pad.buttons[i] && pad.buttons[i].pressed);
const axis = (pad, i) => pad.axes[i] || 0;
const CONTROLS = [
  { key: "ArrowUp", repeat: true, on: (p) => pressed(p, 12) || axis(p, 1) < -STICK },
  { key: "ArrowDown", repeat: true, on: (p) => pressed(p, 13) || axis(p, 1) > STICK },
  { key: "ArrowLeft", repeat: true, on: (p) => pressed(p, 14) || axis(p, 0) < -STICK },
  { key: "ArrowRight", repeat: true, on: (p) => pressed(p, 15) || axis(p, 0) > STICK },
  { key: " ", code: "Space", repeat: false, on: (p) => pressed(p, 0) },
  { key: "Enter", repeat: false, on: (p) => pressed(p, 9) },
  { key: "q", code: "KeyQ", repeat: false, on: (p) => pressed(p, 8) },
];

export function watchGamepads(held) {
  let frame = 0;
  let known = false;       // a pad has been connected: the page listens for good
  let listening = false;   // for a pad being connected
  const down = new Set();  // the controls pressed at the last look

  const pads = () => [...(navigator.getGamepads ? navigator.getGamepads() : [])]
    .filter((p) => p && p.connected !== false && p.mapping === "standard");

  const look = () => {
    frame = 0;
    const now = pads();
    for (const c of CONTROLS) {
      const on = now.some(c.on);
      if (on && !down.has(c)) {
        down.add(c);
        held.press(c, c.key, c.code || c.key, c.repeat);
      } else if (!on && down.has(c)) {
        down.delete(c);
        held.release(c);
      }
    }
    if (now.length > 0) frame = requestAnimationFrame(look);
  };
  const gone = () => {
    if (pads().length > 0) return;
    cancelAnimationFrame(frame);
    frame = 0;
    for (const c of down) held.release(c);
    down.clear();
  };
  const connected = () => {
    if (!known) window.addEventListener("gamepaddisconnected", gone);
    known = true;
    if (!frame) frame = requestAnimationFrame(look);
  };
  const listen = (on) => {
    if (known || on === listening) return;
    listening = on;
    if (on) window.addEventListener("gamepadconnected", connected);
    else window.removeEventListener("gamepadconnected", connected);
  };

  listen(true);
  window.addEventListener("keydown", () => listen(false), true);
  window.addEventListener("pointerdown", (e) => listen(e.pointerType === "mouse"), true);
  window.addEventListener("focus", () => listen(true));
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden) {
      listen(true);
      return;
    }
    for (const c of down) held.release(c);
  });
}
