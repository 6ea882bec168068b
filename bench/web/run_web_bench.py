#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""The browser edition's figures, measured in a headless Chromium and in a
headless Firefox ESR on this machine, each beside the same figure for a
blank page of the same browser where there is one.

  run_web_bench.py --page build/web [--work DIR]

The page is watched from outside (tests/devices/web/webharness.py): a script put in
before the page's own notes the moment of every present, and /proc gives the
processor time of every browser process. Figures: the title's first picture
and its first painted frame after navigation (a cold load, then warm
reloads); the bytes of the page's files; the period of the fall steps at
50, 300 and 400 ms and the browser's processor time while the pieces fall
at 50 ms; the browser's processor time idle at the main menu, beside a
blank page's (a second browser of the same age on about:blank, over the
same span), what the page sets running
there (nothing), and a fall step's above it, beside a bare page's that puts
the same rectangle on a canvas each 50 ms the cheapest way (a fillRect);
the size of the WebAssembly and of the page gzipped. Prints one table a
browser; exit code 1 when a goal is missed, 77 when Chromium is missing (a
missing Firefox is said, and its table left out).
"""

import argparse
import glob
import os
import signal
import statistics
import sys
import gzip
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "devices", "web"))
from bench_table import percentile, print_table  # noqa: E402
from webharness import (FirefoxHarness, Harness, HarnessError, missing_browser, missing_firefox,  # noqa: E402
                        wait_until)

TIMEOUT = 60

# The moment of the first painted frame after the first picture: two
# animation frames later the browser has painted it.
PAINTED = """
(() => {
  const probe = window.__mozProbe;
  const hook = () => {
    if (probe.firstPicture === null) probe.onPresent.push(hook);
    else requestAnimationFrame(() => requestAnimationFrame(() => { probe.firstPainted = performance.now(); }));
  };
  probe.onPresent.push(hook);
})();
"""


# The least a page can do for a fall step, the yardstick of a step's cost:
# a timer each 50 ms and a 20 x 40 rectangle drawn on a desynchronized
# 640 x 480 canvas the cheapest way a browser offers, one fillRect; what the
# browser spends on it says how dear a frame is on this machine now.
BARE_PAGE = """<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480"></canvas><script>
const ctx = document.getElementById("c").getContext("2d", { alpha: false, desynchronized: true });
let n = 0;
function step() {
  ctx.fillStyle = n % 2 ? "#a00" : "#0a0";
  ctx.fillRect(300, (n++ * 20) % 440, 20, 40);
  setTimeout(step, 50);
}
window.__go = step;
</script></body></html>
"""


# Counts what the page sets running: timers, animation frames, messages.
COUNTS = """
(() => {
  const n = window.__mozSet = { timers: 0 };
  for (const name of ["setTimeout", "setInterval", "requestAnimationFrame"]) {
    const f = window[name];
    window[name] = function (...a) { ++n.timers; return f.apply(this, a); };
  }
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (...a) { ++n.timers; return post.apply(this, a); };
})();
"""


class Failure(Exception):
    pass


def cpu_ns(pids):
    """Processor time of every thread of each process, by thread."""
    out = {}
    for pid in pids:
        for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
            try:
                with open(path) as f:
                    out[path] = int(f.read().split()[0])
            except (OSError, ValueError):
                pass  # a thread that ended meanwhile
    return out


def cpu_percent(h, seconds):
    """The browser's processor time over `seconds`, in % of a core."""
    return cpu_percents([h], seconds)[0]


def cpu_percents(browsers, seconds):
    """Each browser's processor time over the same `seconds`, in % of a
    core (a thread that starts meanwhile counts from nought)."""
    before, t0 = [cpu_ns(h.browser_processes()) for h in browsers], time.monotonic()
    time.sleep(seconds)  # the measured span itself
    after, t1 = [cpu_ns(h.browser_processes()) for h in browsers], time.monotonic()
    return [100 * sum(ns - b.get(t, 0) for t, ns in a.items()) / 1e9 / (t1 - t0) for a, b in zip(after, before)]


