#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""The desktop program around the game, in a private X server.

  desktop_e2e.py --game BUILD/mozaikon --replay BUILD/mozaikon-replay \\
                 --icon BUILD/mozaikon-icon --version V --work DIR SCENARIO

Scenarios:
  options        --help, --version and refused command lines (no display
                 needed), then --scale and --fullscreen in the window
  settings       the window remembered between runs, through a close, a
                 SIGTERM, options over the file, bad and unwritable files
  altenter-bare  Alt+Enter there and back twice without a window manager,
                 every picture equal to the replay's; the icon, the minimum size
  altenter-wm    the same under openbox, which also keeps the minimum size
  bare-place     without a window manager, full screen and back to the
                 window's last place and size, also after an outside resize
  small-screen   a 640 x 480 screen under openbox: the game starts full screen
  layouts        on a Russian layout, the P and Q places are the game's P and Q
  pointer        the pointer hidden in full screen and in a game, until it moves
  screenshot     F12's files equal to the replay's frames, F12 reaching no
                 screen, numbered names, a folder that cannot be written
  pause          the Pause key holds a falling piece, dimmed, for as long as
                 it lasts; Pause again ends it
  focus          the same for a lost focus, under openbox
  wayland        no crash on a compositor without a seat; a game in weston
                 with one, presented by the game's own buffers: the screens,
                 full screen at scale 2 with its bands, the picture dimmed
                 while another window has the focus; X11 preferred when both
                 displays are named

Exit code 77: a program this needs is missing (the test is skipped).
"""

import argparse
import os
import re
import signal
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
try:
    from Xlib import X, Xatom
    from xharness import HEIGHT, WIDTH, HarnessError, _split_ppm, run_case, wait_exit, wait_until
    from harness_common import png_rgb, write_png
    from run_e2e import differences
except ImportError as e:  # python3-xlib
    print(f"skipped: {e} (scripts/install-deps test)")
    sys.exit(77)

TIMEOUT = 30  # generous: a loaded two-core machine
SCREEN_W, SCREEN_H = 1280, 1024


class Failure(Exception):
    pass


def check(ok, what):
    if not ok:
        raise Failure(what)


def replay(args, name, script):
    """The replay's pictures of a script's marks, by name, in script order."""
    out = os.path.join(args.work, name + "-expected")
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "keys.txt")
    with open(path, "w") as f:
        f.write(script)
    r = subprocess.run([args.replay, "-q", "-f", "-o", out, path], capture_output=True, timeout=120)
    if "exit code:" not in r.stdout.decode():
        raise Failure(f"the replay tool failed: {r.stderr.decode().strip()}")
    names = [line.split()[1] for line in script.splitlines() if line.startswith("mark ")]
    return {n: png_rgb(os.path.join(out, n + ".png")) for n in names}, names


MENU_SCRIPT = "mark title\nEnter\nmark menu\nDown\nmark menu-down\n"


def dim(rgb):
    """A picture as the window shows it while the program stands still."""
    return bytes(b >> 1 for b in rgb)


class Game:
    """One run of the real game, its standard error kept in a file."""

    def __init__(self, args, h, name, options=(), env=None, find=True):
        self.args, self.h, self.name = args, h, name
        self.log_path = os.path.join(args.work, name + ".log")
        with open(self.log_path, "wb") as log:
            self.proc = h.spawn([args.game] + list(options), stdout=subprocess.DEVNULL, stderr=log,
                                env=env or {})
        self.win = h.find_window(self.proc, timeout=TIMEOUT, own=True) if find else None

    def errors(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def refresh(self):
        self.win = self.h.current(self.win)
        return self.win

    def shows(self, want, what, timeout=TIMEOUT):
        """Waits until the window (as it is sized now) shows `want`."""
        def probe():
            if self.proc.poll() is not None:
                raise Failure(f"{self.name}: the game ended with {self.proc.returncode} while we waited for {what}")
            return self.h.quick_capture(self.refresh()) == want
        try:
            wait_until(what, probe, timeout)
        except HarnessError:
            got = self.h.quick_capture(self.win)
            path = os.path.join(self.args.work, f"{self.name}-{what.replace(' ', '-')}-window.png")
            write_png(path, got)
            raise Failure(f"{self.name}: the window never showed {what}: {differences(got, want)} (see {path})")

    def compare(self, want, what):
        """Waits for the picture, then checks it through import: whole
        blocks of the window's factor, black around, equal to `want`."""
        self.shows(want, what)
        got = self.h.capture(self.win)
        diff = differences(got, want)
        check(diff is None, f"{self.name}: {what}: {diff}")
        print(f"  {what}: equal to the replay (window {self.win.width} x {self.win.height}, "
              f"factor {self.win.factor})")

    def key(self, keysym):
        self.h.key(self.win, keysym)

    def end(self, how="close", downs=3):
        """Ends the game by a close request, SIGTERM, or ("quit") choosing
        "4. Quit" with `downs` Down keys from where the menu's bar is."""
        since = time.monotonic()
        if how == "close":
            self.h.request_close(self.win)
        elif how == "sigterm":
            os.kill(self.proc.pid, signal.SIGTERM)
        else:
            for k in ["Down"] * downs + ["Return"]:
                self.key(k)
        code, _ = wait_exit(self.proc, TIMEOUT, since)
        check(code == 0, f"{self.name}: ended by {how} with {code}, not 0")
        return code


