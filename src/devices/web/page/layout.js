// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Where the picture goes: the room #screen leaves it (the rest of the page
// is laid out by page.css), the picture's size and place in it at whole
// device pixels, and a new layout whenever the room or the pixel ratio
// changes.

import { WIDTH, HEIGHT } from "./canvas.js";

export class Layout {
  constructor(screen, canvas) {
    this.screen = screen;
    this.canvas = canvas;
    this.ratioQuery = null;
  }

  // Lays the page out again at every change of the room's size, the
  // window's, the screen's orientation or full screen.
  watch() {
    const again = () => this.layout();
    new ResizeObserver(again).observe(this.screen);
    window.addEventListener("resize", again);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", again);
    if (window.screen.orientation) window.screen.orientation.addEventListener("change", again);
    document.addEventListener("fullscreenchange", again);
  }

  // The picture in the room #screen leaves it, at whole device pixels:
  // where twice the picture fits, by the largest whole factor of device
  // pixels, centred on black; where it does not, filling the room (each
  // pixel then one or two device pixels wide, nearest-neighbour).
  layout() {
    const canvas = this.canvas;
    const ratio = window.devicePixelRatio || 1;
    const r = this.screen.getBoundingClientRect();
    const x0 = Math.ceil(r.left * ratio - 0.01), y0 = Math.ceil(r.top * ratio - 0.01);
    const roomW = Math.max(1, Math.floor(r.right * ratio + 0.01) - x0);
    const roomH = Math.max(1, Math.floor(r.bottom * ratio + 0.01) - y0);
    const fit = Math.min(roomW / WIDTH, roomH / HEIGHT);
    let w, h;
    if (fit >= 2) {
      w = WIDTH * Math.floor(fit);
      h = HEIGHT * Math.floor(fit);
    } else {
      w = Math.max(1, Math.min(roomW, Math.round(roomH * WIDTH / HEIGHT)));
      h = Math.max(1, Math.min(roomH, Math.round(w * HEIGHT / WIDTH)));
    }
    const left = x0 + Math.floor((roomW - w) / 2), top = y0 + Math.floor((roomH - h) / 2);
    canvas.style.width = w / ratio + "px";
    canvas.style.height = h / ratio + "px";
    canvas.style.left = left / ratio - r.left + "px";
    canvas.style.top = top / ratio - r.top + "px";
    canvas.style.visibility = "visible";
    this.watchRatio(ratio);
  }

  // A change of pixel ratio alone (page zoom, another monitor) gives no
  // resize: a media query on the present ratio tells of it.
  watchRatio(ratio) {
    if (this.ratioQuery && this.ratioQuery.ratio === ratio) return;
    if (this.ratioQuery) this.ratioQuery.query.removeEventListener("change", this.ratioQuery.listener);
    const query = window.matchMedia(`(resolution: ${ratio}dppx)`);
    const listener = () => this.layout();
    query.addEventListener("change", listener);
    this.ratioQuery = { ratio, query, listener };
  }
}