class Bench:
    def __init__(self, args, browser=Harness):
        self.args, self.browser = args, browser
        self.rows = []

    def row(self, figure, page, blank, goal, met):
        self.rows.append((figure, page, blank, goal, "yes" if met else ("NO" if met is not None else "-")))

    def size(self):
        files = [os.path.join(self.args.page, f) for f in sorted(os.listdir(self.args.page))]
        raw = sum(os.path.getsize(f) for f in files)
        # The install dialog's pictures (screenshot-*.png) are fetched only
        # by that dialog, never by a visit nor kept by the offline copy: they
        # are counted apart from the page.
        packed = shots = 0
        for f in files:
            with open(f, "rb") as fh:
                size = len(gzip.compress(fh.read(), 9, mtime=0))
            if os.path.basename(f).startswith("screenshot-"):
                shots += size
            else:
                packed += size
        wasm = os.path.getsize(os.path.join(self.args.page, "mozaikon.wasm"))
        self.row(f"files of build/web ({len(files)}): KiB", f"{raw / 1024:.0f}", "-", "<= 2048", raw <= 2 << 20)
        self.row("mozaikon.wasm: bytes", f"{wasm:,}", "-", "<= 350,000", wasm <= 350000)
        self.row("the whole page, each file gzipped (-9): bytes", f"{packed:,}", "-", "<= 150,000", packed <= 150000)
        self.row("the install dialog's pictures, gzipped (-9): bytes", f"{shots:,}", "-", "-", None)

    def startup(self, reloads=5):
        with self.browser(self.args.page, self.args.work).start(before_page=PAINTED) as h:
            firsts, painted = [], []
            for n in range(reloads + 1):
                if n == 0:
                    h.open()
                else:
                    h.js("location.reload()")
                    time.sleep(0.2)
                wait_until("the title", lambda: h.js("return window.__mozProbe && __mozProbe.firstPainted || 0"), TIMEOUT)
                first, paint = h.js("return [__mozProbe.firstPicture, __mozProbe.firstPainted]")
                firsts.append(first)
                painted.append(paint)
        self.row("title: navigation to its first picture, cold load (ms)", f"{firsts[0]:.0f}", "-", "< 1000",
                 firsts[0] < 1000)
        self.row("title: navigation to its first picture painted, cold load (ms)", f"{painted[0]:.0f}", "-",
                 "< 1000", painted[0] < 1000)
        warm, warm_paint = statistics.median(firsts[1:]), statistics.median(painted[1:])
        self.row(f"title: first picture, median of {reloads} reloads (ms)", f"{warm:.0f}", "-", "< 1000", warm < 1000)
        self.row(f"title: first picture painted, median of {reloads} reloads (ms)", f"{warm_paint:.0f}", "-",
                 "< 1000", warm_paint < 1000)

    def session(self, settled=35.0, seconds=20.0):
        # Three browsers started together: the page's, a second on
        # about:blank (the menu's reference) and a third on the bare page
        # (a fall step's), each figure measured over the same span as its
        # reference: a browser does its own work at set times after it
        # starts (in Chromium some 0.15 s of processor time 30 s after,
        # whatever the page), and the machine's load weighs on all alike.
        # They are measured once that start-up work, the page's loading and
        # its service worker's are over (`settled` seconds after the start).
        bare = os.path.join(self.args.work, "bare-page")
        blank_logs = os.path.join(self.args.work, "blank")
        for folder in (bare, blank_logs):
            os.makedirs(folder, exist_ok=True)
        with open(os.path.join(bare, "index.html"), "w") as f:
            f.write(BARE_PAGE)
        with self.browser(self.args.page, self.args.work).start(before_page=COUNTS) as h:
            with self.browser(bare, blank_logs).start(probe=False) as blank, \
                 self.browser(bare, bare).start(probe=False) as self.bare:
                started = time.monotonic()
                blank.open_url("about:blank")
                self.bare.open()
                h.open()
                wait_until("the title", lambda: h.js("return __mozProbe.firstPicture !== null"), TIMEOUT)
                h.key("x")  # the main menu, blocked in its key read
                time.sleep(max(0.0, started + settled - time.monotonic()))
                set_before = h.js("return __mozSet.timers")
                idle, blank_cpu = cpu_percents([h, blank], seconds)
                set_running = h.js("return __mozSet.timers") - set_before
                self.row(f"idle at the main menu, {seconds:.0f} s: timers, frames and messages the page sets",
                         f"{set_running}", "-", "0", set_running == 0)
                self.row(f"idle at the main menu, {seconds:.0f} s: browser CPU (% of a core)", f"{idle:.2f}",
                         f"{blank_cpu:.2f}", "<= about:blank + 0.1", idle - blank_cpu <= 0.1)
                self.pace(h, 5, 50, 120, [blank, self.bare])
            self.bare = None
            for downs, ms, periods in ((2, 300, 100), (0, 400, 100)):
                self.pace(h, downs, ms, periods)

    def pace(self, h, downs, ms, periods, beside=None, seconds=4.0):
        """The fall steps' period at `ms`; with `beside` (the browsers on
        about:blank and on the bare page), the processor time of a step
        above idle, beside the bare page's, both above about:blank's over
        the same span (the menu costs it no more, as measured before)."""
        h.key("Enter")  # the speed menu
        time.sleep(0.3)
        for _ in range(downs):
            h.key("Down")
        count = h.present_count()
        if beside:
            self.bare.js("window.__go()")
        h.key("Enter")
        # Settled in the game (see below).
        wait_until(f"the game at {ms} ms", lambda: h.present_count() >= count + downs + 6, TIMEOUT, 0.01)
        # Left alone meanwhile: a look at the page would take its time too.
        cpu = cpu_percents([h] + beside, seconds) if beside else None
        time.sleep(max(0.0, (periods + 4) * ms / 1000 - (seconds if beside else 0)))
        wait_until(f"{periods} fall steps at {ms} ms", lambda: h.present_count() >= count + periods + downs + 6,
                   TIMEOUT + periods * ms / 1000, 0.5)
        # The last presents are fall steps, whatever came first (the game
        # before, its score box, the menus, the bar moves).
        steps = h.presents(count)[-(periods + 1):]
        errors = [abs(b - a - ms) for a, b in zip(steps, steps[1:])]
        med, p99 = statistics.median(errors), percentile(errors, 0.99)
        # Firefox gives pages a clock to the millisecond: a period is
        # measured to a millisecond either way.
        grain = self.browser is FirefoxHarness
        self.row(f"fall steps at {ms} ms: period error, median (ms)", f"{med:.2f}", "-",
                 "<= 1 (clock to 1 ms)" if grain else "< 1", med <= 1.0 if grain else med < 1.0)
        self.row(f"fall steps at {ms} ms: period error, p99 (ms)", f"{p99:.2f}", "-", "< 4", p99 < 4.0)
        if cpu is not None:
            playing, blank, bare = cpu
            self.row(f'playing "6. Ultra Fast!", {seconds:.0f} s: browser CPU (% of a core)', f"{playing:.2f}",
                     f"{blank:.2f}", "-", None)
            # Where a frame costs the browser more than usual, the bare page's
            # cost, measured over the same span, sets the bar.
            step, bare_step = (playing - blank) / 100 * ms, (bare - blank) / 100 * 50
            self.row(f"fall steps at {ms} ms: browser processor time a step above idle (ms; bare page's beside)",
                     f"{step:.2f}", f"{bare_step:.2f}", "<= 2.5, or <= 1.25 x bare",
                     step <= 2.5 or step <= 1.25 * bare_step)
        h.key("q")      # the score box
        h.key("Enter")  # the main menu
        time.sleep(0.5)

    def table(self):
        print_table(("figure", "page", "blank page", "goal", "met"), self.rows)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--page", default=os.path.join(HERE, "..", "..", "build", "web"))
    p.add_argument("--work", help="folder for the browser's logs")
    p.add_argument("--browser", choices=("chromium", "firefox", "both"), default="both")
    args = p.parse_args()
    args.work = args.work or os.path.join(HERE, "..", "..", "build", "bench-web")
    os.makedirs(args.work, exist_ok=True)
    missing = missing_browser()
    if missing:
        print(f"skipped: {', '.join(missing)} not found (scripts/install-deps test)")
        return 77
    if not os.path.isfile(os.path.join(args.page, "index.html")):
        print(f"run_web_bench: no page in {args.page}; make web builds it", file=sys.stderr)
        return 1
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda s, _f: sys.exit(128 + s))
    status = 0
    browsers = [("Chromium", Harness), ("Firefox ESR", FirefoxHarness)]
    for n, (name, browser) in enumerate(browsers):
        if args.browser not in ("both", name.split()[0].lower()):
            continue
        if browser is FirefoxHarness and missing_firefox():
            print(f"Firefox ESR skipped: {', '.join(missing_firefox())} not found (scripts/install-deps test)")
            continue
        b = Bench(args, browser)
        print(f"The browser edition in headless {name}:")
        try:
            if n == 0:
                b.size()
            b.startup()
            b.session()
        except (Failure, HarnessError) as e:
            b.table()
            print(f"FAILED: {e}")
            status = 1
            continue
        b.table()
        if any(r[4] == "NO" for r in b.rows):
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