def settings_file(h):
    return os.path.join(h.workdir, "config", "mozaikon", "window.conf")


def read_settings(h):
    with open(settings_file(h)) as f:
        return {k.strip(): v.strip() for k, v in
                (line.split("=", 1) for line in f if "=" in line and not line.startswith("#"))}


# --- options --------------------------------------------------------------------
def scenario_options(args, h):
    bare = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    bare["XDG_CONFIG_HOME"] = os.path.join(args.work, "config")

    def run(*argv):
        return subprocess.run([args.game] + list(argv), env=bare, capture_output=True, timeout=TIMEOUT,
                              stdin=subprocess.DEVNULL)
    # Without any display: these never try to open one.
    r = run("--help")
    out = r.stdout.decode()
    check(r.returncode == 0 and r.stderr == b"", f"--help: exit {r.returncode}, stderr {r.stderr!r}")
    check(out.startswith("Usage: mozaikon "), f"--help printed {out[:60]!r}")
    for option in ("--fullscreen", "--window", "--scale N", "--record FILE", "--force", "--play FILE",
                   "--help", "--version"):
        check(f"  {option}" in out, f"--help does not list {option}")
    print("  --help: usage on standard output, exit 0")
    r = run("--version")
    check((r.returncode, r.stdout.decode(), r.stderr) == (0, f"mozaikon {args.version}\n", b""),
          f"--version: exit {r.returncode}, {r.stdout!r}, {r.stderr!r}")
    print(f"  --version: mozaikon {args.version}, exit 0")
    for bad in (["--bogus"], ["-x"], ["--scale", "0"], ["--scale", "two"], ["--scale"], ["--fullscreen=1"],
                ["extra"], ["--record", "a", "--play", "b"], ["--force"]):
        r = run(*bad)
        err = r.stderr.decode()
        check(r.returncode == 2, f"{bad}: exit {r.returncode}, not 2 ({err.strip()})")
        check(r.stdout == b"" and err.count("\n") == 1 and err.startswith("mozaikon: ")
              and "; usage: mozaikon " in err, f"{bad}: standard error {err!r}")
    print("  refused command lines: one usage line on standard error, exit 2, no display tried")
    # An empty SDL_VIDEODRIVER is no driver named: with no display, exit 1 and
    # one line (not SDL's off-screen driver, waiting for keys forever). With
    # nothing named, the console's own screen is tried: not where there is one.
    if not os.path.exists("/dev/dri"):
        r = subprocess.run([args.game], env=dict(bare, SDL_VIDEODRIVER=""), capture_output=True,
                           timeout=TIMEOUT, stdin=subprocess.DEVNULL)
        err = r.stderr.decode()
        check(r.returncode == 1 and err.count("\n") == 1 and err.startswith(
            "mozaikon: cannot open a display: DISPLAY is not set and the console has no screen"),
            f"an empty SDL_VIDEODRIVER: exit {r.returncode}, said {err!r}")
        print("  an empty SDL_VIDEODRIVER with no display: exit 1 and one line")
    check(not os.path.exists(os.path.join(args.work, "config", "mozaikon")), "a refused run wrote settings")

    h.start_xvfb()
    pictures, _ = replay(args, "options", MENU_SCRIPT)
    title = pictures["title"]
    g = Game(args, h, "scale-2", ["--scale", "2"])
    check((g.win.width, g.win.height) == (1280, 960), f"--scale 2 opened {g.win.width} x {g.win.height}")
    g.compare(title, "the title at --scale 2")
    check(g.errors() == "", f"--scale 2 said: {g.errors()!r}")
    g.end()
    g = Game(args, h, "scale-7", ["--scale", "7"])
    check((g.win.width, g.win.height) == (1280, 960), f"--scale 7 opened {g.win.width} x {g.win.height}")
    want = "mozaikon: --scale 7 is too large for the screen (1280 x 1024): using 2\n"
    check(g.errors() == want, f"--scale 7 said {g.errors()!r}")
    g.compare(title, "the title at --scale 7")
    g.end("sigterm")
    # Options are for their run: nothing is written.
    check(not os.path.exists(settings_file(h)), "--scale wrote the settings file")
    # A remembered 7 is cut the same way, and kept as it is.
    os.makedirs(os.path.dirname(settings_file(h)), exist_ok=True)
    with open(settings_file(h), "w") as f:
        f.write("fullscreen=yes\nscale=7\n")
    g = Game(args, h, "fullscreen", ["--fullscreen"])
    g.win = h.wait_size(g.win, SCREEN_W, SCREEN_H)
    g.compare(title, "the title with --fullscreen")
    g.end()
    want = f"mozaikon: scale=7 in {settings_file(h)} is too large for the screen (1280 x 1024): using 2\n"
    check(g.errors() == want, f"a remembered scale 7 said {g.errors()!r}")
    check(read_settings(h) == {"fullscreen": "yes", "scale": "7"}, f"settings after --fullscreen: {read_settings(h)}")
    g = Game(args, h, "window", ["--window"])
    # The remembered scale 7, shown as 2, in the window the option asked for.
    check((g.win.width, g.win.height) == (1280, 960), f"--window opened {g.win.width} x {g.win.height}")
    g.compare(title, "the title with --window over a remembered full screen")
    g.end()
    check(read_settings(h) == {"fullscreen": "yes", "scale": "7"}, f"settings after --window: {read_settings(h)}")
    print("  --scale, --fullscreen and --window: for their run, the file as it was")


