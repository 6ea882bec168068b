// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The program's run and what the page says of it: its start (and start
// again, or to show a recording), its stop, its end with an exit code, a
// fault of its own, a start that cannot be had (each said in words under
// the picture), its console lines, and the question before a game under way
// is left.

const CONSOLE_LINES = 4;  // the last lines shown under the canvas

function onBeforeUnload(e) {
  e.preventDefault();
  e.returnValue = "";
}

export class Program {
  constructor(page, elements) {
    this.page = page;
    this.el = elements;  // consoleBox, status, ending, endingText, again, canvas
    this.partial = ["", ""];  // the unfinished line of standard output and of standard error
    this.stopped = false;     // the page could not start the program
    this.afterEnd = null;     // what to do once the program has ended (stopThen)
  }

  // A game under way (the program waits on the clock, as only the play
  // loop does) asks before the page is left; menus and pages do not.
  setPlaying(playing) {
    if (playing === this.page.playing) return;
    this.page.playing = playing;
    if (playing) window.addEventListener("beforeunload", onBeforeUnload);
    else window.removeEventListener("beforeunload", onBeforeUnload);
    if (!playing && this.page.gameOver) this.page.gameOver();  // a new build waits for it (load.js)
  }

  console(text, isError) {
    const stream = isError ? 1 : 0;
    const lines = (this.partial[stream] + text).split("\n");
    this.partial[stream] = lines.pop();
    for (const raw of lines) this.showLine(raw.replace(/\r$/, ""), isError);
  }

  showLine(line, isError) {
    (isError ? console.error : console.log)(line);
    const div = document.createElement("div");
    div.textContent = line;
    if (isError) div.className = "error";
    const box = this.el.consoleBox;
    box.append(div);
    while (box.childElementCount > CONSOLE_LINES) box.firstElementChild.remove();
  }

  // Starts the program: a session of the game, or with `show` ({name,
  // bytes}) the showing of that recording.
  start(show = null) {
    const el = this.el;
    el.ending.hidden = true;
    el.status.hidden = true;
    this.page.running = true;
    this.page.showing = show !== null;
    this.page.pause.set(false);
    Module._moz_web_restart();
    if (show) {
      const at = Module._moz_web_show(show.bytes.length);
      Module.HEAPU8.set(show.bytes, at);
      Module.stringToUTF8(show.name, Module._moz_web_show_name(), 256);
    }
    this.page.recordings.started(this.page.showing);
    el.canvas.focus({ preventScroll: true });
    let result;
    try {
      result = Module.ccall("main", "number", [], [], { async: true });
    } catch (error) {
      result = Promise.reject(error);
    }
    // The program's end with a code leaves it by a throw (device_web.cpp).
    result.then((code) => this.ended(code),
      (error) => (error && error.mozExitCode !== undefined ? this.ended(error.mozExitCode) : this.crashed(error)));
  }

  // Ends the program at its next wait (as a closed window ends the
  // desktop's), then calls `then`; at once when it is not running.
  stopThen(then) {
    if (!this.page.running) {
      then();
      return;
    }
    this.afterEnd = then;
    Module._moz_web_stop();
    this.page.clock.resume();
  }

  // A showing ends with the exit code of the desktop's --play: 0 shown, 1
  // stopped where the recording stops being whole (its line says where; the
  // screen the session had reached stays), 2 not shown at all (its line
  // says why), when the page goes back to the title.
  ended(code) {
    const showing = this.page.showing;
    this.stop(!showing || code !== 1);
    this.page.recordings.ended(showing);
    const then = this.afterEnd;
    this.afterEnd = null;
    if (then) {
      then();
    } else if (showing && code === 2) {
      this.start();
    } else if (showing) {
      this.showEnding(code === 1 ? "The recording has been shown as far as it is whole." :
        "The recording has been shown.", "Play", () => this.start());
    } else {
      this.showEnding(code === 0 ? "The game has ended." : `The game has ended with exit code ${code}.`,
        "Play again", () => this.start());
    }
  }

  // A fault of the program itself: the page cannot run it again.
  crashed(error) {
    this.stop();
    console.error(error);
    this.showEnding("The game stopped with an error.", "Reload", () => location.reload());
  }

  stop(clear = true) {
    this.page.running = false;
    this.page.pause.set(false);
    this.setPlaying(false);
    if (clear) this.page.picture.clear();
  }

  // The page cannot start the program: says why, in words, and offers
  // "Reload" where loading again may help.
  cannotStart(text, reload = true) {
    if (this.stopped) return;
    this.stopped = true;
    this.el.status.hidden = true;
    this.el.again.hidden = !reload;
    this.showEnding(text, "Reload", () => location.reload());
  }

  showEnding(text, button, action) {
    const el = this.el;
    el.endingText.textContent = text;
    el.again.textContent = button;
    el.again.onclick = action;
    el.ending.hidden = false;
    el.again.focus({ preventScroll: true });
  }
}
