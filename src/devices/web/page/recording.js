// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Recordings on the page, in the desktop's format byte for byte: every
// session is recorded (the program's entry does it), "Save recording" keeps
// the session so far as a file and "Copy link" puts it in a link, both
// offered from a game's score box on and once the program has ended; "Open
// recording", a recording dropped onto the page, and a link ending in #r=
// show one at its own pace, as the desktop's --play does. What cannot be
// shown is said in one line, and the page goes back to the title.

import { download, readAll, stampedName } from "./picture.js";

// The most the desktop's tools read of a recording; the program says what
// is wrong with a longer one.
const MAX_BYTES = 64 * 1024 * 1024;
const LINK = "#r=";

// --- links: the recording gzip-compressed, in base64url ----------------------------
export function toBase64url(bytes) {
  let s = "";
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

// The bytes of base64url text (padding optional); null when it is none.
export function fromBase64url(text) {
  if (!/^[A-Za-z0-9_-]*={0,2}$/.test(text) || text.replace(/=+$/, "").length % 4 === 1) return null;
  const s = atob(text.replace(/=+$/, "").replace(/-/g, "+").replace(/_/g, "/"));
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) out[i] = s.charCodeAt(i);
  return out;
}

export function gzip(bytes) {
  return readAll(new Blob([bytes]).stream().pipeThrough(new CompressionStream("gzip")));
}

// The unpacked bytes of gzip data, at most `max` + 1 of them (more would
// be refused anyway); throws when the data is not whole gzip.
export async function gunzip(bytes, max) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip")).getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    size += value.length;
    if (size > max) {
      reader.cancel().catch(() => {});
      break;
    }
  }
  const out = new Uint8Array(Math.min(size, max + 1));
  let at = 0;
  for (const p of parts) {
    const n = Math.min(p.length, out.length - at);
    out.set(p.subarray(0, n), at);
    at += n;
  }
  return out;
}

// The recording a link's #r= part holds, or what is wrong with it.
export async function fromLink(hash) {
  const packed = fromBase64url(hash.slice(LINK.length));
  if (packed === null) return { error: "its text is not base64url" };
  try {
    return { bytes: await gunzip(packed, MAX_BYTES) };
  } catch (_) {
    return { error: "its recording is not whole gzip data" };
  }
}

// The page's address with `bytes` as its recording.
export async function linkTo(bytes) {
  return location.href.split("#")[0] + LINK + toBase64url(await gzip(bytes));
}

// --- the page's controls -----------------------------------------------------------
export class Recordings {
  // `program`: start(show), stopThen(then), showLine(text, isError).
  // `el`: the "Save recording" and "Copy link" buttons, and the file input.
  constructor(program, el) {
    this.program = program;
    this.el = el;
    this.gamePlayed = false;  // a game has been under way in this session
    this.ready = false;       // the program is loaded (first() came)
    this.early = null;        // a recording to show that came before it was
    el.save.addEventListener("click", () => this.save());
    el.link.addEventListener("click", () => this.copyLink());
    el.open.addEventListener("change", () => {
      const file = el.open.files[0];
      el.open.value = "";
      if (file) this.showFile(file);
    });
    document.addEventListener("dragover", (e) => {
      if (e.dataTransfer && [...e.dataTransfer.types].includes("Files")) e.preventDefault();
    });
    document.addEventListener("drop", (e) => {
      const file = e.dataTransfer && e.dataTransfer.files[0];
      if (!file) return;
      e.preventDefault();
      this.showFile(file);
    });
    window.addEventListener("hashchange", () => {
      if (location.hash.startsWith(LINK)) this.showLink();
    });
  }

  // The first start of the program, once it is loaded: the recording
  // dropped or chosen meanwhile, else the link's, else the title.
  first() {
    this.ready = true;
    if (this.early) this.show(this.early.name, this.early.bytes);
    else if (location.hash.startsWith(LINK)) this.showLink();
    else this.program.start();
    this.early = null;
  }

  // "Save recording" and "Copy link" show from a game's score box on and
  // once a session has ended; a new game or a showing puts them away.
  offer(shown) {
    if (this.el.save.hidden !== shown) return;  // as it is: the page is not touched at every wait
    this.el.save.hidden = !shown;
    this.el.link.hidden = !shown;
  }

  // At every wait of the program: whether a game is under way. The first
  // wait for a key after one is its score box.
  waited(playing, showing) {
    if (showing) return;
    if (playing) this.gamePlayed = true;
    this.offer(this.gamePlayed && !playing);
  }

  started(showing) {
    this.gamePlayed = false;
    this.offer(false);
    if (showing) this.program.showLine("Showing a recording: Escape or a tap on the picture ends it.", false);
  }

  ended(showing) {
    this.offer(!showing);
  }

  // The session so far, as the program's entry has recorded it.
  recording() {
    Module.mozTaken = null;
    Module._moz_web_recording();
    const bytes = Module.mozTaken;
    Module.mozTaken = null;
    return bytes;
  }

  save() {
    download(new Blob([this.recording()], { type: "application/octet-stream" }), stampedName(".rec"));
  }

  async copyLink() {
    const link = await linkTo(this.recording());
    try {
      await navigator.clipboard.writeText(link);
      this.program.showLine(`The link is copied (${link.length} characters).`, false);
    } catch (error) {
      this.program.showLine(`The link cannot be copied: ${error.message}`, true);
    }
  }

  show(name, bytes) {
    if (this.ready) this.program.stopThen(() => this.program.start({ name, bytes }));
    else this.early = { name, bytes };
  }

  async showFile(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.slice(0, MAX_BYTES + 1).arrayBuffer());
    } catch (error) {
      this.refuse(file.name, error.message);
      return;
    }
    this.show(file.name, bytes);
  }

  async showLink() {
    const got = await fromLink(location.hash);
    if (got.error) this.refuse("the link", got.error);
    else this.show("the link", got.bytes);
  }

  // Said as the program says what it cannot play; then the title.
  refuse(name, why) {
    if (!this.ready) {
      this.program.showLine(`mozaikon: cannot play ${name}: ${why}`, true);
      return;
    }
    this.program.stopThen(() => {
      this.program.showLine(`mozaikon: cannot play ${name}: ${why}`, true);
      this.program.start();
    });
  }
}
