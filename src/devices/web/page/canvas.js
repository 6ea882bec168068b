// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The canvas the program draws on. Its backing store has one pixel for
// each device pixel of the screen it covers (layout.js sizes it), and the
// page scales the game's 640 x 480 picture into it itself: each game pixel
// a block of device pixels, whole blocks where the factor is whole, blocks
// one device pixel apart in size where it is not, in the palette's colours
// only and nothing blended, so the browser shows exactly what was drawn.
// A present scales and puts only the rectangle that changed.

export const WIDTH = 640, HEIGHT = 480;

// The device-pixel edges of `n` game pixels scaled to `size` device pixels:
// edges[i] is where game pixel i starts, edges[n] the end.
export function edges(n, size) {
  const out = new Int32Array(n + 1);
  for (let i = 0; i <= n; ++i) out[i] = Math.round(i * size / n);
  return out;
}

export class Picture {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = null;
    this.frame = null;  // the last frame presented, as words over the program's memory
    // Where the picture lies in the backing store: its corner, size and the
    // edges of its columns and rows.
    this.place = { x: 0, y: 0, w: WIDTH, h: HEIGHT, xs: edges(WIDTH, WIDTH), ys: edges(HEIGHT, HEIGHT) };
    this.scaled = null;  // the picture at its size (ImageData), kept for the rectangles of later presents
  }

  // Desynchronized: a present goes to the screen without the page's whole
  // frame being composited again, which measured here costs the browser
  // half of a fall step's processor time.
  open() {
    if (!this.context) this.context = this.canvas.getContext("2d", { alpha: false, desynchronized: true });
    return this.context !== null;
  }

  // A backing store of `storeW` x `storeH` and the picture `w` x `h` at
  // (x, y) in it: the whole drawn again, black around the picture.
  setPlace(storeW, storeH, x, y, w, h) {
    const canvas = this.canvas, p = this.place;
    const resized = canvas.width !== storeW || canvas.height !== storeH;
    if (!resized && p.x === x && p.y === y && p.w === w && p.h === h) return;
    if (resized) {
      canvas.width = storeW;  // clears it
      canvas.height = storeH;
    }
    this.place = { x, y, w, h, xs: edges(WIDTH, w), ys: edges(HEIGHT, h) };
    this.scaled = null;
    this.repaint();
  }

  // Puts columns left..right-1 of rows top..bottom-1 of the frame on the
  // canvas. `rgba` is a view of the program's memory, not a copy.
  present(rgba, left, top, right, bottom) {
    const f = this.frame;
    if (!f || f.buffer !== rgba.buffer || f.byteOffset !== rgba.byteOffset) {  // first, or memory grew
      this.frame = new Uint32Array(rgba.buffer, rgba.byteOffset, WIDTH * HEIGHT);
    }
    this.put(left, top, right, bottom);
  }

  put(left, top, right, bottom) {
    const p = this.place;
    if (!this.context || !this.frame || p.w < 1 || p.h < 1) return;
    if (!this.scaled) {
      this.scaled = new ImageData(p.w, p.h);
      left = top = 0;
      right = WIDTH;
      bottom = HEIGHT;
    }
    this.scale(left, top, right, bottom);
    const x = p.xs[left], y = p.ys[top];
    this.context.putImageData(this.scaled, p.x, p.y, x, y, p.xs[right] - x, p.ys[bottom] - y);
  }

  // Scales the frame's rectangle into `scaled`: each game pixel's row of
  // its block once, then that row copied to the block's other rows.
  scale(left, top, right, bottom) {
    const { w, xs, ys } = this.place;
    const src = this.frame;
    const dst = new Uint32Array(this.scaled.data.buffer);
    const x0 = xs[left], x1 = xs[right];
    for (let j = top; j < bottom; ++j) {
      const y0 = ys[j], y1 = ys[j + 1];
      if (y0 === y1) continue;
      const row = y0 * w;
      for (let i = left, s = j * WIDTH + left; i < right; ++i, ++s) {
        const c = src[s];
        for (let d = row + xs[i], end = row + xs[i + 1]; d < end; ++d) dst[d] = c;
      }
      for (let y = y0 + 1; y < y1; ++y) dst.copyWithin(y * w + x0, row + x0, row + x1);
    }
  }

  // The whole canvas again: black, and the picture where a frame was
  // presented.
  repaint() {
    if (!this.context) return;
    this.context.fillStyle = "#000";
    this.context.fillRect(0, 0, this.canvas.width, this.canvas.height);
    this.scaled = null;
    this.put(0, 0, WIDTH, HEIGHT);
  }

  // The black text screen, once the program has ended (its window is gone).
  clear() {
    this.frame = null;
    this.scaled = null;
    if (this.context) this.repaint();
  }
}
