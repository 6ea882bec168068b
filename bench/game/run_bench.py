#!/usr/bin/env python3
"""The game's figures, each measured in the same run as the same figure for
the bare SDL2 program (bench/bare), so their ratio holds on a noisy machine.

  run_bench.py --build BUILD

Everything runs in a private Xvfb (tests/e2e/xharness.py). The real game is
timed from the outside: moz_present_log, loaded with LD_PRELOAD into the
game and the bare program alike, notes the moment of every present, and
/proc gives processor time and memory. Presenting's own cost comes from
bench_device (the game's window device) and bench_present_paths "surface"
(a bare program presenting the same way). Prints one table; exit code 1 when
a goal is missed, 77 when a needed program is missing.
"""

import argparse
import glob
import os
import re
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from bench_table import percentile, print_table  # noqa: E402
try:
    from xharness import Harness, HarnessError, wait_until
except ImportError as e:  # python3-xlib
    print(f"skipped: {e} (scripts/install-deps test)")
    sys.exit(77)

TIMEOUT = 60  # for a window, a screen or a program's end; generous


class Failure(Exception):
    pass


def cpu_seconds(pid):
    """Processor time of every thread of a process, to the nanosecond."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise Failure(f"no {field} for {pid}")


class Program:
    """A program in the X server whose presents are logged."""

    def __init__(self, bench, name, argv):
        self.log = os.path.join(bench.work, name + ".presents")
        if os.path.exists(self.log):
            os.remove(self.log)
        env = {"LD_PRELOAD": bench.preload, "MOZ_PRESENT_LOG": self.log}
        self.started_ns = time.monotonic_ns()
        with open(os.path.join(bench.work, name + ".log"), "wb") as out:
            self.proc = bench.h.spawn(argv, env=env, stdout=out, stderr=subprocess.STDOUT)
        self.h, self.name = bench.h, name
        self.win = None

    def presents(self):
        """[(monotonic ns, shows something)] so far."""
        try:
            with open(self.log) as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        return [(int(t), s == "1") for t, s in (line.split() for line in lines if line.count(" ") == 1)]

    def wait_presents(self, count, what):
        def probe():
            if self.proc.poll() is not None:
                raise Failure(f"{self.name} ended with {self.proc.returncode} while we waited for {what}")
            p = self.presents()
            return p if len(p) >= count else None
        try:
            return wait_until(what, probe, TIMEOUT, 0.002)
        except HarnessError as e:
            raise Failure(f"{self.name}: {e}")

    def first_picture(self):
        """The moment of the first present that shows anything but black."""
        def probe():
            if self.proc.poll() is not None:
                raise Failure(f"{self.name} ended with {self.proc.returncode} before its first picture")
            return next((t for t, shows in self.presents() if shows), None)
        try:
            return wait_until(f"{self.name}'s first picture", probe, TIMEOUT, 0.001)
        except HarnessError as e:
            raise Failure(f"{self.name}: {e}")

    def key(self, keysym):
        """Types a key and waits for the present it brings."""
        if self.win is None:
            self.win = self.h.find_window(self.proc, timeout=TIMEOUT)
        before = len(self.presents())
        self.h.key(self.win, keysym)
        self.wait_presents(before + 1, f"the screen after {keysym}")

    def cpu(self):
        return cpu_seconds(self.proc.pid)

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class Bench:
    def __init__(self, args, h):
        self.args, self.h = args, h
        self.work = args.work
        self.game = os.path.join(args.build, "mozaikon")
        self.bare = os.path.join(args.build, "moz_bare")
        self.preload = os.path.join(args.build, "libmoz_present_log.so")
        self.rows = []

    def row(self, figure, game, bare, ratio, goal, met):
        self.rows.append((figure, game, bare, ratio, goal, "yes" if met else "NO"))

    # --- start-up --------------------------------------------------------------
    def startup(self, rounds=5):
        """Exec to the title presented, against the bare program's exec to
        its first present; the median of alternate runs after one of each
        to warm the caches."""
        game, bare = [], []
        for n in range(rounds + 1):
            for name, argv, out in (("bare", [self.bare], bare), ("game", [self.game], game)):
                p = Program(self, f"startup-{name}", argv)
                took = (p.first_picture() - p.started_ns) / 1e6
                p.end()
                if n > 0:
                    out.append(took)
        g, b = statistics.median(game), statistics.median(bare)
        self.row("start-up: exec to first picture (ms)", f"{g:.1f}", f"{b:.1f}", f"{g / b:.2f}",
                 "ratio <= 1.25", g / b <= 1.25)

    # --- a menu, and the games at three speeds ------------------------------------
    def session(self):
        game = Program(self, "game", [self.game])
        game.first_picture()
        game.key("x")  # the main menu, blocked in its key read
        bare = Program(self, "bare-idle", [self.bare])
        bare.first_picture()
        self.idle(game, bare)
        bare_hwm = status_kib(bare.proc.pid, "VmHWM")
        bare.end()

        for keys, ms, periods in ((["Down"] * 5, 50, 120), (["Down"] * 2, 300, 30), ([], 400, 25)):
            game.key("Return")  # the speed menu
            for k in keys:
                game.key(k)
            self.pace(game, keys, ms, periods)
            game.key("q")       # the score box, after the fall step under way
            game.key("Return")  # the main menu
        game_hwm = status_kib(game.proc.pid, "VmHWM")
        extra = (game_hwm - bare_hwm) / 1024
        self.row("peak resident memory (MiB)", f"{game_hwm / 1024:.1f}", f"{bare_hwm / 1024:.1f}",
                 f"{extra:+.1f} MiB", "<= bare + 4 MiB", extra <= 4.0)
        for k in ("Down", "Down", "Down"):
            game.key(k)
        game.h.key(game.win, "Return")
        if game.proc.wait(timeout=TIMEOUT) != 0:
            raise Failure(f'"4. Quit" ended the game with {game.proc.returncode}')

    def idle(self, game, bare, seconds=10.0):
        """Both blocked, the game in its main menu's key read and the bare
        program in SDL_WaitEvent, over the same seconds."""
        g0, b0, t0 = game.cpu(), bare.cpu(), time.monotonic()
        time.sleep(seconds)  # the measured span itself
        g1, b1, t1 = game.cpu(), bare.cpu(), time.monotonic()
        g, b = 100 * (g1 - g0) / (t1 - t0), 100 * (b1 - b0) / (t1 - t0)
        self.row(f"idle at a menu, {seconds:.0f} s: CPU (% of a core)", f"{g:.3f}", f"{b:.3f}",
                 f"{g / b:.2f}" if b > 0 else "-", "< 0.2 %", g < 0.2)

    def pace(self, game, speed_keys, ms, periods):
        """From the Enter that starts a game at `ms`: the period of its fall
        steps (the presents that begin each delay) beside the bare program's
        present-and-wait loop at the same period; and at 50 ms, the CPU."""
        before = len(game.presents())
        bare = Program(self, f"bare-loop-{ms}", [self.bare, "loop", str(ms), str(periods + 12)])
        bare.first_picture()
        game.h.key(game.win, "Return")
        # Settled: the play screen's first delay and one more are behind us.
        start = game.wait_presents(before + 3, f"the game at {ms} ms")
        g_cpu0, b_cpu0, t0 = game.cpu(), bare.cpu(), time.monotonic()
        steps = game.wait_presents(len(start) + periods, f"{periods} fall steps at {ms} ms")
        g_cpu1, b_cpu1, t1 = game.cpu(), bare.cpu(), time.monotonic()
        bare_steps = bare.wait_presents(periods + 2, "the bare program's frames")
        bare.end()

        def errors(presents, skip):
            t = [ns for ns, _ in presents[skip:]]
            return [abs((b - a) / 1e6 - ms) for a, b in zip(t, t[1:])][:periods]
        g, b = errors(steps, len(start) - 1), errors(bare_steps, 1)
        gm, gp, bm, bp = statistics.median(g), percentile(g, 0.99), statistics.median(b), percentile(b, 0.99)
        self.row(f"fall steps at {ms} ms: period error, median (ms)", f"{gm:.3f}", f"{bm:.3f}",
                 f"{gm / bm:.2f}" if bm else "-", "< 0.5", gm < 0.5)
        self.row(f"fall steps at {ms} ms: period error, p99 (ms)", f"{gp:.3f}", f"{bp:.3f}",
                 f"{gp / bp:.2f}" if bp else "-", "< 2", gp < 2.0)
        if ms == 50:
            gc, bc = 100 * (g_cpu1 - g_cpu0) / (t1 - t0), 100 * (b_cpu1 - b_cpu0) / (t1 - t0)
            self.row('playing "6. Ultra Fast!": CPU (% of a core)', f"{gc:.2f}", f"{bc:.2f}",
                     f"{gc / bc:.2f}" if bc else "-", "ratio <= 2", bc > 0 and gc / bc <= 2.0)

    # --- presenting, and the headless game -----------------------------------------
    def present_cost(self):
        dev = self.h.run([os.path.join(self.args.build, "bench_device"), "2"], timeout=600).decode()
        paths = self.h.run([os.path.join(self.args.build, "bench_present_paths"), "surface"], timeout=600).decode()
        with open(os.path.join(self.work, "bench_device.txt"), "w") as f:
            f.write(dev)
        with open(os.path.join(self.work, "bench_present_paths.txt"), "w") as f:
            f.write(paths)
        m = re.search(r"present, window 640 x 480\s*\|\s*([\d.]+)\s*\|\s*([\d.]+)", dev)
        # "surface  RENDERER  FACTOR  MEDIAN ms  P99 ms  RESIDENT MiB"
        b = re.search(r"^surface\s+\S+\s+\d+\s+([\d.]+) ms", paths, re.M)
        if not m or not b:
            raise Failure("could not read the present's cost from bench_device or bench_present_paths")
        g, bb = float(m.group(1)), float(b.group(1))
        self.row("present: convert and show one frame, median (ms)", f"{g:.3f}", f"{bb:.3f}", f"{g / bb:.2f}",
                 "< 1", g < 1.0)

    def headless(self):
        out = subprocess.run([os.path.join(self.args.build, "moz_bench_headless_game"), "500"],
                             check=True, capture_output=True, timeout=600).stdout.decode()
        fig = dict(zip(out.split()[0::2], out.split()[1::2]))
        ms = float(fig["real_ms_median"])
        self.row(f"headless: a scripted {fig['pieces']}-piece game ({fig['squares']} squares), real ms",
                 f"{ms:.1f}", "-", "-", "< 50", ms < 50)

    def table(self):
        print_table(("figure", "game", "bare", "game/bare", "goal", "met"), self.rows)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", required=True)
    p.add_argument("--work", help="folder for present logs and the benchmarks' own output")
    args = p.parse_args()
    args.work = args.work or os.path.join(args.build, "bench-run")
    os.makedirs(args.work, exist_ok=True)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda s, _f: sys.exit(128 + s))
    with Harness(args.work) as h:
        b = Bench(args, h)
        try:
            h.start_xvfb()
            b.startup()
            b.session()
            b.present_cost()
            b.headless()
        except (Failure, HarnessError, subprocess.SubprocessError) as e:
            b.table()
            print(f"FAILED: {e}")
            return 1
    b.table()
    print(f"\n(present logs and the device benchmarks' own tables: {args.work})")
    return 0 if all(r[5] == "yes" for r in b.rows) else 1


if __name__ == "__main__":
    sys.exit(main())