# --- settings ---------------------------------------------------------------------
def scenario_settings(args, h):
    h.start_xvfb()
    pictures, _ = replay(args, "settings", MENU_SCRIPT)
    title = pictures["title"]
    check(not os.path.exists(settings_file(h)), "a settings file before the first run")
    g = Game(args, h, "first")
    check((g.win.width, g.win.height) == (640, 480), f"the first run opened {g.win.width} x {g.win.height}")
    g.key("alt+Return")
    g.win = h.wait_size(g.win, SCREEN_W, SCREEN_H)
    g.end("close")
    check(read_settings(h) == {"fullscreen": "yes"}, f"after a close: {read_settings(h)}")
    print("  closed in full screen: remembered (and no scale, which the player never chose)")

    g = Game(args, h, "second")
    g.win = h.wait_size(g.win, SCREEN_W, SCREEN_H)
    g.compare(title, "the title, full screen as it was left")
    g.key("alt+Return")
    g.win = h.wait_size(g.win, 640, 480)
    g.end("sigterm")
    check(read_settings(h) == {"fullscreen": "no"}, f"after SIGTERM: {read_settings(h)}")
    print("  stopped by SIGTERM in a window: remembered")

    # Options are for their run: none of them is written.
    for options in (["--scale", "2"], ["--fullscreen"]):
        g = Game(args, h, "option" + options[-1], options)
        g.end("close")
        check(read_settings(h) == {"fullscreen": "no"}, f"after {' '.join(options)}: {read_settings(h)}")
    print("  --scale 2 and --fullscreen: the file untouched")
    # A window the player makes larger is.
    g = Game(args, h, "resized")
    g.win = h.resize(g.win, 1300, 1000)
    g.end("close")
    check(read_settings(h) == {"fullscreen": "no", "scale": "2"}, f"after a resize: {read_settings(h)}")
    g = Game(args, h, "scale-1", ["--scale", "1"])
    g.end("close")
    check(read_settings(h) == {"fullscreen": "no", "scale": "2"}, f"after --scale 1: {read_settings(h)}")
    print("  resized to scale 2: remembered, and a copy started with --scale 1 leaves it")
    g = Game(args, h, "third")
    check((g.win.width, g.win.height) == (1280, 960), f"a remembered scale 2 opened {g.win.width} x {g.win.height}")
    g.compare(title, "the title at the remembered scale 2")
    g.key("Return")
    g.compare(pictures["menu"], "the menu at the remembered scale 2")
    g.end("quit")
    print('  scale 2 remembered through "4. Quit"')

    for name, text in (("garbage", b"\x00\xff garbage\nscale=banana\n"), ("empty", b"")):
        with open(settings_file(h), "wb") as f:
            f.write(text)
        g = Game(args, h, name)
        check((g.win.width, g.win.height) == (640, 480), f"a {name} file opened {g.win.width} x {g.win.height}")
        g.end("close")
    print("  a garbage file and an empty one give the default window")

    shutil.rmtree(os.path.dirname(settings_file(h)))
    with open(os.path.dirname(settings_file(h)), "w") as f:
        f.write("a file where the folder should be")
    g = Game(args, h, "unwritable")
    g.compare(title, "the title with an unwritable settings folder")
    g.key("alt+Return")  # something to keep
    g.win = h.wait_size(g.win, SCREEN_W, SCREEN_H)
    g.end("close")
    err = g.errors()
    check(err.startswith("mozaikon: the window's settings are not kept: ") and err.count("\n") == 1,
          f"an unwritable folder said {err!r}")
    print(f"  an unwritable folder: exit 0 and one line ({err.strip()})")


# --- Alt+Enter ---------------------------------------------------------------------
def icon_and_hints(args, h, g):
    """The window's _NET_WM_ICON is the icon drawn from the tiles, and its
    size hints ask for the canvas's size at least."""
    icon_png = os.path.join(args.work, "icon-64.png")
    subprocess.run([args.icon, "64", icon_png], check=True)
    rgba = subprocess.run(["stream", "-map", "rgba", "-storage-type", "char", icon_png, "-"],
                          check=True, stdout=subprocess.PIPE).stdout
    prop = g.win.xwin.get_full_property(h.dpy.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL)
    check(prop is not None, "the window has no _NET_WM_ICON")
    values = list(prop.value)
    check(values[:2] == [64, 64], f"_NET_WM_ICON is {values[:2]}, not 64 x 64")
    want = [(a << 24) | (r << 16) | (gg << 8) | b
            for r, gg, b, a in zip(rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4])]
    check(values[2:2 + 64 * 64] == want, "_NET_WM_ICON differs from the icon mozaikon-icon draws")
    hints = g.win.xwin.get_wm_normal_hints()
    check((hints.min_width, hints.min_height) == (640, 480),
          f"minimum size hint {hints.min_width} x {hints.min_height}")
    print("  icon: the tiles' 64 x 64 icon in _NET_WM_ICON; minimum size 640 x 480")


