// The web page's half of the display device (the C++ half is
// src/platform/device_web.cpp): the canvas and its scaling, the key events,
// the clock that stands still while the page is hidden, the waits the
// program blocks in, the console lines, full screen, and the program's start,
// end and restart. Loaded before mozaikon.js, which finds its Module here.
"use strict";

(function () {
  const WIDTH = 640, HEIGHT = 480;
  const CONSOLE_LINES = 4;  // the last lines shown under the canvas
  const SLOW_TIMER_MS = 4;  // a timer later than this counts as this late

  const canvas = document.getElementById("canvas");
  const screen = document.getElementById("screen");
  const bar = document.getElementById("bar");
  const consoleBox = document.getElementById("console");
  const status = document.getElementById("status");
  const ending = document.getElementById("ending");
  const endingText = document.getElementById("ending-text");
  const again = document.getElementById("again");
  const fullscreen = document.getElementById("fullscreen");

  const page = {
    context: null,
    frame: null,     // the last frame presented (ImageData over the program's memory)
    running: false,

    // --- the canvas -------------------------------------------------------------
    // Desynchronized: a present goes to the screen without the page's whole
    // frame being composited again, which measured here costs the browser
    // half of a fall step's processor time.
    open() {
      if (!this.context) this.context = canvas.getContext("2d", { alpha: false, desynchronized: true });
      return this.context !== null;
    },

    // Puts columns left..right-1 of rows top..bottom-1 of the frame on the
    // canvas. The frame is a view of the program's memory, not a copy
    // (putImageData copies it), and stays there whole for a repaint.
    present(rgba, left, top, right, bottom) {
      const f = this.frame;
      if (!f || f.data.buffer !== rgba.buffer || f.data.byteOffset !== rgba.byteOffset) {  // first, or memory grew
        this.frame = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), WIDTH, HEIGHT);
      }
      this.context.putImageData(this.frame, 0, 0, left, top, right - left, bottom - top);
    },

    // A canvas that the browser dropped and gave back blank gets the whole
    // frame again.
    repaint() {
      if (this.context && this.frame && this.running) this.context.putImageData(this.frame, 0, 0);
    },

    // The black text screen, once the program has ended (its window is gone).
    clear() {
      if (!this.context) return;
      this.context.fillStyle = "#000";
      this.context.fillRect(0, 0, WIDTH, HEIGHT);
    },

    // The largest whole factor of device pixels that fits above the bar (at
    // least 1), centred on black at whole device pixels. A window smaller
    // than the canvas scrolls.
    layout() {
      const ratio = window.devicePixelRatio || 1;
      const width = document.documentElement.clientWidth * ratio;
      const height = (window.innerHeight - bar.offsetHeight) * ratio;
      const factor = Math.max(1, Math.floor(Math.min(width / WIDTH, height / HEIGHT)));
      const w = WIDTH * factor, h = HEIGHT * factor;
      canvas.style.width = w / ratio + "px";
      canvas.style.height = h / ratio + "px";
      canvas.style.left = Math.max(0, Math.floor((width - w) / 2)) / ratio + "px";
      canvas.style.top = Math.max(0, Math.floor((height - h) / 2)) / ratio + "px";
      screen.style.width = Math.max(width, w) / ratio + "px";
      screen.style.height = Math.max(height, h) / ratio + "px";
    },

    // --- the clock and the waits ------------------------------------------------------
    hiddenTotal: 0,      // milliseconds the page spent hidden, before hiddenSince
    hiddenSince: null,   // when the page was hidden, while it is
    waiting: null,       // the program's wait: {resolve, deadline (us), timer}

    micros() {
      const now = performance.now();
      const hidden = this.hiddenSince === null ? 0 : now - this.hiddenSince;
      return (now - this.hiddenTotal - hidden) * 1000;
    },

    // The program waits until a key comes or the clock reaches the deadline
    // (none when negative); a key wait sleeps outright. A timed wait sleeps on
    // a timer aimed at the deadline less how late the browser's timers run
    // (timerLate, a running estimate), and the program goes on in a message
    // task after it: the browser stretches timers set from timers nested
    // five deep to 4 ms, and one set from a message task is nested in none.
    // A timer that fires before the time is followed by messages until it
    // comes, a fraction of a millisecond now and then.
    wait(deadlineUs) {
      return new Promise((resolve) => {
        this.waiting = { resolve, deadline: deadlineUs < 0 ? Infinity : deadlineUs, timer: 0 };
        this.arm();
      });
    },

    timerLate: 1,  // ms
    wakeChannel: new MessageChannel(),

    arm() {
      const w = this.waiting;
      if (!w) return;
      clearTimeout(w.timer);
      w.timer = 0;
      if (w.deadline === Infinity || this.hiddenSince !== null) return;  // a key, or the page's return
      const left = (w.deadline - this.micros()) / 1000;
      if (left <= 0) {
        this.resume();
      } else if (left < 1) {
        this.wakeChannel.port2.postMessage(null);  // the last moments
      } else {
        const delay = Math.max(0, Math.round(left - this.timerLate));
        const set = performance.now();
        w.timer = setTimeout(() => {
          w.timer = 0;
          const late = Math.min(SLOW_TIMER_MS, Math.max(0, performance.now() - set - delay));
          this.timerLate += (late - this.timerLate) / 8;
          this.wakeChannel.port2.postMessage(null);
        }, delay);
      }
    },

    resume() {
      const w = this.waiting;
      if (!w) return;
      clearTimeout(w.timer);
      this.waiting = null;
      w.resolve();
    },

    onVisibility() {
      const now = performance.now();
      if (document.hidden && this.hiddenSince === null) {
        this.hiddenSince = now;
        if (this.waiting) clearTimeout(this.waiting.timer);
      } else if (!document.hidden && this.hiddenSince !== null) {
        this.hiddenTotal += now - this.hiddenSince;
        this.hiddenSince = null;
        this.arm();
      }
    },

    // --- keys ------------------------------------------------------------------------
    onKeyDown(e) {
      if (!this.running || e.isComposing) return;
      const text = Module._moz_web_key_text();
      Module.stringToUTF8(e.key || "", text, 64);
      Module.stringToUTF8(e.code || "", text + 64, 64);
      const r = Module._moz_web_key((e.altKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.metaKey ? 4 : 0) | (e.repeat ? 8 : 0));
      if (r & 1) e.preventDefault();
      if (r & 2) this.toggleFullscreen();
      if (r & 4) this.resume();
    },

    toggleFullscreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(() => {});
      }
    },

    // --- the console -------------------------------------------------------------------
    partial: ["", ""],  // the unfinished line of standard output and of standard error

    console(text, isError) {
      const stream = isError ? 1 : 0;
      const lines = (this.partial[stream] + text).split("\n");
      this.partial[stream] = lines.pop();
      for (const raw of lines) this.showLine(raw.replace(/\r$/, ""), isError);
    },

    showLine(line, isError) {
      (isError ? console.error : console.log)(line);
      const div = document.createElement("div");
      div.textContent = line;
      if (isError) div.className = "error";
      consoleBox.append(div);
      while (consoleBox.childElementCount > CONSOLE_LINES) consoleBox.firstElementChild.remove();
      this.layout();
    },

    // --- the program ---------------------------------------------------------------------
    start() {
      ending.hidden = true;
      status.hidden = true;
      this.running = true;
      Module._moz_web_restart();
      canvas.focus({ preventScroll: true });
      let result;
      try {
        result = Module.ccall("main", "number", [], [], { async: true });
      } catch (error) {
        result = Promise.reject(error);
      }
      // The program's end with a code leaves it by a throw (device_web.cpp).
      result.then((code) => this.ended(code),
        (error) => (error && error.mozExitCode !== undefined ? this.ended(error.mozExitCode) : this.crashed(error)));
    },

    ended(code) {
      this.running = false;
      this.clear();
      endingText.textContent = code === 0 ? "The game has ended." : `The game has ended with exit code ${code}.`;
      again.textContent = "Play again";
      again.onclick = () => this.start();
      this.showEnding();
    },

    // A fault of the program itself: the page cannot run it again.
    crashed(error) {
      this.running = false;
      this.clear();
      console.error(error);
      endingText.textContent = "The game stopped with an error.";
      again.textContent = "Reload";
      again.onclick = () => location.reload();
      this.showEnding();
    },

    showEnding() {
      ending.hidden = false;
      this.layout();
      again.focus({ preventScroll: true });
    },
  };


  page.wakeChannel.port1.onmessage = () => page.arm();
  window.addEventListener("keydown", (e) => page.onKeyDown(e), true);
  document.addEventListener("visibilitychange", () => page.onVisibility());
  window.addEventListener("resize", () => page.layout());
  document.addEventListener("fullscreenchange", () => page.layout());
  canvas.addEventListener("contextrestored", () => page.repaint());
  canvas.addEventListener("pointerdown", () => canvas.focus({ preventScroll: true }));
  fullscreen.addEventListener("click", () => {
    page.toggleFullscreen();
    canvas.focus({ preventScroll: true });
  });
  if (document.hidden) page.hiddenSince = performance.now();
  page.layout();
  canvas.focus({ preventScroll: true });

  window.Module = {
    mozPage: page,
    print: (line) => page.showLine(line, false),
    printErr: (line) => page.showLine(line, true),
    onRuntimeInitialized: () => page.start(),
    onAbort: (what) => page.crashed(what),
  };
})();
