// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The web page's half of the display device (the C++ half is
// device_web.cpp), put together: the page object the program calls
// (Module.mozPage: open, present, wait, micros, console), the page's
// elements and events, and the program's files on their way. Runs once the
// page is parsed (a module script), and loads mozaikon.js itself, which
// finds its Module here. Each part has a module of its own: canvas.js,
// layout.js, clock.js, keys.js (and the pause), touch.js (and held keys),
// program.js, load.js, and for what the page adds around the game
// gamepad.js, picture.js and recording.js.

import { Picture } from "./canvas.js";
import { Clock } from "./clock.js";
import { onPress, Pause, sendKey, toggleFullscreen, watchKeys } from "./keys.js";
import { Layout } from "./layout.js";
import { keepOffline, load } from "./load.js";
import { watchGamepads } from "./gamepad.js";
import { savePicture } from "./picture.js";
import { Program } from "./program.js";
import { Recordings } from "./recording.js";
import { HeldKeys, watchTouch } from "./touch.js";

const byId = (id) => document.getElementById(id);
const canvas = byId("canvas");
const picture = new Picture(canvas);

const page = {
  running: false,   // the program runs
  playing: false,   // a game is under way
  showing: false,   // the program shows a recording
  gameOver: null,   // called when the game under way ends (a new build waits for it)
  picture,
  layout: new Layout(byId("screen"), picture),  // and its addControl, for more of the page's controls

  // What the program calls (device_web.cpp).
  open() { return this.picture.open(); },
  present(rgba, left, top, right, bottom) { this.picture.present(rgba, left, top, right, bottom); },
  wait(deadlineUs) { return this.clock.wait(deadlineUs); },
  micros() { return this.clock.micros(); },
  console(text, isError) { this.program.console(text, isError); },

  sendKey(key, code, modifiers) { return sendKey(this, key, code, modifiers); },
  savePicture() { savePicture().catch((error) => console.error(error)); },
};
page.program = new Program(page, {
  canvas, consoleBox: byId("console"), status: byId("status"), ending: byId("ending"),
  endingText: byId("ending-text"), again: byId("again"),
});
page.clock = new Clock((playing) => {
  page.program.setPlaying(playing);
  page.recordings.waited(playing, page.showing);
});
page.pause = new Pause(page.clock, canvas, byId("pause"));
page.recordings = new Recordings(page.program, {
  save: byId("save-recording"), link: byId("copy-link"), open: byId("open-file"),
});

// Keys held on the page's own controls (touch buttons, a gamepad).
const held = new HeldKeys((key, code, repeat) => page.sendKey(key, code, repeat ? 8 : 0));
watchKeys(page);
watchTouch(page, canvas, document.querySelectorAll(".pad button[data-key]"), held);
watchGamepads(held);
onPress(byId("picture"), () => {
  if (page.running) page.savePicture();
  canvas.focus({ preventScroll: true });
}, "pointerup");
byId("fullscreen").addEventListener("click", () => {
  toggleFullscreen();
  canvas.focus({ preventScroll: true });
});
for (const id of ["pause", "picture"]) byId(id).tabIndex = -1;
document.addEventListener("visibilitychange", () => page.clock.setHidden(document.hidden));
// A canvas that the browser dropped and gave back blank gets the whole
// frame again.
canvas.addEventListener("contextrestored", () => page.running && page.picture.repaint());
if (document.hidden) page.clock.setHidden(true);
// The canvas in its place (it shows only from then on, so nothing shifts).
page.layout.watch();
page.layout.layout();
canvas.focus({ preventScroll: true });

window.Module = {
  mozPage: page,
  print: (line) => page.program.showLine(line, false),
  printErr: (line) => page.program.showLine(line, true),
  onRuntimeInitialized: () => page.recordings.first(),
  onAbort: (what) => page.program.crashed(what),
};
load((text, reload) => page.program.cannotStart(text, reload));
keepOffline(page);