def scenario_altenter(args, h, with_wm):
    h.start_xvfb()
    if with_wm:
        h.start_wm()
    pictures, _ = replay(args, "altenter", MENU_SCRIPT)
    g = Game(args, h, "altenter")
    g.compare(pictures["title"], "the title")
    g.key("Return")
    g.compare(pictures["menu"], "the menu in the window")
    icon_and_hints(args, h, g)
    for trip in (1, 2):
        g.key("alt+Return")
        g.win = h.wait_size(g.win, SCREEN_W, SCREEN_H)
        g.compare(pictures["menu"], f"the menu in full screen ({trip})")
        g.key("alt+Return")
        g.win = h.wait_size(g.win, 640, 480)
        g.compare(pictures["menu"], f"the menu back in the window ({trip})")
    g.key("Down")
    g.compare(pictures["menu-down"], "the menu after a key: Alt+Enter was no key")
    if with_wm:
        h.run(["xdotool", "windowsize", str(g.win.id), "300", "200"])
        time.sleep(1)
        g.refresh()
        check((g.win.width, g.win.height) == (640, 480),
              f"the window manager made the window {g.win.width} x {g.win.height}")
        print("  resized to 300 x 200: the window stays 640 x 480")
    g.end("quit", downs=2)
    # Opened in full screen, and back.
    g = Game(args, h, "fullscreen-start", ["--fullscreen"])
    g.win = h.wait_size(g.win, SCREEN_W, SCREEN_H)
    g.compare(pictures["title"], "the title opened in full screen")
    g.key("alt+Return")
    g.win = h.wait_size(g.win, 640, 480)
    g.compare(pictures["title"], "the title in the window it left full screen for")
    g.end("close")


def root_position(h, win):
    """The window's top-left corner on the screen."""
    t = win.xwin.translate_coords(h.root, 0, 0)
    return (-t.x, -t.y)


def scenario_bare_place(args, h):
    """Without a window manager, full screen and back returns the window to
    the place and size it had just before; a size given from outside in
    full screen is the full screen's, not the window's."""
    h.start_xvfb()
    pictures, _ = replay(args, "bare-place", MENU_SCRIPT)
    g = Game(args, h, "bare-place")
    g.compare(pictures["title"], "the title")
    h.run(["xdotool", "windowmove", str(g.win.id), "150", "70"])
    g.win = h.resize(g.win, 700, 520)
    h.run(["xdotool", "windowmove", str(g.win.id), "150", "70"])
    wait_until("the window to move", lambda: root_position(h, g.win) == (150, 70), TIMEOUT)
    for trip, place in ((1, (150, 70)), (2, (200, 90))):
        h.run(["xdotool", "windowmove", str(g.win.id), str(place[0]), str(place[1])])
        wait_until("the window to move", lambda: root_position(h, g.win) == place, TIMEOUT)
        g.key("alt+Return")
        g.win = h.wait_size(g.win, SCREEN_W, SCREEN_H)
        check(root_position(h, g.win) == (0, 0), f"full screen at {root_position(h, g.win)}")
        g.key("alt+Return")
        g.win = h.wait_size(g.win, 700, 520)
        wait_until(f"the window back at {place} ({trip})", lambda: root_position(h, g.win) == place, TIMEOUT)
        g.compare(pictures["title"], f"the title back in its window ({trip})")
    print("  Alt+Enter twice, from two places: back at each, 700 x 520")
    g.key("alt+Return")
    g.win = h.wait_size(g.win, SCREEN_W, SCREEN_H)
    h.run(["xdotool", "windowsize", str(g.win.id), "1000", "800"])
    g.win = h.wait_size(g.win, 1000, 800)
    g.compare(pictures["title"], "the title in a full screen sized from outside")
    g.key("alt+Return")
    g.win = h.wait_size(g.win, 700, 520)
    wait_until("the window back at (200, 90)", lambda: root_position(h, g.win) == (200, 90), TIMEOUT)
    g.compare(pictures["title"], "the title back in its window after the outside resize")
    print("  resized from outside in full screen: back to 700 x 520 at (200, 90) all the same")
    g.end("close")
    check(not os.path.exists(settings_file(h)), "an outside resize or Alt+Enter there and back was written")


def scenario_small_screen(args, h):
    """A 640 x 480 screen under a window manager: the framed window would
    not fit, so the game starts in full screen and says so."""
    h.screen = "640x480x24"
    h.start_xvfb()
    h.start_wm()
    pictures, _ = replay(args, "small-screen", MENU_SCRIPT)
    g = Game(args, h, "small-screen")
    g.win = h.wait_size(g.win, 640, 480)
    g.compare(pictures["title"], "the title in full screen on a 640 x 480 screen")
    check(root_position(h, g.win) == (0, 0), f"the picture is at {root_position(h, g.win)}, not the screen's corner")
    err = g.errors()
    check(re.fullmatch(r"mozaikon: the window and its frame \(\d+ x \d+\) do not fit the screen's work area "
                       r"\(640 x 480\): starting in full screen\n", err), f"standard error said {err!r}")
    print(f"  {err.strip()}")
    g.end("close")
    check(not os.path.exists(settings_file(h)), "the screen's choice was written as the player's")
    g = Game(args, h, "small-screen-window", ["--window"])
    g.end("close")
    check(g.errors() == "", f"--window said {g.errors()!r}")
    print("  --window: a window all the same, with no line")


