// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The web page's half of the display device (the C++ half is
// device_web.cpp): the canvas and its scaling, the key events and the touch
// buttons, the clock that stands still while the page is hidden, the waits
// the program blocks in, the console lines, full screen, loading the
// program's files (each failure said in words), the offline cache, and the
// program's start, end and restart. Runs in the page's head, and loads
// mozaikon.js itself, which finds its Module here.
"use strict";

(function () {
  const WIDTH = 640, HEIGHT = 480;
  const CONSOLE_LINES = 4;  // the last lines shown under the canvas
  const SLOW_TIMER_MS = 4;  // a timer later than this counts as this late
  // A held button repeats as a PC keyboard repeats a held key: after half a
  // second, then thirty times a second.
  const REPEAT_DELAY_MS = 500, REPEAT_MS = 33;
  // What a tap on the picture sends where any key goes on: Escape, which the
  // menus and the game leave alone.
  const ANY_KEY = { key: "Escape", code: "Escape" };
  const coarse = window.matchMedia("(pointer: coarse)");
  if (coarse.matches) document.documentElement.classList.add("touch");


  // The page's elements, found once the page is parsed.
  let canvas, screen, consoleBox, status, ending, endingText, again, fullscreen, pads;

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

    // The picture in the room #screen leaves it, at whole device pixels:
    // where twice the picture fits, by the largest whole factor of device
    // pixels, centred on black; where it does not, filling the room (each
    // pixel then one or two device pixels wide, nearest-neighbour).
    layout() {
      const ratio = window.devicePixelRatio || 1;
      const r = screen.getBoundingClientRect();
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
    },

    // A change of pixel ratio alone (page zoom, another monitor) gives no
    // resize: a media query on the present ratio tells of it.
    ratioQuery: null,
    watchRatio(ratio) {
      if (this.ratioQuery && this.ratioQuery.ratio === ratio) return;
      if (this.ratioQuery) this.ratioQuery.query.removeEventListener("change", this.ratioQuery.listener);
      const query = window.matchMedia(`(resolution: ${ratio}dppx)`);
      const listener = () => this.layout();
      query.addEventListener("change", listener);
      this.ratioQuery = { ratio, query, listener };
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
      this.setPlaying(deadlineUs >= 0);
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
      const r = this.sendKey(e.key, e.code, (e.altKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.metaKey ? 4 : 0) | (e.repeat ? 8 : 0));
      if (r & 1) e.preventDefault();
      if (r & 2) this.toggleFullscreen();
    },

    // Hands the program a key-down as the keyboard would (modifiers: 1 Alt,
    // 2 Ctrl, 4 Meta, 8 held down); returns what moz_web_key says of it.
    keyTaken: false,  // whether the player has given the program a key yet
    sendKey(key, code, modifiers) {
      if (!this.running) return 0;
      this.keyTaken = true;
      const text = Module._moz_web_key_text();
      Module.stringToUTF8(key || "", text, 64);
      Module.stringToUTF8(code || "", text + 64, 64);
      const r = Module._moz_web_key(modifiers);
      if (r & 4) this.resume();
      return r;
    },

    // --- touch -------------------------------------------------------------------------
    // A button is pressed by one pointer (a finger) and sends its key at
    // once, then repeats while held, whatever other fingers do meanwhile.
    press(button, e) {
      e.preventDefault();
      this.showPads();
      if (button.held) return;
      try {
        button.setPointerCapture(e.pointerId);
      } catch (_) {
        // a pointer that is gone already: the press stands until its up
      }
      const held = { pointer: e.pointerId, timer: 0 };
      button.held = held;
      button.classList.add("held");
      const send = (repeat) => this.sendKey(button.dataset.key, button.dataset.code || button.dataset.key, repeat ? 8 : 0);
      const again = (ms) => {
        held.timer = setTimeout(() => {
          send(true);
          again(REPEAT_MS);
        }, ms);
      };
      send(false);
      again(REPEAT_DELAY_MS);
    },

    release(button, e) {
      const held = button.held;
      if (!held || (e && e.pointerId !== held.pointer)) return;
      clearTimeout(held.timer);
      button.held = null;
      button.classList.remove("held");
    },

    showPads() {
      if (document.documentElement.classList.contains("touch")) return;
      document.documentElement.classList.add("touch");
      this.layout();
    },

    // A tap on the picture goes on from the title, help and credits pages
    // and the score box; in a game under way it does nothing.
    onCanvasPointer(e) {
      canvas.focus({ preventScroll: true });
      if (e.pointerType === "mouse") return;
      e.preventDefault();
      this.showPads();
      if (!this.playing) this.sendKey(ANY_KEY.key, ANY_KEY.code, 0);
    },

    // A game under way (the program waits on the clock, as only the play
    // loop does) asks before the page is left; menus and pages do not.
    playing: false,
    setPlaying(playing) {
      if (playing === this.playing) return;
      this.playing = playing;
      if (playing) window.addEventListener("beforeunload", onBeforeUnload);
      else window.removeEventListener("beforeunload", onBeforeUnload);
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
      this.setPlaying(false);
      this.clear();
      endingText.textContent = code === 0 ? "The game has ended." : `The game has ended with exit code ${code}.`;
      again.textContent = "Play again";
      again.onclick = () => this.start();
      this.showEnding();
    },

    // A fault of the program itself: the page cannot run it again.
    crashed(error) {
      this.running = false;
      this.setPlaying(false);
      this.clear();
      console.error(error);
      endingText.textContent = "The game stopped with an error.";
      again.textContent = "Reload";
      again.onclick = () => location.reload();
      this.showEnding();
    },

    // The page cannot start the program: says why, in words, and offers
    // "Reload" where loading again may help.
    cannotStart(text, reload = true) {
      if (this.stopped) return;
      this.stopped = true;
      status.hidden = true;
      endingText.textContent = text;
      again.hidden = !reload;
      again.textContent = "Reload";
      again.onclick = () => location.reload();
      this.showEnding();
    },

    showEnding() {
      ending.hidden = false;
      again.focus({ preventScroll: true });
    },

    // --- the program's files -----------------------------------------------------------
    // The page fetches mozaikon.data and mozaikon.wasm itself, so that a
    // file that cannot be had is named with its status, and loads
    // mozaikon.js once the data is in.
    stopped: false,

    fetchFile(name) {
      return fetch(name).then((response) => {
        if (!response.ok) throw new Error(`cannot load ${name}: ${response.status}`);
        return response;
      }, () => {
        throw new Error(`cannot load ${name}: the server cannot be reached`);
      });
    },

    load() {
      if (typeof WebAssembly !== "object") {
        this.cannotStart("Mozaikon needs WebAssembly, which this browser does not have or has turned off.", false);
        return;
      }
      const fail = (error) => this.cannotStart(error.message);
      const wasm = this.fetchFile("mozaikon.wasm");
      wasm.catch(fail);
      Module.instantiateWasm = (imports, receive) => {
        wasm.then((response) => WebAssembly.instantiateStreaming(response.clone(), imports).catch((error) => {
          // Served with another type than application/wasm: compiled from its
          // bytes instead, said in the browser's console only.
          console.warn(`mozaikon.wasm: ${error.message}; compiling it from its bytes`);
          return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
        })).then((result) => receive(result.instance, result.module), (error) => {
          if (!this.stopped) console.error(error);
          this.cannotStart(error.message.startsWith("cannot load") ? error.message : `cannot load mozaikon.wasm: ${error.message}`);
        });
        return {};
      };
      this.fetchFile("mozaikon.data").then((response) => response.arrayBuffer()).then((data) => {
        Module.getPreloadedPackage = () => data;
        const script = document.createElement("script");
        script.src = "mozaikon.js";
        script.onerror = () => this.fetchFile("mozaikon.js").then(
          () => this.cannotStart("cannot load mozaikon.js"), fail);
        document.body.append(script);
      }).catch(fail);
    },
  };

  function onBeforeUnload(e) {
    e.preventDefault();
    e.returnValue = "";
  }

  page.wakeChannel.port1.onmessage = () => page.arm();
  // Once the page is parsed: the elements, the events, the canvas in its
  // place (it shows only from then on, so nothing shifts), and the
  // program's files on their way.
  window.addEventListener("DOMContentLoaded", () => {
    canvas = document.getElementById("canvas");
    screen = document.getElementById("screen");
    consoleBox = document.getElementById("console");
    status = document.getElementById("status");
    ending = document.getElementById("ending");
    endingText = document.getElementById("ending-text");
    again = document.getElementById("again");
    fullscreen = document.getElementById("fullscreen");
    pads = document.querySelectorAll(".pad button");

    window.addEventListener("keydown", (e) => page.onKeyDown(e), true);
    document.addEventListener("visibilitychange", () => page.onVisibility());
    new ResizeObserver(() => page.layout()).observe(screen);
    window.addEventListener("resize", () => page.layout());
    if (window.visualViewport) window.visualViewport.addEventListener("resize", () => page.layout());
    if (window.screen.orientation) window.screen.orientation.addEventListener("change", () => page.layout());
    coarse.addEventListener("change", () => coarse.matches && page.showPads());
    document.addEventListener("fullscreenchange", () => page.layout());
    canvas.addEventListener("contextrestored", () => page.repaint());
    canvas.addEventListener("pointerdown", (e) => page.onCanvasPointer(e));
    for (const button of pads) {
      button.tabIndex = -1;
      button.addEventListener("pointerdown", (e) => page.press(button, e));
      for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) {
        button.addEventListener(type, (e) => page.release(button, e));
      }
      // Pressed without a pointer (the keyboard, a screen reader): one key.
      button.addEventListener("click", (e) => {
        if (e.detail === 0) page.sendKey(button.dataset.key, button.dataset.code || button.dataset.key, 0);
      });
    }
    // No long-press menu on the buttons, nor on the picture once touched.
    document.addEventListener("contextmenu", (e) => {
      const touch = document.documentElement.classList.contains("touch");
      if (e.target.closest(".pad") || (e.target === canvas && touch)) e.preventDefault();
    });
    window.addEventListener("pointerdown", (e) => {
      if (e.pointerType === "touch") page.showPads();
    }, true);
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
    page.load();
  });

  // The offline copy: the service worker keeps every file of this build.
  // A new build's worker takes over during the visit that finds it: before
  // the player's first key the page loads again to run it, after that it
  // runs from the next visit.
  if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
    let controlled = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (controlled && !page.keyTaken) location.reload();
      controlled = true;
    });
    window.addEventListener("load", () => navigator.serviceWorker.register("sw.js").catch((error) => {
      console.warn(`Mozaikon plays only online here: ${error.message}`);
    }));
  }
})();
