// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The page's clock and the program's waits. The clock stands still while
// the page is hidden or the game paused, so that a game goes on where it was; a wait resolves
// when a key comes or the clock reaches its deadline, and sleeps outright
// meanwhile (a menu waiting for a key sets nothing running).

const SLOW_TIMER_MS = 4;  // a timer later than this counts as this late
const WAKE_MS = 1;        // a wake this close to its deadline (or closer) is at it

// A timer's delay for a wake `leftMs` from now, aimed early by how late the
// browser's timers run (`lateMs`); a millisecond at least, so that a wake
// just short of its time does not come round again at once.
export function aim(leftMs, lateMs) {
  return Math.max(1, Math.round(leftMs - lateMs));
}

// The running estimate of the timers' lateness after one fired `lateMs`
// late (capped: a slow moment is not the rule).
export function learn(estimateMs, lateMs) {
  return estimateMs + (Math.min(SLOW_TIMER_MS, Math.max(0, lateMs)) - estimateMs) / 8;
}

export class Clock {
  // `timers`: the browser's clock and timers, or a test's.
  constructor(onPlaying, timers = { now: () => performance.now(), set: (f, ms) => setTimeout(f, ms),
    clear: (t) => clearTimeout(t) }) {
    this.onPlaying = onPlaying;  // told whether a game is under way at each wait
    this.timers = timers;
    this.still = new Set();  // why the clock stands still: "hidden", "paused"
    this.hiddenTotal = 0;    // milliseconds the clock stood still, before hiddenSince
    this.hiddenSince = null; // when the clock began to stand still, while it does
    this.waiting = null;     // the program's wait: {resolve, deadline (us), timer}
    this.timerLate = 1;      // ms
    this.reached = 0;        // the last deadline a wait reached (us): the clock is never before it
    this.wakeChannel = timers.post ? null : new MessageChannel();
    if (this.wakeChannel) this.wakeChannel.port1.onmessage = () => this.arm();
  }

  micros() {
    return Math.max(this.reached, this.elapsed());
  }

  // The clock as the browser's timers run, a wake taken as its deadline
  // aside (a timer is aimed by it, so that those wakes do not add up).
  elapsed() {
    const now = this.timers.now();
    const hidden = this.hiddenSince === null ? 0 : now - this.hiddenSince;
    return (now - this.hiddenTotal - hidden) * 1000;
  }

  // The program waits until a key comes or the clock reaches the deadline
  // (none when negative); a key wait sleeps outright. A timed wait sleeps on
  // a timer aimed at the deadline less how late the browser's timers run
  // (timerLate, a running estimate), and the program goes on in a message
  // task after it: the browser stretches timers set from timers nested
  // five deep to 4 ms, and one set from a message task is nested in none.
  // A wake within WAKE_MS before its deadline is the deadline: the clock
  // goes on from there (it never runs back), and nothing spins through the
  // last moments, which a browser's clock coarsened to a millisecond (as
  // Firefox's is) would make a millisecond of messages at every step. On
  // such a clock a wake that reads a whole millisecond early may be due
  // at once: it counts as at the deadline too, not as one more timer.
  wait(deadlineUs) {
    this.onPlaying(deadlineUs >= 0);
    return new Promise((resolve) => {
      this.waiting = { resolve, deadline: deadlineUs < 0 ? Infinity : deadlineUs, timer: 0 };
      this.arm();
    });
  }

  // The program goes on in a message task.
  post() {
    if (this.wakeChannel) this.wakeChannel.port2.postMessage(null);
    else this.timers.post(() => this.arm());
  }

  arm() {
    const w = this.waiting;
    if (!w) return;
    this.timers.clear(w.timer);
    w.timer = 0;
    if (w.deadline === Infinity || this.hiddenSince !== null) return;  // a key, or the page's return
    const left = (w.deadline - this.elapsed()) / 1000;
    if (left <= WAKE_MS) {
      this.reached = Math.max(this.reached, w.deadline);
      this.resume();
      return;
    }
    const delay = aim(left, this.timerLate);
    const set = this.timers.now();
    w.timer = this.timers.set(() => {
      w.timer = 0;
      this.timerLate = learn(this.timerLate, this.timers.now() - set - delay);
      this.post();
    }, delay);
  }

  // Ends the wait now (a key came).
  resume() {
    const w = this.waiting;
    if (!w) return;
    this.timers.clear(w.timer);
    this.waiting = null;
    w.resolve();
  }

  // The page hidden or shown, the game paused or not: the clock stands
  // still while either holds, and goes on from where it stood.
  setHidden(hidden) {
    this.standStill("hidden", hidden);
  }

  setPaused(paused) {
    this.standStill("paused", paused);
  }

  standStill(reason, on) {
    const was = this.still.size > 0;
    if (on) this.still.add(reason);
    else this.still.delete(reason);
    const now = this.timers.now();
    if (this.still.size > 0 && !was) {
      this.hiddenSince = now;
      if (this.waiting) this.timers.clear(this.waiting.timer);
    } else if (this.still.size === 0 && was) {
      this.hiddenTotal += now - this.hiddenSince;
      this.hiddenSince = null;
      this.arm();
    }
  }
}