# --- the pointer ----------------------------------------------------------------------
def scenario_pointer(args, h):
    """The pointer over the window: shown at a menu, hidden in full screen
    until it moves, and again once it rests; hidden in a game."""
    h.start_xvfb()
    if not h.dpy.has_extension("XFIXES"):
        print("skipped: the X server has no XFIXES")
        sys.exit(77)
    h.dpy.xfixes_query_version()
    pictures, _ = replay(args, "pointer", MENU_SCRIPT)
    g = Game(args, h, "pointer")
    g.compare(pictures["title"], "the title")

    def shown():
        image = h.dpy.xfixes_get_cursor_image(h.root)
        return any(image.cursor_image)  # a hidden pointer is a blank one

    def expect(want, what):
        wait_until(f"the pointer {'shown' if want else 'hidden'} {what}", lambda: shown() == want, TIMEOUT)
    h.run(["xdotool", "mousemove", "--window", str(g.win.id), "300", "200"])
    g.key("Return")
    g.compare(pictures["menu"], "the menu")
    expect(True, "at a menu in a window")
    time.sleep(1.5)
    check(shown(), "the pointer hid at a menu in a window")
    g.key("alt+Return")
    g.win = h.wait_size(g.win, SCREEN_W, SCREEN_H)
    expect(False, "in full screen")
    h.run(["xdotool", "mousemove", "400", "300"])
    expect(True, "after it moved")
    expect(False, "once it rested")
    g.key("alt+Return")
    g.win = h.wait_size(g.win, 640, 480)
    h.run(["xdotool", "mousemove", "--window", str(g.win.id), "300", "200"])
    expect(True, "back in the window")
    g.key("Return")  # 1. Play the game
    g.key("Return")  # the first speed: pieces fall
    expect(False, "in a game")
    print("  the pointer: shown at a menu, hidden in full screen and in a game, back when it moved")
    g.end("sigterm")


# --- keyboard layouts ---------------------------------------------------------------
def scenario_layouts(args, h):
    """On a Russian layout the keys labelled P and Q, which type "з" and
    "й" there, are the game's P and Q by their place: a capital P moves the
    menu's bar down, and Q quits a game."""
    h.start_xvfb()
    h.run(["setxkbmap", "-display", h.display_name, "ru"])
    pictures, _ = replay(args, "layouts", MENU_SCRIPT)
    g = Game(args, h, "layouts")
    g.compare(pictures["title"], "the title")
    g.key("Return")
    g.compare(pictures["menu"], "the menu")
    g.key("Cyrillic_ZE")  # Shift and the P place
    g.compare(pictures["menu-down"], "the menu's bar moved down by the P place's capital")
    g.key("Cyrillic_ze")  # small: no menu key
    g.key("Up")
    g.compare(pictures["menu"], "the bar back up (the small one did nothing)")
    g.key("Return")  # 1. Play the game
    g.key("Return")  # the speed menu's first speed
    time.sleep(0.5)
    g.key("Cyrillic_shorti")  # the Q place: quits, the score box shows
    g.key("Return")  # the score box's key: back to the main menu
    g.compare(pictures["menu"], "the main menu again after Q's place quit the game")
    print("  ru: \"З\" moved the bar as P, \"й\" quit the game as q")
    g.end("quit", downs=3)


# --- screenshots -----------------------------------------------------------------
def scenario_screenshot(args, h):
    h.start_xvfb()
    pics = os.path.join(args.work, "pictures")
    os.makedirs(os.path.join(args.work, "config"), exist_ok=True)
    with open(os.path.join(args.work, "config", "user-dirs.dirs"), "w") as f:
        f.write(f'XDG_PICTURES_DIR="{pics}"\n')
    pictures, _ = replay(args, "screenshot", MENU_SCRIPT)
    g = Game(args, h, "screenshot")
    g.compare(pictures["title"], "the title")

    def new_files(before, count):
        def probe():
            now = set(os.listdir(pics)) if os.path.isdir(pics) else set()
            return sorted(now - before) if len(now - before) >= count else None
        return wait_until(f"{count} new screenshots", probe, TIMEOUT)

    g.key("F12")
    [name] = new_files(set(), 1)
    check(re.fullmatch(r"mozaikon-\d{8}-\d{6}\.png", name), f"screenshot named {name}")
    diff = differences(png_rgb(os.path.join(pics, name)), pictures["title"])
    check(diff is None, f"the screenshot of the title differs from the replay: {diff}")
    print(f"  F12 on the title: {name}, equal to the replay's title")
    utf8 = h.dpy.intern_atom("UTF8_STRING")

    def title():
        # One read of the whole property: read in two parts (get_full_property),
        # a title that shortens between them is an X error.
        prop = g.win.xwin.get_property(h.dpy.intern_atom("_NET_WM_NAME"), utf8, 0, 1024)
        return bytes(prop.value).decode() if prop is not None else None
    wait_until(f"the title to name {name}", lambda: title() == f"Mozaikon \u2014 saved {name}", TIMEOUT)
    wait_until("the title to come back", lambda: title() == "Mozaikon", TIMEOUT)
    print(f"  the title said \"Mozaikon \u2014 saved {name}\", then \"Mozaikon\" again")
    time.sleep(0.5)
    g.compare(pictures["title"], "the title still there: F12 reached no key read")
    g.key("Return")
    g.compare(pictures["menu"], "the menu")
    before = set(os.listdir(pics))
    h.run(["xdotool", "key", "--delay", "20", "F12", "F12", "F12"])
    names = new_files(before, 3)
    # Within one second the names go on -2, -3, ...; the title's picture may
    # have taken that second's first name already.
    for n in names:
        check(re.fullmatch(r"mozaikon-\d{8}-\d{6}(-[2-9])?\.png", n), f"screenshot named {n}")
        check(png_rgb(os.path.join(pics, n)) == pictures["menu"], f"{n} differs from the replay's menu")
    print(f"  three F12 at once: {', '.join(names)}, each the menu")
    err = g.errors().splitlines()
    check(len(err) == 4 and all(line.startswith("mozaikon: screenshot saved as " + pics) for line in err),
          f"standard error: {err}")
    # The folder goes, and a file takes its place: the save fails, the game goes on.
    shutil.rmtree(pics)
    with open(pics, "w") as f:
        f.write("in the way")
    g.key("F12")
    wait_until("the failure's line", lambda: len(g.errors().splitlines()) == 5, TIMEOUT)
    line = g.errors().splitlines()[4]
    check(line.startswith(f"mozaikon: the screenshot was not saved: {pics}: "), f"the failure said {line!r}")
    print(f"  a folder that cannot be had: {line}")
    g.key("Down")
    g.compare(pictures["menu-down"], "the menu going on after the failure")
    g.end("quit", downs=2)


