#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""The game's figures, each measured in the same run as the same figure for
the bare SDL2 program (bench/bare), so their ratio holds on a noisy machine.

  run_bench.py --build BUILD

Everything runs in a private Xvfb (tests/e2e/xharness.py). The real game is
timed from the outside: moz_present_log, loaded with LD_PRELOAD into the
game and the bare program alike, notes when every present began and ended
and when each of the game's sleeps ended, and /proc gives processor time,
context switches (wake-ups) and memory of all the process's threads, SDL's
own included. A fall step is then taken apart as its definition says: the
delay begins as the step's present does, its wait ends when the sleep does
(its error is that span against FallDelay), the step's work is the drawing
and presenting from there to the next present's end, and the period, from
present to present, is their sum. Presenting's own cost comes from
bench_device (the game's window device) and bench_present_paths "surface"
(a bare program presenting the same way). Then the system calls of a fall
step (strace), the wake-ups a key costs, the same counts and times for the
game under weston (Wayland) with weston's own processor time, and the
stripped size of the game's file. Prints one table; exit code 1 when
a goal is missed, 77 when a needed program is missing.
"""

import argparse
import glob
import os
import re
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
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


def wake_ups(pid):
    """Context switches, voluntary and not, of every thread of a process."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(path) as f:
                total += sum(int(line.split()[1]) for line in f
                             if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")))
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total


def own_kib(pid):
    """What a process allocated itself, resident: RssAnon and RssShmem."""
    return status_kib(pid, "RssAnon") + status_kib(pid, "RssShmem")


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise Failure(f"no {field} for {pid}")


class Program:
    """A program in the X server whose presents are logged."""

    def __init__(self, bench, name, argv, env=None):
        self.log = os.path.join(bench.work, name + ".presents")
        if os.path.exists(self.log):
            os.remove(self.log)
        env = dict(env or {}, LD_PRELOAD=bench.preload, MOZ_PRESENT_LOG=self.log)
        self.started_ns = time.monotonic_ns()
        with open(os.path.join(bench.work, name + ".log"), "wb") as out:
            self.proc = bench.h.spawn(argv, env=env, stdout=out, stderr=subprocess.STDOUT)
        self.h, self.name = bench.h, name
        self.win = None

    def lines(self):
        try:
            with open(self.log) as f:
                return [line.split() for line in f.read().splitlines()]
        except FileNotFoundError:
            return []

    def presents(self):
        """[(start ns, shows something)] so far, on the monotonic clock."""
        return [(int(w[1]), w[3] == "1") for w in self.lines() if len(w) == 4 and w[0] == "P"]

    def steps(self, first, count):
        """The fall steps from present `first` on: (present start, present
        end, the end of the last sleep before the next present) for `count`
        steps, each followed by its next present."""
        presents, sleeps, out = [], [], []
        for w in self.lines():
            if len(w) == 4 and w[0] == "P":
                presents.append((int(w[1]), int(w[2]), len(sleeps)))
            elif len(w) == 2 and w[0] == "W":
                sleeps.append(int(w[1]))
        for (s0, e0, _), (s1, e1, k1) in zip(presents[first:], presents[first + 1:]):
            woke = sleeps[k1 - 1] if k1 > 0 and sleeps[k1 - 1] > e0 else None
            out.append((s0, e0, woke, s1, e1))
        return out[:count]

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

    def press(self, keysym):
        """Types a key into the program's window."""
        if self.win is None:
            self.win = self.h.find_window(self.proc, timeout=TIMEOUT)
        self.h.key(self.win, keysym)

    def key(self, keysym):
        """Types a key and waits for the present it brings."""
        before = len(self.presents())
        self.press(keysym)
        self.wait_presents(before + 1, f"the screen after {keysym}")

    def cpu(self):
        return cpu_seconds(self.proc.pid)

    def wake_ups(self):
        return wake_ups(self.proc.pid)

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class WaylandProgram(Program):
    """A program in weston (which runs in the X server), its keys typed
    into weston's own window, which hands them to the focused client."""

    def __init__(self, bench, name, argv):
        self.weston_win = bench.weston_win
        super().__init__(bench, name, argv, {"DISPLAY": "", "WAYLAND_DISPLAY": bench.weston_socket,
                                             "XDG_RUNTIME_DIR": bench.runtime})

    def press(self, keysym):
        self.h.run(["xdotool", "windowfocus", "--sync", str(self.weston_win)])
        self.h.run(["xdotool", "key", keysym])


def syscalls(pid, seconds):
    """The system calls of all a process's threads over `seconds`, as strace
    counts them (each call once, however strace splits its line), less the
    present log's own writes."""
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as f:
        p = subprocess.Popen(["strace", "-f", "-qq", "-o", f.name, "-p", str(pid)], stderr=subprocess.DEVNULL)
        time.sleep(seconds)
        p.send_signal(signal.SIGINT)
        p.wait(timeout=TIMEOUT)
        calls = [re.sub(r"^\d+\s+", "", line) for line in f if "resumed>" not in line]
        # The first is the sleep the attaching broke into, and began again.
        return sum(1 for c in calls[1:] if re.match(r"[a-z_0-9]+\(", c) and not c.startswith("write("))


class Bench:
    def __init__(self, args, h):
        self.args, self.h = args, h
        self.work = args.work
        self.game = os.path.join(args.build, "mozaikon")
        self.bare = os.path.join(args.build, "moz_bare")
        self.preload = os.path.join(args.build, "libmoz_present_log.so")
        self.rows = []

    def row(self, figure, game, bare, ratio, goal, met):
        self.rows.append((figure, game, bare, ratio, goal, "-" if goal == "-" else "yes" if met else "NO"))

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

    # --- a menu, and the games ---------------------------------------------------
    def session(self):
        game = Program(self, "game", [self.game])
        game.first_picture()
        game.key("x")  # the main menu, blocked in its key read
        # The pointer out of the way: the bare program's window, opening
        # over the game's under it, would tell the game that it left.
        self.h.run(["xdotool", "mousemove", "0", "0"])
        time.sleep(0.2)
        bare = Program(self, "bare-idle", [self.bare])
        bare.first_picture()
        self.idle(game, bare)
        bare_hwm, bare_own = status_kib(bare.proc.pid, "VmHWM"), own_kib(bare.proc.pid)
        bare.end()

        for keys, ms, periods in ((["Down"] * 5, 50, 120), ([], 400, 60)):
            self.play(game, keys, ms, periods, 1)
        game_hwm, game_own = status_kib(game.proc.pid, "VmHWM"), own_kib(game.proc.pid)
        # The peak counts the libraries' pages mapped in, which the page cache
        # shares and whose number rises and falls with the machine's other
        # work; the program's own memory is what it allocated.
        self.row("peak resident memory, libraries' pages included (MiB)", f"{game_hwm / 1024:.1f}",
                 f"{bare_hwm / 1024:.1f}", f"{(game_hwm - bare_hwm) / 1024:+.1f} MiB", "-", True)
        extra = (game_own - bare_own) / 1024
        self.row("own memory: resident anonymous and shared (MiB)", f"{game_own / 1024:.1f}", f"{bare_own / 1024:.1f}",
                 f"{extra:+.1f} MiB", "<= bare + 4 MiB", extra <= 4.0)
        self.quit(game)

        # The same fastest game in a window at twice the size.
        game = Program(self, "game-scale-2", [self.game, "--window", "--scale", "2"])
        game.first_picture()
        game.key("x")
        self.play(game, ["Down"] * 5, 50, 120, 2)
        self.quit(game)

    def quit(self, game):
        for k in ("Down", "Down", "Down"):
            game.key(k)
        game.press("Return")
        if game.proc.wait(timeout=TIMEOUT) != 0:
            raise Failure(f'"4. Quit" ended the game with {game.proc.returncode}')

    def play(self, game, keys, ms, periods, scale):
        """A game at `ms` from the main menu and back to it."""
        game.key("Return")  # the speed menu
        for k in keys:
            game.key(k)
        self.pace(game, ms, periods, scale)
        game.key("q")       # the score box, after the fall step under way
        game.key("Return")  # the main menu

    def idle(self, game, bare, seconds=10.0):
        """Both blocked, the game in its main menu's key read and the bare
        program in SDL_WaitEvent, over the same seconds."""
        g0, b0, t0 = game.cpu(), bare.cpu(), time.monotonic()
        gw0, bw0 = game.wake_ups(), bare.wake_ups()
        time.sleep(seconds)  # the measured span itself
        g1, b1, t1 = game.cpu(), bare.cpu(), time.monotonic()
        gw, bw = game.wake_ups() - gw0, bare.wake_ups() - bw0
        g, b = 100 * (g1 - g0) / (t1 - t0), 100 * (b1 - b0) / (t1 - t0)
        self.row(f"idle at a menu, {seconds:.0f} s: CPU (% of a core)", f"{g:.3f}", f"{b:.3f}",
                 f"{g / b:.2f}" if b > 0 else "-", "< 0.2 %", g < 0.2)
        self.row(f"idle at a menu, {seconds:.0f} s: wake-ups a second", f"{gw / (t1 - t0):.2f}",
                 f"{bw / (t1 - t0):.2f}", "-", "0", gw == 0)

    def pace(self, game, ms, periods, scale):
        """From the Enter that starts a game at `ms`: its fall steps taken
        apart (see the top of this file), their wake-ups and processor time,
        beside the bare program's present-and-wait loop at the same period."""
        before = len(game.presents())
        bare = Program(self, f"bare-loop-{ms}-{scale}", [self.bare, "loop", str(ms), str(periods + 12)])
        bare.first_picture()
        bare_w0, bare_c0 = bare.wake_ups(), bare.cpu()
        game.press("Return")
        # Settled: the play screen's first delay and one more are behind us.
        start = len(game.wait_presents(before + 3, f"the game at {ms} ms"))
        w0, c0 = game.wake_ups(), game.cpu()
        game.wait_presents(start + periods, f"{periods} fall steps at {ms} ms")
        w1, c1 = game.wake_ups(), game.cpu()
        counted = len(game.presents()) - start  # the steps the counts span, about
        bare_steps = bare.wait_presents(periods + 2, "the bare program's frames")
        bare_w1, bare_c1 = bare.wake_ups(), bare.cpu()
        bare.end()
        at = f"fall steps at {ms} ms" + (f", scale {scale}" if scale != 1 else "")
        wakes, cpu_ms = (w1 - w0) / counted, 1000 * (c1 - c0) / counted
        bare_wakes, bare_cpu = (bare_w1 - bare_w0) / len(bare_steps), 1000 * (bare_c1 - bare_c0) / len(bare_steps)
        if scale == 1:
            self.row(f"{at}: wake-ups a step", f"{wakes:.2f}", f"{bare_wakes:.2f}", f"{wakes / bare_wakes:.2f}"
                     if bare_wakes else "-", "<= 1.3", wakes <= 1.3)
        if ms == 50:
            # The bare program converts and shows a whole frame a step, some
            # 0.47 ms on this machine unloaded: on a busy one, the same goal
            # as a share of its figure in the same run.
            goal, share = (0.2, 0.43) if scale == 1 else (0.3, 0.65)
            self.row(f"{at}: processor time a step (ms)", f"{cpu_ms:.3f}", f"{bare_cpu:.3f}",
                     f"{cpu_ms / bare_cpu:.2f}" if bare_cpu else "-", f"<= {goal}, or <= {share} x bare",
                     cpu_ms <= goal or cpu_ms <= share * bare_cpu)
        if scale != 1:
            return

        steps = game.steps(start - 1, periods)
        waits = [(woke - s0) / 1e6 - ms for s0, _, woke, _, _ in steps if woke is not None]
        work = [(e1 - woke) / 1e6 for _, _, woke, _, e1 in steps if woke is not None]
        period = [(s1 - s0) / 1e6 - ms for s0, _, _, s1, _ in steps]
        t = [ns for ns, _ in bare_steps[1:]]
        bare_err = [abs((b - a) / 1e6 - ms) for a, b in zip(t, t[1:])][:periods]
        if len(waits) < len(steps) // 2:
            raise Failure(f"at {ms} ms, only {len(waits)} of {len(steps)} fall steps ended a sleep")
        wm, wp = statistics.median(abs(w) for w in waits), percentile([abs(w) for w in waits], 0.99)
        bm, bp = statistics.median(bare_err), percentile(bare_err, 0.99)
        km, pm, pp = statistics.median(work), statistics.median(period), percentile(period, 0.99)
        # Where the machine's load shows, the bare program's waits, as late, set the bar.
        self.row(f"{at}: the wait's error, median (ms)", f"{wm:.3f}", f"{bm:.3f}", f"{wm / bm:.2f}" if bm else "-",
                 "< 0.5, or <= bare", wm < 0.5 or wm <= bm)
        self.row(f"{at}: the wait's error, p99 (ms)", f"{wp:.3f}", f"{bp:.3f}", f"{wp / bp:.2f}" if bp else "-",
                 "< 2, or <= 1.5 x bare", wp < 2 or wp <= 1.5 * bp)
        self.row(f"{at}: the step's work (drawing, presenting), median (ms)", f"{km:.3f}", "-", "-", "< 0.5",
                 km < 0.5)
        self.row(f"{at}: period - FallDelay, median (ms)", f"{pm:.3f}", f"{bm:.3f}", "-",
                 "<= wait + work + 0.1", pm <= wm + km + 0.1)
        self.row(f"{at}: period - FallDelay, p99 (ms)", f"{pp:.3f}", f"{bp:.3f}", f"{pp / bp:.2f}" if bp else "-",
                 "< 2.5, or <= 1.5 x bare", pp < 2.5 or pp <= 1.5 * bp)

    # --- a step's system calls, a key's wake-ups, the program file -----------------
    def start_game(self, kind, name, ms):
        """A game at `ms` (50 or 400) from the title, under way."""
        game = kind(self, name, [self.game])
        game.wait_presents(2, f"{name}'s title")
        time.sleep(0.3)
        game.key("x")
        game.key("Return")
        for k in ["Down"] * (5 if ms == 50 else 0):
            game.key(k)
        before = len(game.presents())
        game.press("Return")
        game.wait_presents(before + 3, f"the game at {ms} ms")
        return game

    def steps_and_keys(self, kind, display, ms=400, keys=6, calls=True):
        """In a game at `ms`: the system calls of a fall step (X11), and the
        wake-ups a key costs beyond the fall steps (Left and Right by turns,
        the piece moving), against a span without keys."""
        game = self.start_game(kind, f"keys-{display}", ms)
        if calls:
            n0 = len(game.presents())
            count = syscalls(game.proc.pid, 40 * ms / 1000)
            steps = len(game.presents()) - n0
            self.row(f"{display}: system calls a fall step at {ms} ms", f"{count / steps:.2f}", "-", "-", "<= 4",
                     count / steps <= 4)
        time.sleep(2 * ms / 1000)
        w0, n0 = game.wake_ups(), len(game.presents())
        game.wait_presents(n0 + 10, "ten fall steps")
        per_step = (game.wake_ups() - w0) / (len(game.presents()) - n0)
        w0, t0 = game.wake_ups(), time.monotonic()
        for k in range(keys):
            game.press("Left" if k % 2 else "Right")
            time.sleep(0.75 * ms / 1000)
        time.sleep(ms / 1000)
        t1, w1 = time.monotonic(), game.wake_ups()
        extra = ((w1 - w0) - per_step * (t1 - t0) * 1000 / ms) / keys
        self.row(f"{display}: wake-ups a key beyond the fall steps", f"{extra:.2f}", "-", "-", "<= 1.5",
                 extra <= 1.5)
        game.end()

    def x11_keys(self):
        self.steps_and_keys(Program, "X11")

    def program_file(self):
        out = os.path.join(self.work, "mozaikon.stripped")
        subprocess.run(["strip", "-o", out, self.game], check=True)
        size = os.path.getsize(out)
        self.row("the game's program file, stripped (bytes)", f"{size:,}", "-", "-", "<= 350,000", size <= 350000)

    # --- Wayland, in weston -----------------------------------------------------------
    def start_weston(self):
        self.runtime = os.path.join(self.work, "runtime")
        shutil.rmtree(self.runtime, ignore_errors=True)
        os.makedirs(self.runtime, mode=0o700)
        config = os.path.join(self.work, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n\n[shell]\npanel-position=none\n")
        self.weston_socket = "bench"
        log = open(os.path.join(self.work, "weston.log"), "wb")
        self.weston = self.h.spawn(["weston", f"--config={config}", "--backend=x11-backend.so",
                                    f"--socket={self.weston_socket}", "--use-pixman", "--width=1024",
                                    "--height=768"], env={"XDG_RUNTIME_DIR": self.runtime},
                                   stdout=log, stderr=subprocess.STDOUT)
        wait_until("weston's socket", lambda: os.path.exists(os.path.join(self.runtime, self.weston_socket)),
                   TIMEOUT)

        def weston_window():
            wins = [w for w in self.h.root.query_tree().children
                    if (w.get_wm_class() or ("", ""))[1] == "Weston Compositor"]
            return wins[0].id if wins else None
        self.weston_win = wait_until("weston's window", weston_window, TIMEOUT)

    def wayland(self):
        """The game under weston (its X11 back end, drawing with pixman):
        idle at a menu, the fall steps' wake-ups and processor time, the
        compositor's processor time a step beside them, and a key's cost."""
        if shutil.which("weston") is None:
            self.row("Wayland: weston (scripts/install-deps test)", "missing", "-", "-", "-", True)
            return
        self.start_weston()
        game = WaylandProgram(self, "wayland-menu", [self.game])
        game.wait_presents(2, "the title in weston")
        time.sleep(0.3)
        game.key("x")
        time.sleep(1)
        w0, t0 = game.wake_ups(), time.monotonic()
        time.sleep(10)
        wakes, took = game.wake_ups() - w0, time.monotonic() - t0
        self.row("Wayland: idle at a menu, 10 s: wake-ups a second", f"{wakes / took:.2f}", "-", "-", "0",
                 wakes == 0)
        game.end()
        for ms, periods in ((50, 120), (400, 30)):
            game = self.start_game(WaylandProgram, f"wayland-{ms}", ms)
            n0 = len(game.presents())
            w0, c0, s0 = game.wake_ups(), game.cpu(), cpu_seconds(self.weston.pid)
            game.wait_presents(n0 + periods, f"{periods} fall steps at {ms} ms in weston")
            n = len(game.presents()) - n0
            wakes, cpu = (game.wake_ups() - w0) / n, 1000 * (game.cpu() - c0) / n
            weston = 1000 * (cpu_seconds(self.weston.pid) - s0) / n
            self.row(f"Wayland: fall steps at {ms} ms: wake-ups a step", f"{wakes:.2f}", "-", "-", "<= 1.3",
                     wakes <= 1.3)
            self.row(f"Wayland: fall steps at {ms} ms: processor time a step (ms)", f"{cpu:.3f}", "-", "-",
                     "<= 0.3", cpu <= 0.3)
            self.row(f"Wayland: fall steps at {ms} ms: weston's processor time a step (ms)", f"{weston:.3f}",
                     "-", "-", "-", True)
            period = [(b - a) / 1e6 - ms for a, _, _, b, _ in game.steps(n0, periods - 1)]
            pm = statistics.median(period)
            self.row(f"Wayland: fall steps at {ms} ms: period - FallDelay, median (ms)", f"{pm:.3f}", "-", "-",
                     "< 0.5", abs(pm) < 0.5)
            game.end()
        self.steps_and_keys(WaylandProgram, "Wayland", calls=False)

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

    def replay_frames(self, rounds=5):
        """mozaikon-replay -a -o on the README's game: every frame a PNG, at scales 1, 2 and 4, by the
        tool's own processor time (a loaded machine's waits are not the tool's)."""
        keys = os.path.join(HERE, "..", "..", "docs", "screens", "game.keys")
        for scale, goal in ((1, 400), (2, 600), (4, 250)):
            rates = []
            for n in range(rounds):
                out = os.path.join(self.work, "replay-frames")
                shutil.rmtree(out, ignore_errors=True)
                before = resource.getrusage(resource.RUSAGE_CHILDREN)
                subprocess.run([os.path.join(self.args.build, "mozaikon-replay"), "-q", "-a", "-s", str(scale),
                                "-t", "11:59:00.019", "-o", out, keys], check=True, stdout=subprocess.DEVNULL,
                               timeout=600)
                after = resource.getrusage(resource.RUSAGE_CHILDREN)
                took = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
                rates.append(len([f for f in os.listdir(out) if f.startswith("frame-")]) / took)
            fps = statistics.median(rates)
            shown = " on docs/screens/game.keys" if scale == 1 else f", scale {scale}"
            self.row(f"replay tool: frames a processor second, -a -o{shown}", f"{fps:.0f}", "-", "-", f">= {goal}",
                     fps >= goal)

    def replay_memory(self, mib=16):
        """mozaikon-replay's peak memory on a long recording (time lines
        only, 16 MiB: some 30 hours of play), per MiB of recording."""
        path = os.path.join(self.work, "long.rec")
        with open(path, "w") as f:
            f.write("mozaikon-recording 1\n")
            size, point = 0, 0
            while size < mib << 20:
                point += 1
                line = f"time {point} @{point * 150}\n"
                f.write(line)
                size += len(line)
        p = subprocess.Popen([os.path.join(self.args.build, "mozaikon-replay"), "-q", "-f", "-o", self.work, path],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(p.pid, 0)
        per = usage.ru_maxrss / 1024 / mib
        self.row(f"replay tool: peak resident memory per MiB of a {mib} MiB recording (MiB)", f"{per:.1f}", "-", "-",
                 "< 4", per < 4)
        os.remove(path)

    def table(self):
        print_table(("figure", "game", "bare", "game/bare", "goal", "met"), self.rows)


PARTS = ("startup", "session", "x11_keys", "wayland", "program_file", "present_cost", "headless", "replay_frames",
         "replay_memory")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", required=True)
    p.add_argument("--work", help="folder for present logs and the benchmarks' own output")
    p.add_argument("--only", choices=PARTS,
                   help="measure this part alone")
    args = p.parse_args()
    # Absolute: the game takes no relative XDG_CONFIG_HOME, as the XDG rules say.
    args.work = os.path.abspath(args.work or os.path.join(args.build, "bench-run"))
    os.makedirs(args.work, exist_ok=True)
    # The game keeps its window's settings there: every run starts afresh,
    # not at the scale the last one left.
    shutil.rmtree(os.path.join(args.work, "config"), ignore_errors=True)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda s, _f: sys.exit(128 + s))
    with Harness(args.work) as h:
        b = Bench(args, h)
        try:
            h.start_xvfb()
            for part in PARTS:
                if args.only in (None, part):
                    getattr(b, part)()
        except (Failure, HarnessError, subprocess.SubprocessError) as e:
            b.table()
            print(f"FAILED: {e}")
            return 1
    b.table()
    print(f"\n(present logs and the device benchmarks' own tables: {args.work})")
    return 0 if all(r[5] != "NO" for r in b.rows) else 1


if __name__ == "__main__":
    sys.exit(main())
