// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Where the picture goes, and the page's controls. page.css lays out the
// buttons and leaves the picture the room #screen; the picture takes its
// size in it by the room rule (pictureSize), and the canvas holds it at
// whole device pixels, its backing store one pixel a device pixel (the
// browser's own measure of it where it has one). A new layout follows every
// change of the room, the window, the screen's orientation, full screen
// and the pixel ratio. Where the buttons do not fit the screen, the picture
// gives way to them.

import { WIDTH, HEIGHT } from "./canvas.js";

// The picture's size in a room of `roomW` x `roomH` device pixels: a whole
// factor of device pixels a game pixel on a screen of one device pixel a
// CSS pixel (where uneven pixels show) or where the whole factor loses
// under a tenth of the picture's area, and all the room otherwise (at the
// picture's proportions).
export function pictureSize(roomW, roomH, ratio) {
  const fit = Math.min(roomW / WIDTH, roomH / HEIGHT);
  const whole = Math.floor(fit);
  if (whole >= 1 && (ratio === 1 || (whole / fit) ** 2 >= 0.9)) return [WIDTH * whole, HEIGHT * whole];
  const w = Math.max(1, Math.min(roomW, Math.round(fit * WIDTH)));
  return [w, Math.max(1, Math.min(roomH, Math.round(w * HEIGHT / WIDTH)))];
}

// The touch layouts layout() chooses from: the buttons under the picture
// or on its sides, at their size or at their least.
const MODES = ["", "short", "side", "side short"];
// Everything the player can press, besides the picture.
const CONTROLS = ".pad button, #bar button, #bar label";

export class Layout {
  constructor(screen, picture) {
    this.screen = screen;
    this.picture = picture;
    this.canvas = picture.canvas;
    this.ratioQuery = null;
    this.measured = null;  // the browser's device-pixel size of the canvas, and the CSS size and ratio it was for
    this.groups = [...document.querySelectorAll("#bar .controls")];
  }

  // Adds a control (a button, or a label holding an input) to the page's
  // bar, in the group of fewer controls, or the one named (its id).
  addControl(element, group) {
    const into = this.groups.find((g) => g.id === group) ||
      this.groups.reduce((a, b) => (b.childElementCount < a.childElementCount ? b : a));
    into.append(element);
    this.layout();
    return element;
  }

  // Lays the page out again at every change of the room's size, the
  // window's, the screen's orientation or full screen, and places the
  // picture again when the browser measures the canvas anew.
  watch() {
    const again = () => this.layout();
    new ResizeObserver(again).observe(this.screen);
    window.addEventListener("resize", again);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", again);
    if (window.screen.orientation) window.screen.orientation.addEventListener("change", again);
    document.addEventListener("fullscreenchange", again);
    const measure = new ResizeObserver((entries) => {
      const e = entries[entries.length - 1];
      if (!e.devicePixelContentBoxSize) return;
      const size = e.devicePixelContentBoxSize[0];
      this.measured = { w: size.inlineSize, h: size.blockSize, css: this.cssSize(), ratio: window.devicePixelRatio };
      this.place();
    });
    try {
      measure.observe(this.canvas, { box: "device-pixel-content-box" });
    } catch (_) {
      // a browser without that box: the page's own measure stands
    }
  }

  cssSize() {
    return `${this.canvas.style.width} ${this.canvas.style.height}`;
  }

  // On a touch screen the buttons go under the picture or beside it, at
  // their size or at their least (MODES), whichever leaves the largest
  // picture with every control on the screen.
  layout() {
    const root = document.documentElement;
    if (root.classList.contains("touch")) {
      let best = null;
      for (const mode of MODES) {
        this.setMode(mode);
        const area = this.cover();
        const fits = !this.offScreen();
        if (!best || (fits && (!best.fits || area > best.area))) best = { mode, area, fits };
      }
      this.setMode(best.mode);
    }
    this.cover();
    this.place();
    this.watchRatio(window.devicePixelRatio || 1);
  }

  setMode(mode) {
    const classes = document.documentElement.classList;
    for (const name of ["side", "short"]) classes.toggle(name, mode.includes(name));
  }

  // The canvas in the room at whole device pixels, the picture's size by
  // the room rule, black around it. A browser scales a canvas whose place
  // or size is not whole CSS pixels as well (a row or a column lost in the
  // middle), so the canvas's edges lie where both are whole: on a multiple
  // of `step` device pixels (2 at ratio 2, 3 at 1.5 and 3, 5 at 1.25), the
  // picture centred in it. Returns the picture's area.
  cover() {
    const ratio = window.devicePixelRatio || 1;
    let step = 1;
    while (step < 64 && Math.abs(step / ratio - Math.round(step / ratio)) > 1e-3) ++step;
    if (step === 64) step = 1;  // no such multiple: the nearest device pixel
    const r = this.screen.getBoundingClientRect();
    const inward = (v, up) => (up ? Math.ceil(v * ratio / step - 1e-3) : Math.floor(v * ratio / step + 1e-3)) * step;
    const x0 = inward(r.left, true), y0 = inward(r.top, true);
    const roomW = Math.max(step, inward(r.right, false) - x0);
    const roomH = Math.max(step, inward(r.bottom, false) - y0);
    const [w, h] = pictureSize(roomW, roomH, ratio);
    const cw = Math.min(roomW, Math.ceil(w / step) * step), ch = Math.min(roomH, Math.ceil(h / step) * step);
    const cx = x0 + Math.floor((roomW - cw) / 2 / step) * step, cy = y0 + Math.floor((roomH - ch) / 2 / step) * step;
    const style = this.canvas.style;
    style.width = cw / ratio + "px";
    style.height = ch / ratio + "px";
    style.left = cx / ratio - r.left + "px";
    style.top = cy / ratio - r.top + "px";
    style.visibility = "visible";
    this.room = { w: cw, h: ch, pw: w, ph: h, ratio };
    return w * h;
  }

  // The backing store at the canvas's device-pixel size, the picture
  // centred in it.
  place() {
    const { w: cw, h: ch, ratio } = this.room;
    // The browser's measure where it is for this size and ratio (it rounds
    // the canvas's edges itself, at most a pixel from the page's own).
    const m = this.measured;
    const browsers = m && m.ratio === ratio && m.css === this.cssSize() && Math.abs(m.w - cw) <= 1 &&
      Math.abs(m.h - ch) <= 1;
    const [storeW, storeH] = browsers ? [m.w, m.h] : [cw, ch];
    const w = Math.min(storeW, this.room.pw), h = Math.min(storeH, this.room.ph);
    this.picture.setPlace(storeW, storeH, Math.floor((storeW - w) / 2), Math.floor((storeH - h) / 2), w, h);
  }

  offScreen() {
    const width = window.innerWidth, height = window.innerHeight;
    return [...document.querySelectorAll(CONTROLS)].some((e) => {
      const r = e.getBoundingClientRect();
      return r.width > 0 && (r.left < 0 || r.top < 0 || r.right > width + 0.5 || r.bottom > height + 0.5);
    });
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
