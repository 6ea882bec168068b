#!/usr/bin/env python3
"""End-to-end runs of the real game in a private X server.

Each scenario types real keys into the game's window and compares what the
window shows, pixel for pixel, with the picture the replay tool draws under
the scripted device for the same keys; or it ends the game by a close
request or a signal and checks the exit code and how soon it came.

  run_e2e.py --game BUILD/mozaikon --replay BUILD/mozaikon-replay \\
             --work DIR SCENARIO

Scenarios: screens, close, sigterm. Exit code 77 means a needed program is
missing (the test is skipped); run scripts/install-deps test.
"""

import argparse
import os
import signal
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    from xharness import HEIGHT, WIDTH, Harness, HarnessError, run_case, wait_exit, wait_until
except ImportError as e:  # python3-xlib
    print(f"skipped: {e} (scripts/install-deps test)")
    sys.exit(77)
from scenarios import SCREENS, TURN, replay_script

# How long to wait for a screen, a window or an ending before giving up.
# Generous: the suite must pass on a loaded two-core machine.
SCREEN_TIMEOUT = 30
# A close request or SIGTERM ends the game within half a second. The time
# measured here runs from just before the request is sent to the moment the
# kernel reports the exit, so it also holds the X server passing the request
# on, the process tearing down and this driver being woken, none of which the
# game controls; on a loaded two-core machine each can wait for a scheduler
# slice or two. The margin allows for that. (On an idle machine the game
# ends in a few milliseconds; loaded, in a few tens.)
END_LIMIT = 0.5
END_MARGIN = 0.25

# Script names to xdotool key names.
KEYSYMS = {"Enter": "Return", "Space": "space", "Escape": "Escape", "Down": "Down",
           "Up": "Up", "Left": "Left", "Right": "Right"}

# The screens on which the endings are tried: a page, a menu, a game (its
# play screen, shown as the first piece's first fall step is waited for).
ON_TITLE = [("mark", "title")]
ON_MENU = [("mark", "title"), ("key", "Enter"), ("mark", "menu")]
IN_GAME = ON_MENU + [("key", "Enter"), ("mark", "speed"), ("key", "Enter"),
                     ("mark", "game")]


class Failure(Exception):
    pass


def png_rgb(path):
    """A PNG's pixels as 640 x 480 RGB bytes (ImageMagick's stream)."""
    out = subprocess.run(["stream", "-map", "rgb", "-storage-type", "char", path, "-"],
                         check=True, stdout=subprocess.PIPE).stdout
    if len(out) != WIDTH * HEIGHT * 3:
        raise Failure(f"{path} is not a 640 x 480 picture")
    return out


