// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// When the page takes up a new build (src/devices/web/page/load.js), in
// node with a stand-in service worker container, window and location: at
// once when no game was played in this visit; after a game, at the
// player's next key or tap once no game is under way (that key goes to no
// one else); never in the middle of a game. A worker left waiting is asked
// to take over.
//
//   node update_test.mjs SOURCE_DIR

import { pathToFileURL } from "node:url";
import path from "node:path";

const { keepOffline } = await import(pathToFileURL(path.join(process.argv[2], "src/devices/web/page/load.js")));

let failed = false;
function row(what, got, want) {
  const ok = got === want;
  console.log(`${ok ? "ok" : "FAILED"}: ${what}: ${got}${ok ? "" : `, not ${want}`}`);
  failed ||= !ok;
}

// A window that a key reaches as it does on the page, coming from the
// canvas: its capturing listeners first, then the others, and a listener
// that stops the event stops it for all that follow.
class PageWindow {
  constructor() {
    this.listeners = { capture: [], bubble: [] };
  }

  addEventListener(type, fn, options = {}) {
    this.listeners[options.capture ? "capture" : "bubble"].push({ type, fn, once: options.once });
  }

  dispatchEvent(event) {
    let stopped = false;
    event.stopImmediatePropagation = () => { stopped = true; };
    for (const phase of ["capture", "bubble"]) {
      for (const l of [...this.listeners[phase]]) {
        if (stopped) return;
        if (l.type !== event.type) continue;
        if (l.once) this.listeners[phase].splice(this.listeners[phase].indexOf(l), 1);
        l.fn(event);
      }
    }
  }
}

// A fresh page, controlled by an older build's worker, and a new one that
// waits; returns what the test drives.
async function visit() {
  const world = { reloads: 0, told: [], keysSeen: 0 };
  const container = new EventTarget();
  container.controller = {};
  const waiting = { postMessage: (m) => world.told.push(m) };
  const registration = Object.assign(new EventTarget(), { waiting, installing: null });
  container.register = async () => registration;
  globalThis.window = new PageWindow();
  globalThis.document = { readyState: "complete" };
  globalThis.location = { protocol: "http:", reload: () => ++world.reloads };
  Object.defineProperty(globalThis, "navigator", { value: { serviceWorker: container }, configurable: true });
  window.addEventListener("keydown", () => ++world.keysSeen);  // the game's own (keys.js)
  const page = { playing: false, gameOver: null };
  keepOffline(page);
  await new Promise((resolve) => setTimeout(resolve, 0));
  world.page = page;
  world.takeOver = () => container.dispatchEvent(new Event("controllerchange"));
  world.key = (type = "keydown") => window.dispatchEvent(new Event(type, { cancelable: true }));
  world.setPlaying = (playing) => {  // as program.js tells it
    page.playing = playing;
    if (!playing && page.gameOver) page.gameOver();
  };
  return world;
}

{
  const w = await visit();
  row("a waiting worker is asked to take over", w.told.join(), "take over");
  w.takeOver();
  row("no game played yet: the page loads again at once", w.reloads, 1);
}
{
  const w = await visit();
  w.setPlaying(true);
  w.takeOver();
  w.key();
  row("during a game: no reload, the key goes to the game", `${w.reloads} ${w.keysSeen}`, "0 1");
  w.setPlaying(false);  // the score box
  row("the game over: no reload until the player's next key", w.reloads, 0);
  w.key();
  row("the next key reloads, and reaches nothing else", `${w.reloads} ${w.keysSeen}`, "1 1");
}
{
  const w = await visit();
  w.setPlaying(true);
  w.setPlaying(false);
  w.takeOver();
  row("a game played, now at a menu: no reload at once", w.reloads, 0);
  w.key("pointerdown");
  row("a tap reloads", w.reloads, 1);
}
process.exit(failed ? 1 : 0);
