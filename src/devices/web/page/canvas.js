// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The canvas the program draws on: its 2D context, the frames the program
// presents (only the rectangle that changed is put), a repaint when the
// browser gives a dropped canvas back blank, and the black screen once the
// program has ended.

export const WIDTH = 640, HEIGHT = 480;

export class Picture {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = null;
    this.frame = null;  // the last frame presented (ImageData over the program's memory)
  }

  // Desynchronized: a present goes to the screen without the page's whole
  // frame being composited again, which measured here costs the browser
  // half of a fall step's processor time.
  open() {
    if (!this.context) this.context = this.canvas.getContext("2d", { alpha: false, desynchronized: true });
    return this.context !== null;
  }

  // Puts columns left..right-1 of rows top..bottom-1 of the frame on the
  // canvas. The frame is a view of the program's memory, not a copy
  // (putImageData copies it), and stays there whole for a repaint.
  present(rgba, left, top, right, bottom) {
    const f = this.frame;
    if (!f || f.data.buffer !== rgba.buffer || f.data.byteOffset !== rgba.byteOffset) {  // first, or memory grew
      this.frame = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), WIDTH, HEIGHT);
    }
    this.context.putImageData(this.frame, 0, 0, left, top, right - left, bottom - top);
  }

  // The whole frame again.
  repaint() {
    if (this.context && this.frame) this.context.putImageData(this.frame, 0, 0);
  }

  // The black text screen, once the program has ended (its window is gone).
  clear() {
    if (!this.context) return;
    this.context.fillStyle = "#000";
    this.context.fillRect(0, 0, WIDTH, HEIGHT);
  }
}