def write_png(path, rgb):
    rows = b"".join(b"\0" + rgb[y * WIDTH * 3:(y + 1) * WIDTH * 3] for y in range(HEIGHT))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def differences(got, want):
    """A short account of the pixels that differ, or None."""
    if got == want:
        return None
    bad = [i for i in range(0, len(want), 3) if got[i:i + 3] != want[i:i + 3]]
    xs = [(i // 3) % WIDTH for i in bad]
    ys = [(i // 3) // WIDTH for i in bad]
    first = ", ".join(f"({(i // 3) % WIDTH}, {(i // 3) // WIDTH}) got #{got[i:i + 3].hex()} "
                      f"want #{want[i:i + 3].hex()}" for i in bad[:4])
    return (f"{len(bad)} pixels differ, within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}; "
            f"first: {first}")


class Run:
    """One scenario's expectations and its game in the X server."""

    def __init__(self, args, harness, steps, name):
        self.args, self.h, self.name = args, harness, name
        self.expected = self.expect(steps, name)

    def expect(self, steps, name):
        """Runs the replay tool for the scenario's keys; returns the pictures
        of its marks and its exit code."""
        out = os.path.join(self.args.work, name + "-expected")
        os.makedirs(out, exist_ok=True)
        script = os.path.join(out, "keys.txt")
        with open(script, "w") as f:
            f.write(replay_script(steps))
        r = subprocess.run([self.args.replay, "-q", "-o", out, script],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        if r.returncode != 0:
            raise Failure(f"the replay tool failed: {r.stderr.decode().strip()}")
        pictures = {n: png_rgb(os.path.join(out, n + ".png"))
                    for kind, n, *_ in steps if kind in ("mark", "see")}
        code = int(r.stdout.decode().split("exit code:")[1].split()[0])
        return pictures, code

    def start(self):
        with open(os.path.join(self.args.work, self.name + "-game.log"), "wb") as log:
            self.proc = self.h.spawn([self.args.game], stdout=log, stderr=subprocess.STDOUT)
        self.win = self.h.find_window(self.proc, timeout=SCREEN_TIMEOUT)
        return self

    def show_until(self, name, want, interval=0.02):
        """Waits until the window shows `want`; False after the time-out."""
        def probe():
            if self.proc.poll() is not None:
                raise Failure(f"the game ended with {self.proc.returncode} while we waited for {name}")
            return self.h.quick_capture(self.win) == want
        try:
            wait_until(f"the picture {name}", probe, SCREEN_TIMEOUT, interval)
            return True
        except HarnessError:
            return False

    def compare(self, name):
        want = self.expected[0][name]
        self.show_until(name, want)
        got = self.h.capture(self.win)
        diff = differences(got, want)
        if diff:
            actual = os.path.join(self.args.work, f"{self.name}-{name}-window.png")
            write_png(actual, got)
            raise Failure(f"{name}: the window differs from the replay: {diff} "
                          f"(window picture: {actual}; expected: "
                          f"{os.path.join(self.args.work, self.name + '-expected', name + '.png')})")
        print(f"  {name}: equal to the replay, pixel for pixel"
              f" (window {self.win.width} x {self.win.height}, factor {self.win.factor})")
        return got

    def play(self, steps):
        last = None
        for kind, name, *_ in steps:
            if kind == "mark":
                last = self.compare(name)
            elif kind == "see":
                last = self.expected[0][name]
                if not self.show_until(name, last, 0.002):
                    raise Failure(f"{name}: the window never showed the replay's picture; last seen: "
                                  f"{differences(self.h.quick_capture(self.win), last)}")
                print(f"  {name}: seen, equal to the replay")
            elif kind == "key":
                self.h.key(self.win, KEYSYMS.get(name, name))
            elif kind == "resize":
                width, height = map(int, name.split("x"))
                self.win = self.h.resize(self.win, width, height)
            else:
                wait_until("the window to change",
                           lambda: self.h.quick_capture(self.win) != last, SCREEN_TIMEOUT, 0.002)
                self.h.key(self.win, KEYSYMS.get(name, name))


def scenario_screens(args, h):
    for steps, name in ((SCREENS, "screens"), (TURN, "turn")):
        run = Run(args, h, steps, name)
        if run.expected[1] != 0:
            raise Failure(f"the replay of {name} ended with {run.expected[1]}, not 0")
        run.start()
        run.play(steps)
        code, _ = wait_exit(run.proc, SCREEN_TIMEOUT)
        if code is None:
            raise Failure(f'"4. Quit" did not end the game within {SCREEN_TIMEOUT} s')
        if code != 0:
            raise Failure(f'"4. Quit" ended the game with {code}, not 0')
        wait_until("the window to close", lambda: not h.window_exists(run.win), SCREEN_TIMEOUT)
        print('  "4. Quit": exit code 0, window closed')


def scenario_endings(args, h, how):
    """Ends the game on the title, a menu and mid-game, by a close request
    (how == "close") or SIGTERM."""
    worst = 0.0
    for where, steps in (("the title", ON_TITLE), ("the main menu", ON_MENU), ("a game", IN_GAME)):
        run = Run(args, h, steps, f"{how}-{where.split()[-1]}")
        run.start()
        run.play(steps)
        since = time.monotonic()
        if how == "close":
            h.request_close(run.win)
        else:
            os.kill(run.proc.pid, signal.SIGTERM)
        code, took = wait_exit(run.proc, SCREEN_TIMEOUT, since)
        if code is None:
            raise Failure(f"{how} on {where}: the game did not end within {SCREEN_TIMEOUT} s")
        if code != 0:
            raise Failure(f"{how} on {where}: exit code {code}, not 0")
        print(f"  {how} on {where}: exit code 0 after {took:.3f} s")
        if took > END_LIMIT + END_MARGIN:
            raise Failure(f"{how} on {where}: the game took {took:.3f} s to end "
                          f"(limit {END_LIMIT} s, with {END_MARGIN} s for measuring)")
        worst = max(worst, took)
    print(f"  slowest ending: {worst:.3f} s")


SCENARIOS = {
    "screens": scenario_screens,
    "close": lambda a, h: scenario_endings(a, h, "close"),
    "sigterm": lambda a, h: scenario_endings(a, h, "sigterm"),
}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--game", required=True)
    p.add_argument("--replay", required=True)
    p.add_argument("--work", required=True, help="folder for pictures and logs (emptied first)")
    p.add_argument("scenario", choices=sorted(SCENARIOS))
    args = p.parse_args()

    return run_case(args.scenario, args.work, lambda h: SCENARIOS[args.scenario](args, h),
                    (Failure,), start_xvfb=True)

if __name__ == "__main__":
    sys.exit(main())
