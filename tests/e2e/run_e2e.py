#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""End-to-end runs of the real game in a private X server.

Each scenario types real keys into the game's window and compares what the
window shows, pixel for pixel, with the picture the replay tool draws under
the scripted device for the same keys; or it ends the game by a close
request or a signal and checks the exit code and how soon it came.

  run_e2e.py --game BUILD/mozaikon --replay BUILD/mozaikon-replay \\
             --work DIR SCENARIO

Scenarios: screens, close, sigterm, record, record-endings, page-recording. Exit code 77
means a needed program is missing (the test is skipped); run
scripts/install-deps test.

The recording scenarios play a game in the window with --record, keys typed
at real times, and compare what the window showed with the frames that the
replay tool draws from the recording, and with those of its GIF; they show
the recording with --play; and they end recorded sessions by a close request,
SIGTERM and SIGKILL. page-recording shows with --play a recording the web
page saved at a game's score box.
"""

import argparse
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    from xharness import HEIGHT, WIDTH, Harness, HarnessError, run_case, wait_exit, wait_until
except ImportError as e:  # python3-xlib
    print(f"skipped: {e} (scripts/install-deps test)")
    sys.exit(77)
from harness_common import png_rgb, write_png  # noqa: E402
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
        r = subprocess.run([self.args.replay, "-q", "-f", "-o", out, script],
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


# --- recordings ----------------------------------------------------------------

# The score box's frame: colour 6 (brown) at its left edge.
BOX_EDGE = (220, 200)
BROWN = bytes((0xAA, 0x55, 0x00))

# To the game: the title, "1. Play the game", "3. Normal" (300 ms).
TO_GAME = [(0.8, "Enter"), (0.6, "Enter"), (0.5, "Down"), (0.25, "Down"), (0.4, "Enter")]
# In the game, each (seconds to wait before it, key): moves and turns at
# moments of their own, some within a fall delay, two close together.
IN_RECORDED_GAME = [(0.7, "Left"), (0.35, "space"), (0.5, "Right"), (0.0, "Right"), (0.8, "space"),
                    (0.45, "Left"), (0.3, "Left"), (0.65, "space"), (0.9, "Right"), (0.55, "space"),
                    (1.1, "Left"), (0.4, "q")]
# From the score box back to the main menu, and "4. Quit".
TO_QUIT = [(0.9, "Enter"), (0.6, "Down"), (0.2, "Down"), (0.2, "Down"), (0.4, "Enter")]


def pixel(rgb, x, y):
    i = (y * WIDTH + x) * 3
    return rgb[i:i + 3]


def raw_frames(argv):
    """The frames ImageMagick writes as raw RGB for `argv` (a convert
    command ending in rgb:-), each 640 x 480."""
    out = subprocess.run(argv, check=True, stdout=subprocess.PIPE, timeout=300).stdout
    size = WIDTH * HEIGHT * 3
    if len(out) % size:
        raise Failure(f"{' '.join(argv)} gave {len(out)} bytes, not whole 640 x 480 frames")
    return [out[i:i + size] for i in range(0, len(out), size)]


class Recorded:
    """A session of the game in the window, recorded into `path`."""

    def __init__(self, args, h, name):
        self.args, self.h, self.name = args, h, name
        self.path = os.path.join(args.work, name + ".rec")

    def start(self, mode="--record"):
        with open(os.path.join(self.args.work, f"{self.name}{mode}.log"), "wb") as log:
            self.proc = self.h.spawn([self.args.game, mode, self.path], stdout=log, stderr=subprocess.STDOUT)
        self.win = self.h.find_window(self.proc, timeout=SCREEN_TIMEOUT)
        return self

    def type(self, keys):
        for pause, key in keys:
            time.sleep(pause)
            self.h.key(self.win, KEYSYMS.get(key, key))

    def wait_for(self, what, test):
        """Waits until the window's picture passes `test` and has stood still
        for 0.3 s; returns it as import captured it."""
        def probe():
            if self.proc.poll() is not None:
                raise Failure(f"the game ended with {self.proc.returncode} while we waited for {what}")
            first = self.h.quick_capture(self.win)
            if not test(first):
                return None
            time.sleep(0.3)
            return self.h.quick_capture(self.win) == first
        wait_until(what, probe, SCREEN_TIMEOUT, 0.05)
        return self.h.capture(self.win)

    def ended(self, expected):
        code, _ = wait_exit(self.proc, SCREEN_TIMEOUT)
        if code != expected:
            raise Failure(f"{self.name}: the game ended with {code}, not {expected}")

    def lines(self):
        with open(self.path) as f:
            return f.read().splitlines()

    def replay(self, *options, expect_code=0):
        """Runs the replay tool on the recording; returns its output."""
        r = subprocess.run([self.args.replay, *options, self.path], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=300)
        if expect_code is not None and r.returncode != expect_code:
            raise Failure(f"the replay of {self.name} exited with {r.returncode}, not {expect_code}: "
                          f"{r.stderr.decode().strip()}")
        return r.stdout.decode(), r.stderr.decode()

    def replay_frames(self):
        """Every frame that the replay of the recording presents, in order."""
        out = os.path.join(self.args.work, self.name + "-frames")
        os.makedirs(out, exist_ok=True)
        stdout, _ = self.replay("-q", "-f", "-a", "-o", out, expect_code=None)
        names = sorted(n for n in os.listdir(out) if n.startswith("frame-"))
        if not names:
            raise Failure(f"the replay of {self.name} presented nothing")
        frames = raw_frames(["convert", *(os.path.join(out, n) for n in names), "-depth", "8", "rgb:-"])
        return frames, stdout


def must_contain(frames, picture, what, where):
    if picture not in frames:
        closest = min(frames, key=lambda f: sum(a != b for a, b in zip(f, picture)))
        path = os.path.join(where, what.replace(" ", "-") + "-window.png")
        write_png(path, picture)
        raise Failure(f"{what}: no frame equals the window's picture ({path}); the closest: "
                      f"{differences(closest, picture)}")
    return frames.index(picture)


def scenario_record(args, h):
    game = Recorded(args, h, "game").start()
    game.type(TO_GAME + IN_RECORDED_GAME)
    box = game.wait_for("the score box", lambda rgb: pixel(rgb, *BOX_EDGE) == BROWN)
    game.type(TO_QUIT)
    game.ended(0)
    lines = game.lines()
    if lines[0] != "mozaikon-recording 1" or not (lines[-1].startswith("end ") and lines[-1].endswith(" 0")):
        raise Failure(f"the recording begins {lines[0]!r} and ends {lines[-1]!r}")
    keys = sum(line.startswith("key ") for line in lines)
    end_ms = int(lines[-1].split("@")[1].split()[0])
    print(f"  recorded: {len(lines)} lines, {keys} keys, {end_ms} ms, {os.path.getsize(game.path)} bytes")

    frames, stdout = game.replay_frames()
    if "exit code: 0 after" not in stdout:
        raise Failure(f"the replay did not end as the session did: {stdout.strip()}")
    n = must_contain(frames, box, "score box", args.work)
    print(f"  the score box the window showed: frame {n + 1} of the replay's {len(frames)}, pixel for pixel")

    gif = os.path.join(args.work, "game.gif")
    game.replay("-q", "-f", "-o", os.path.join(args.work, "gif-out"), "--gif", gif)
    pictures = raw_frames(["convert", gif, "-coalesce", "-depth", "8", "rgb:-"])
    n = must_contain(pictures, box, "score box in the GIF", args.work)
    print(f"  ... and picture {n + 1} of the GIF's {len(pictures)} ({os.path.getsize(gif)} bytes)")

    # Shown in the window at its own pace; the viewer's keys do nothing.
    shown = Recorded(args, h, "game")
    started = time.monotonic()
    shown.start("--play")
    time.sleep(4)
    shown.type([(0.1, "q"), (0.3, "Left"), (0.2, "Enter")])
    seen = shown.wait_for("the score box in the playback", lambda rgb: pixel(rgb, *BOX_EDGE) == BROWN)
    if seen != box:
        raise Failure(f"--play: the score box differs from the session's: {differences(seen, box)}")
    shown.ended(0)
    took = time.monotonic() - started
    if took < 0.9 * end_ms / 1000:
        raise Failure(f"--play showed a {end_ms} ms session in {took:.1f} s")
    print(f"  --play: the same score box, pixel for pixel; the {end_ms / 1000:.1f} s session shown in {took:.1f} s")

    # Escape ends the showing, and so does closing the window.
    for how in ("Escape", "close"):
        shown = Recorded(args, h, "game").start("--play")
        time.sleep(1.5)
        since = time.monotonic()
        if how == "close":
            h.request_close(shown.win)
        else:
            h.key(shown.win, how)
        code, took = wait_exit(shown.proc, SCREEN_TIMEOUT, since)
        with open(os.path.join(args.work, "game--play.log"), "rb") as f:
            said = f.read().decode(errors="replace").strip()
        if code != 0 or took > 5 or said:
            raise Failure(f"--play: {how} ended the showing with {code} after {took:.1f} s, saying {said!r}")
        print(f"  --play: {how} ended the showing at once (exit code 0 after {took:.2f} s)")


def scenario_record_endings(args, h):
    """Recorded sessions ended mid-game by a close request, SIGTERM and
    SIGKILL (as a crash would end one): each leaves a recording whose replay
    shows what the window showed last, and ends where the session did."""
    for how in ("close", "sigterm", "sigkill"):
        game = Recorded(args, h, how).start()
        game.type(TO_GAME + IN_RECORDED_GAME[:5])
        last = game.h.quick_capture(game.win)
        if how == "close":
            h.request_close(game.win)
        else:
            os.kill(game.proc.pid, signal.SIGTERM if how == "sigterm" else signal.SIGKILL)
        game.ended(-signal.SIGKILL if how == "sigkill" else 0)
        lines = game.lines()
        frames, stdout = game.replay_frames()
        n = must_contain(frames, last, how, args.work)
        if how == "sigkill":
            _, stderr = game.replay("-q", "-o", os.path.join(args.work, f"{how}-last"), expect_code=1)
            want = (f"line {len(lines) + 1}: the end line is missing (the recording is cut short); "
                    f"played as far as line {len(lines)}")
            if want not in stderr:
                raise Failure(f"{how}: the replay said {stderr.strip()!r}")
            print(f"  {how}: {len(lines)} whole lines; the replay plays them and says: {want}")
        else:
            end_ms = lines[-1].split("@")[1].split()[0]
            if not lines[-1].endswith(" 0") or f"exit code: 0 after {end_ms} ms" not in stdout:
                raise Failure(f"{how}: the recording ends {lines[-1]!r}, its replay {stdout.strip()!r}")
            print(f"  {how}: the recording ends {lines[-1]!r}; its replay ends there too")
        print(f"    the window's last picture: frame {n + 1} of the replay's {len(frames)}")


# A session the browser edition recorded and saved at its score box.
PAGE_RECORDING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "web", "page-game.rec")


def scenario_page_recording(args, h):
    """A recording saved on the page, shown by --play: the window comes to
    the very screen the replay tool ends on (the page's last, its score
    box), and the showing ends with 0 where the recording ends."""
    shown = Recorded(args, h, "page")
    with open(PAGE_RECORDING, "rb") as f, open(shown.path, "wb") as out:
        out.write(f.read())
    frames, stdout = shown.replay_frames()
    if "exit code: 0 after" not in stdout or pixel(frames[-1], *BOX_EDGE) != BROWN:
        raise Failure(f"the replay of the page's recording does not end at its score box: {stdout.strip()}")
    shown.start("--play")
    seen = shown.wait_for("the score box in the playback", lambda rgb: pixel(rgb, *BOX_EDGE) == BROWN)
    if seen != frames[-1]:
        raise Failure(f"--play: the score box differs from the replay's last frame: {differences(seen, frames[-1])}")
    shown.ended(0)
    print(f"  --play of the page's recording: its last screen is the replay's last frame (of {len(frames)}), "
          "pixel for pixel; exit code 0")


SCENARIOS = {
    "screens": scenario_screens,
    "close": lambda a, h: scenario_endings(a, h, "close"),
    "sigterm": lambda a, h: scenario_endings(a, h, "sigterm"),
    "record": scenario_record,
    "record-endings": scenario_record_endings,
    "page-recording": scenario_page_recording,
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