# --- standing still -----------------------------------------------------------------
# A game at "1. Very Slow" (400 ms a row); the replay's pictures of it every
# 50 ms for six seconds, the first piece falling all along.
STILL_SCRIPT = ("mark title\nEnter\nmark menu\nEnter\nmark speed\nEnter\n"
                + "".join(f"mark t{ms:05d} +{ms}\n" for ms in range(50, 6001, 50)))


def scenario_still(args, h, how):
    h.start_xvfb()
    if how == "focus":
        h.start_wm()
    pics = os.path.join(args.work, "pictures")
    os.makedirs(os.path.join(args.work, "config"), exist_ok=True)
    with open(os.path.join(args.work, "config", "user-dirs.dirs"), "w") as f:
        f.write(f'XDG_PICTURES_DIR="{pics}"\n')
    pictures, names = replay(args, how, STILL_SCRIPT)
    frames = []  # the game's pictures in the order they come, each once
    for n in names:
        if n.startswith("t") and (not frames or pictures[n] != frames[-1]):
            frames.append(pictures[n])
    check(len(frames) >= 12, f"the replay shows only {len(frames)} steps of the piece")
    g = Game(args, h, how)
    g.compare(pictures["title"], "the title")
    g.key("Return")
    g.compare(pictures["menu"], "the menu")
    g.key("Return")
    g.compare(pictures["speed"], "the speed menu")
    g.key("Return")
    g.shows(frames[2], "the piece's second step")

    if how == "pause":
        g.key("Pause")
    else:  # another window takes the focus
        other = h.root.create_window(0, 0, 50, 50, 0, X.CopyFromParent, background_pixel=0)
        other.map()
        h.dpy.sync()
        h.run(["xdotool", "windowfocus", "--sync", str(other.id)])

    def still_picture():
        got = h.quick_capture(g.refresh())
        for j, f in enumerate(frames):
            if got == dim(f):
                return j + 1  # found (as j + 1, so 0 is not false)
        return None
    j = wait_until("the picture to dim", still_picture, TIMEOUT) - 1
    check(j in (2, 3), f"the piece stood still at step {j}, not at the second or third")
    started = time.monotonic()
    while time.monotonic() - started < 2.5:  # six fall steps' time
        check(h.quick_capture(g.win) == dim(frames[j]), f"the picture changed while standing still ({how})")
        time.sleep(0.05)
    print(f"  {how}: the piece stood still, dimmed, at step {j} for 2.5 s")

    if how == "pause":
        # F12 takes the game's own picture, and the pause goes on.
        g.key("F12")
        [name] = wait_until("the screenshot", lambda: os.path.isdir(pics) and os.listdir(pics), TIMEOUT)
        wait_until("the screenshot written", lambda: g.errors().startswith("mozaikon: screenshot saved as"), TIMEOUT)
        check(png_rgb(os.path.join(pics, name)) == frames[j], "the screenshot in the pause is not the game's step")
        time.sleep(0.5)
        check(h.quick_capture(g.win) == dim(frames[j]), "F12 ended the pause")
        print("  F12 in the pause: the step's picture saved, undimmed, and the pause went on")
        # Alt+Enter switches full screen there and back; the pause goes on.
        for size in ((SCREEN_W, SCREEN_H), (640, 480)):
            g.key("alt+Return")
            g.win = h.wait_size(g.win, *size)
            wait_until(f"the pause's picture at {size[0]} x {size[1]}",
                       lambda: h.quick_capture(g.refresh()) == dim(frames[j]), TIMEOUT)
        time.sleep(0.5)
        check(h.quick_capture(g.win) == dim(frames[j]), "Alt+Enter ended the pause")
        print("  Alt+Enter in the pause: full screen and back, still paused")
        g.key("Pause")  # ends the pause, and is the only key swallowed
    else:
        other.destroy()
        h.dpy.sync()
        h.run(["xdotool", "windowfocus", "--sync", str(g.win.id)])
    seen = []

    def next_steps():
        got = h.quick_capture(g.win)
        if not seen or got != seen[-1]:
            if got not in frames:
                raise Failure(f"after the {how}, the window shows a picture the game never draws "
                              f"({differences(got, frames[j])} from the step it stood at)")
            seen.append(got)
        return frames.index(seen[-1]) >= j + 2
    wait_until("two more steps", next_steps, TIMEOUT, 0.005)
    steps = [frames.index(s) for s in seen]
    check(steps in ([j, j + 1, j + 2], [j + 1, j + 2]), f"after the {how} the steps came as {steps}")
    print(f"  after the {how}: steps {steps}, none skipped, none unseen")
    g.end("sigterm")


