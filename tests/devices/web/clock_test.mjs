// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The page's clock (src/devices/web/page/clock.js) under a virtual event
// loop in node: timers that fire late or early by a set amount, message
// tasks a moment after they are posted, a page hidden and shown. No real
// time passes; each row prints what it saw and the test fails on the first
// row that does not hold.
//
//   node clock_test.mjs SOURCE_DIR

import { pathToFileURL } from "node:url";
import path from "node:path";

const { Clock } = await import(pathToFileURL(path.join(process.argv[2], "src/devices/web/page/clock.js")));

const MESSAGE_MS = 0.02;  // a message task runs this long after its post

// Timers that fire `lateMs` after their time (early where negative, never
// before they were set).
class Loop {
  constructor(lateMs) {
    this.now = 0;
    this.late = lateMs;
    this.tasks = new Map();
    this.next = 1;
  }

  add(at, fn) {
    const id = this.next++;
    this.tasks.set(id, { at, id, fn });
    return id;
  }

  timers() {
    return {
      now: () => this.now,
      set: (fn, ms) => this.add(this.now + Math.max(0, ms + this.late), fn),
      clear: (id) => this.tasks.delete(id),
      post: (fn) => this.add(this.now + MESSAGE_MS, fn),
    };
  }

  // Runs tasks in order until `done()` or nothing is left.
  run(done) {
    while (!done() && this.tasks.size) {
      const t = [...this.tasks.values()].reduce((a, b) => (b.at < a.at || (b.at === a.at && b.id < a.id) ? b : a));
      this.tasks.delete(t.id);
      this.now = Math.max(this.now, t.at);
      t.fn();
    }
  }
}

// Waits `periods` times for `ms` past the last deadline, as the play loop
// does; returns how late each wake came (ms) and the tasks it took.
function steps(loop, clock, ms, periods) {
  const out = [];
  let deadline = clock.micros();
  for (let i = 0; i < periods; ++i) {
    deadline += ms * 1000;
    const before = loop.next;
    clock.wait(deadline);
    loop.run(() => clock.waiting === null);
    out.push({ late: clock.micros() / 1000 - deadline / 1000, tasks: loop.next - before });
  }
  return out;
}

const failures = [];
function row(name, ok, seen) {
  console.log(`  ${ok ? "ok  " : "FAIL"} ${name}: ${seen}`);
  if (!ok) failures.push(name);
}

// Timers late by 0 to 4 ms: once the clock has learned how late they run,
// every wake comes at its deadline, not the timers' lateness after it, in
// a timer and a message (nothing spins through the last moments), and the
// clock never runs back.
for (const late of [0, 1, 2.5, 4]) {
  const loop = new Loop(late);
  const clock = new Clock(() => {}, loop.timers());
  const got = steps(loop, clock, 50, 60).slice(-20);
  const worst = Math.max(...got.map((s) => s.late));
  const tasks = Math.max(...got.map((s) => s.tasks));
  row(`timers ${late} ms late, 50 ms steps`, worst < 0.6 && got.every((s) => s.late >= 0) && tasks <= 3 &&
    clock.micros() >= clock.reached,
    `the last 20 wakes at most ${worst.toFixed(2)} ms after the deadline, at most ${tasks} tasks each`);
}

// Timers that fire 0.7 ms early: never a wake before the deadline by the
// page's clock.
{
  const loop = new Loop(-0.7);
  const clock = new Clock(() => {}, loop.timers());
  const got = steps(loop, clock, 50, 20);
  const first = Math.min(...got.map((s) => s.late));
  row("timers 0.7 ms early", first >= 0 && first < 0.1, `the earliest wake ${first.toFixed(3)} ms after its deadline`);
}

// A clock to the millisecond (Firefox's), timers 0.3 to 1.7 ms late: a
// wake that reads a whole millisecond before its deadline is at it, so
// each step takes one timer and one message, never a second timer.
for (const late of [0.3, 0.7, 1.2, 1.7]) {
  const loop = new Loop(late);
  const timers = { ...loop.timers(), now: () => Math.floor(loop.now) };
  const clock = new Clock(() => {}, timers);
  const got = steps(loop, clock, 50, 60).slice(-40);
  const tasks = Math.max(...got.map((s) => s.tasks));
  const worst = Math.max(...got.map((s) => s.late));
  row(`a clock to the millisecond, timers ${late} ms late`, tasks <= 2 && worst < 2 && got.every((s) => s.late >= 0),
    `the last 40 wakes at most ${worst.toFixed(2)} ms after the deadline, at most ${tasks} tasks each`);
}

// A key wait sets nothing running; a key (resume) ends it at once.
{
  const loop = new Loop(1);
  const clock = new Clock(() => {}, loop.timers());
  clock.wait(-1);
  const set = loop.tasks.size;
  clock.resume();
  row("a key wait", set === 0 && clock.waiting === null, `${set} tasks set while waiting for a key`);
}

// Whether a game is under way goes with each wait: a timed wait is the play
// loop's, a key wait a menu's.
{
  const loop = new Loop(0);
  const told = [];
  const clock = new Clock((playing) => told.push(playing), loop.timers());
  clock.wait(-1);
  clock.resume();
  clock.wait(10000);
  loop.run(() => clock.waiting === null);
  row("playing told at each wait", told.join() === "false,true", told.join());
}

// Hidden 2 s into a 400 ms wait, 100 ms after it began: nothing runs while
// hidden, and the wake comes 300 ms after the page is shown again (less
// than a millisecond early at most, as any wake may).
{
  const loop = new Loop(0.5);
  const clock = new Clock(() => {}, loop.timers());
  steps(loop, clock, 400, 10);  // the lateness learned
  const start = loop.now;
  clock.wait(clock.micros() + 400000);
  loop.now = start + 100;  // no task is due before
  clock.setHidden(true);
  const pending = loop.tasks.size;
  loop.now += 2000;
  clock.setHidden(false);
  const shown = loop.now;
  loop.run(() => clock.waiting === null);
  const after = loop.now - shown;
  row("hidden for 2 s", pending === 0 && after > 299 && after < 300.6,
    `${pending} tasks left while hidden; the wake ${after.toFixed(2)} ms after the page came back`);
}

if (failures.length) {
  console.log(`FAILED: ${failures.join("; ")}`);
  process.exit(1);
}
