// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The page's keys around a pause (src/devices/web/page/keys.js), in node
// with a stand-in program: Pause stands the game still and Pause again ends
// it; F12 and Alt+Enter do their job and the pause goes on; any other fresh
// key ends the pause and reaches the program; a held key's repeat and a
// modifier alone change nothing.
//
//   node keys_test.mjs SOURCE_DIR

import { pathToFileURL } from "node:url";
import path from "node:path";

const { sendKey } = await import(pathToFileURL(path.join(process.argv[2], "src/devices/web/page/keys.js")));

let failed = false;
function row(what, got, want) {
  const ok = JSON.stringify(got) === JSON.stringify(want);
  console.log(`${ok ? "ok" : "FAILED"}: ${what}: ${JSON.stringify(got)}${ok ? "" : `, not ${JSON.stringify(want)}`}`);
  failed ||= !ok;
}

// What the program says of a key (moz_web_key's answer), by its name: 1 keep
// it from the browser, 2 full screen, 4 a key for the program, 8 Pause, 16 a
// picture. With modifier 16 the program only says; otherwise it takes the key.
const answers = { ArrowLeft: 5, Pause: 9, F12: 17, Enter: 5, AltEnter: 3, Shift: 0 };
let typed = "";
const taken = [];
globalThis.Module = {
  _moz_web_key_text: () => 0,
  stringToUTF8: (text, at) => { if (at === 0) typed = text; },
  _moz_web_key: (modifiers) => {
    const r = answers[typed];
    if ((modifiers & 16) === 0 && (r & 4)) taken.push(typed);
    return r;
  },
};

function fresh() {
  const page = {
    running: true,
    pictures: 0,
    resumed: 0,
    savePicture() { this.pictures++; },
    clock: { resume() { page.resumed++; } },
    pause: { paused: false, set(p) { this.paused = p; } },
  };
  taken.length = 0;
  return page;
}

const HELD = 8;
const cases = [
  // [what, keys ([name, modifiers]), paused after, keys the program took, pictures]
  ["Pause pauses", [["Pause", 0]], true, [], 0],
  ["Pause again ends the pause and goes no further", [["Pause", 0], ["Pause", 0]], false, [], 0],
  ["another key ends the pause and counts", [["Pause", 0], ["ArrowLeft", 0]], false, ["ArrowLeft"], 0],
  ["F12 during a pause: a picture, the pause goes on", [["Pause", 0], ["F12", 0]], true, [], 1],
  ["Alt+Enter during a pause: the pause goes on", [["Pause", 0], ["AltEnter", 1]], true, [], 0],
  ["a held key's repeat leaves the pause", [["Pause", 0], ["ArrowLeft", HELD]], true, [], 0],
  ["a modifier alone leaves the pause", [["Pause", 0], ["Shift", 0]], true, [], 0],
  ["a held Pause does not end it", [["Pause", 0], ["Pause", HELD]], true, [], 0],
  ["unpaused, a key reaches the program", [["ArrowLeft", 0]], false, ["ArrowLeft"], 0],
];
for (const [what, keys, paused, want, pictures] of cases) {
  const page = fresh();
  let last = 0;
  for (const [name, modifiers] of keys) last = sendKey(page, name, "", modifiers);
  row(what, [page.pause.paused, [...taken], page.pictures], [paused, want, pictures]);
  if (what.startsWith("Alt+Enter")) row("Alt+Enter during a pause still switches full screen", last & 2, 2);
}
process.exit(failed ? 1 : 0);