# --- Wayland ------------------------------------------------------------------------
def find_picture(rgb, width, height, want):
    """Where the 640 x 480 picture `want` lies in a width x height RGB
    capture, as (x, y), or None."""
    rows = [want[y * WIDTH * 3:(y + 1) * WIDTH * 3] for y in range(HEIGHT)]
    probe_y = max(range(HEIGHT), key=lambda y: len(set(rows[y][i:i + 3] for i in range(0, WIDTH * 3, 3))))
    start = 0
    while True:
        at = rgb.find(rows[probe_y], start)
        if at < 0:
            return None
        start = at + 1
        if at % 3:
            continue
        x, y = (at // 3) % width, (at // 3) // width - probe_y
        if x + WIDTH > width or y < 0 or y + HEIGHT > height:
            continue
        if all(rgb[((y + r) * width + x) * 3:((y + r) * width + x + WIDTH) * 3] == rows[r] for r in range(HEIGHT)):
            return x, y


def scaled(rgb, k):
    """A 640 x 480 picture with each pixel k x k."""
    rows = []
    for y in range(HEIGHT):
        row = b"".join(rgb[i:i + 3] * k for i in range(y * WIDTH * 3, (y + 1) * WIDTH * 3, 3))
        rows += [row] * k
    return b"".join(rows), WIDTH * k, HEIGHT * k


def share_equal(capture, at, picture):
    """The share of a picture's pixels, every 7th, that the capture holds at `at`."""
    rgb, width, _ = capture
    want, w, hh = picture
    x0, y0 = at
    same = total = 0
    for y in range(0, hh, 7):
        base, row = ((y0 + y) * width + x0) * 3, y * w * 3
        for x in range(y % 7, w, 7):
            total += 1
            same += rgb[base + 3 * x:base + 3 * x + 3] == want[row + 3 * x:row + 3 * x + 3]
    return same / total


def capture_root(h):
    ppm = h.run(["import", "-display", h.display_name, "-window", "root", "-depth", "8", "ppm:-"])
    _, w, hh, _, data = _split_ppm(ppm)
    return data, w, hh


def start_weston(h, runtime, socket, backend, extra=()):
    # No panel: a window the shell places at the top would lie under it.
    config = os.path.join(h.workdir, "weston.ini")
    with open(config, "w") as f:
        f.write("[core]\nidle-time=0\n\n[shell]\npanel-position=none\n")
    log = open(os.path.join(h.workdir, f"weston-{socket}.log"), "wb")
    h.spawn(["weston", f"--config={config}", f"--backend={backend}", f"--socket={socket}"] + list(extra),
            env={"XDG_RUNTIME_DIR": runtime}, stdout=log, stderr=subprocess.STDOUT)
    wait_until(f"weston's socket {socket}", lambda: os.path.exists(os.path.join(runtime, socket)), TIMEOUT)


def scenario_wayland(args, h):
    if shutil.which("weston") is None:
        print("skipped: weston not found (scripts/install-deps test)")
        raise SystemExit(77)
    runtime = os.path.join(args.work, "runtime")
    os.makedirs(runtime, mode=0o700)
    pictures, _ = replay(args, "wayland", MENU_SCRIPT)
    bare = {"DISPLAY": "", "XDG_RUNTIME_DIR": runtime}

    # weston's headless compositor offers no seat: SDL's Wayland driver
    # would crash there, so the game says so and ends with 1.
    start_weston(h, runtime, "headless", "headless-backend.so")
    g = Game(args, h, "no-seat", env=dict(bare, WAYLAND_DISPLAY="headless"), find=False)
    code, _ = wait_exit(g.proc, TIMEOUT)
    want = ("mozaikon: cannot open a display: the Wayland compositor at WAYLAND_DISPLAY=headless offers no seat "
            "(no keyboard), where SDL's Wayland driver would crash\n")
    check(code == 1 and g.errors() == want, f"without a seat: exit {code}, said {g.errors()!r}")
    print("  a compositor without a seat: exit 1 and one line, no crash")

    # weston on X11 (in the private X server) has a seat: the game plays there.
    h.start_xvfb()
    start_weston(h, runtime, "seat", "x11-backend.so", ["--use-pixman", "--width=1280", "--height=1000"])
    # weston draws its pointer where the X pointer last was in its window:
    # into its bottom left corner, where no window of ours reaches (in full
    # screen the black band below the picture), then out.
    h.run(["xdotool", "mousemove", "0", "999"])
    time.sleep(0.3)
    h.run(["xdotool", "mousemove", "1270", "1010"])
    bare_seat = dict(bare, WAYLAND_DISPLAY="seat")
    g = Game(args, h, "in-weston", env=bare_seat, find=False)

    def shown(name):
        last = []

        def probe():
            if g.proc.poll() is not None:
                raise Failure(f"the game in weston ended with {g.proc.returncode}: {g.errors()!r}")
            last[:] = [capture_root(h)]
            return find_picture(*last[0], pictures[name])
        try:
            return wait_until(f"the {name} in weston's output", probe, TIMEOUT, 0.2)
        except HarnessError as e:
            rgb, w, hh = last[0]
            path = os.path.join(args.work, f"weston-{name}.ppm")
            with open(path, "wb") as f:
                f.write(b"P6\n%d %d\n255\n" % (w, hh) + rgb)
            raise Failure(f"{e} (the screen: {path})")
    def screen_until(name, probe):
        last = []

        def look():
            last[:] = [capture_root(h)]
            return probe(last[0])
        try:
            wait_until(name, look, TIMEOUT, 0.2)
        except HarnessError as e:
            rgb, w, hh = last[0]
            path = os.path.join(args.work, "weston-screen.ppm")
            with open(path, "wb") as f:
                f.write(b"P6\n%d %d\n255\n" % (w, hh) + rgb)
            raise Failure(f"{e} (the screen: {path})")
    x, y = shown("title")
    print(f"  in weston: the title at ({x}, {y}), equal to the replay")
    weston_win = [w for w in h.root.query_tree().children
                  if (w.get_wm_class() or ("", ""))[1] == "Weston Compositor"][0]
    h.run(["xdotool", "windowfocus", "--sync", str(weston_win.id)])
    h.run(["xdotool", "key", "Return"])
    shown("menu")
    print("  in weston: Enter, then the menu, equal to the replay")
    # Full screen: weston's 1280 x 1000 output holds the picture at scale 2,
    # in the middle, black above and below it.
    h.run(["xdotool", "key", "alt+Return"])
    menu2 = scaled(pictures["menu"], 2)
    # (weston's pointer may sit in a corner, over a few pixels.)
    screen_until("the menu at scale 2, full screen", lambda c: share_equal(c, (0, 20), menu2) > 0.999
                 and all(c[0][3 * (1280 * y + 64):3 * 1280 * (y + 1)] == bytes(3 * (1280 - 64)) for y in range(20)))
    print("  in weston: Alt+Enter shows the menu full screen at scale 2, black above and below")
    # Another window takes the focus: the picture dims (what it covers aside);
    # when it goes, the focus and the picture come back.
    other = h.spawn(["weston-simple-shm"], env=bare_seat, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    dimmed = scaled(dim(pictures["menu"]), 2)
    screen_until("the menu dimmed while another window has the focus",
                 lambda c: share_equal(c, (0, 20), dimmed) > 0.8)
    other.terminate()
    other.wait(timeout=TIMEOUT)
    screen_until("the menu as it was when the focus came back", lambda c: share_equal(c, (0, 20), menu2) > 0.999)
    print("  in weston: another window's focus dims the picture, and its going brings it back")
    h.run(["xdotool", "key", "alt+Return"])
    shown("menu")
    print("  in weston: Alt+Enter again, the menu in its window")
    for k in ("Down", "Down", "Down", "Return"):
        h.run(["xdotool", "key", k])
        time.sleep(0.1)
    code, _ = wait_exit(g.proc, TIMEOUT)
    check(code == 0, f'"4. Quit" in weston ended with {code}')
    # Presented by the game's own buffers, not through SDL's path.
    check("SDL's own path" not in g.errors(), f"the game in weston said {g.errors()!r}")

    # Both named: X11 (as XWayland would be) comes first.
    g = Game(args, h, "both", env={"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "seat"})
    g.compare(pictures["title"], "the title in an X11 window with both displays named")
    g.end("sigterm")


SCENARIOS = {
    "options": scenario_options,
    "settings": scenario_settings,
    "altenter-bare": lambda a, h: scenario_altenter(a, h, False),
    "altenter-wm": lambda a, h: scenario_altenter(a, h, True),
    "bare-place": scenario_bare_place,
    "small-screen": scenario_small_screen,
    "layouts": scenario_layouts,
    "pointer": scenario_pointer,
    "screenshot": scenario_screenshot,
    "pause": lambda a, h: scenario_still(a, h, "pause"),
    "focus": lambda a, h: scenario_still(a, h, "focus"),
    "wayland": scenario_wayland,
}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--game", required=True)
    p.add_argument("--replay", required=True)
    p.add_argument("--icon", required=True)
    p.add_argument("--version", required=True)
    p.add_argument("--work", required=True, help="folder for pictures and logs (emptied first)")
    p.add_argument("scenario", choices=sorted(SCENARIOS))
    args = p.parse_args()
    if args.scenario == "layouts" and shutil.which("setxkbmap") is None:
        print("skipped: setxkbmap not found (scripts/install-deps test)")
        return 77
    if args.scenario in ("altenter-wm", "focus", "small-screen") and shutil.which("openbox") is None:
        print("skipped: openbox not found (scripts/install-deps test)")
        return 77
    return run_case(args.scenario, args.work, lambda h: SCENARIOS[args.scenario](args, h), (Failure,))


if __name__ == "__main__":
    sys.exit(main())
