#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""The browser edition played in a headless Chromium.

Each scenario serves the built page from 127.0.0.1, types real keys into it
through Selenium and compares the canvas, pixel for pixel, with the pictures
the replay tool draws under the scripted device for the same keys (the
desktop's end-to-end key scripts, tests/e2e/scenarios.py), or it checks what
the page does around the game.

  run_web.py --page build/web --replay BUILD/mozaikon-replay --work DIR SCENARIO

Scenarios:
  screens    the title, both menus with the bar moved, help, credits, a game
             quit at once, the score box, back to the menu, "4. Quit" and the
             page's ending; the picture scaled by 2 and letterboxed; then
             "Play again" and a game with a turn, to the ending again
  keys       the game's keys leave a scrolling page unscrolled and the focus
             where it is, F5 does not reload; Alt+Enter and the button toggle
             full screen; a click on the canvas takes the focus back
  pace       the fall period at 400, 300 and 50 ms
  hidden     a hidden page stands still and goes on where it was
  nodisplay  a page that cannot draw: the error line and exit code 1
  touch      a phone: the layout upright, on its side and at other pixel
             ratios, a whole game by taps, held and two-finger presses
  pixels     the screen against the canvas at every common pixel ratio
  layout     the room rule and the button rule on a table of touch screens
  offline    the service worker's cache: playing with the server gone, a
             new build taken up, installability, the title cold and warm
  errors     missing files, no WebAssembly, a wrong type, JavaScript off
  firefox    screens and the turn game in Firefox ESR, and its keys kept
  lighthouse Lighthouse's audits, desktop and mobile
  held, recordings, refusals, picture, gamepad, firefox-play: what the page adds around
             the game (play_scenarios.py)
Exit code 77 means the browser is missing (scripts/install-deps test).
"""

import argparse
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))
import play_scenarios  # noqa: E402
from scenarios import SCREENS, TURN, replay_script  # noqa: E402
from webharness import (HEIGHT, NODE, PALETTE, WIDTH, FirefoxHarness, Harness, HarnessError,  # noqa: E402
                        differences, missing_browser, missing_firefox, missing_lighthouse, png_rgb, rgb_indices,
                        run_case, wait_until, write_png)

# How long to wait for a screen or an ending before giving up. Generous: the
# suite must pass on a loaded two-core machine.
SCREEN_TIMEOUT = 30


class Failure(Exception):
    pass


class Expected:
    """The replay tool's pictures of a key script's marks, as colour indices."""

    def __init__(self, args, steps, name):
        self.dir = os.path.join(args.work, name + "-expected")
        os.makedirs(self.dir, exist_ok=True)
        script = os.path.join(self.dir, "keys.txt")
        with open(script, "w") as f:
            f.write(replay_script(steps))
        r = subprocess.run([args.replay, "-q", "-o", self.dir, script], capture_output=True, text=True, timeout=120)
        if r.returncode != 0:
            raise Failure(f"the replay tool failed: {r.stderr.strip()}")
        self.code = int(r.stdout.split("exit code:")[1].split()[0])
        self.pictures = {n: rgb_indices(png_rgb(os.path.join(self.dir, n + ".png")))
                         for kind, n, *_ in steps if kind in ("mark", "see")}

    def __getitem__(self, name):
        return self.pictures[name]


class Player:
    """Plays a scenario's steps in the page."""

    def __init__(self, args, h, name, press=None):
        self.args, self.h, self.name = args, h, name
        self.screen = None  # (width, height) asked for by a "resize" step
        self.press = press or h.key  # how a key is typed (or tapped)

    def fail_picture(self, mark, got, want, expected):
        actual = os.path.join(self.args.work, f"{self.name}-{mark}-page.png")
        write_png(actual, got)
        raise Failure(f"{mark}: the canvas differs from the replay: {differences(got, want)} "
                      f"(page picture: {actual}; expected: {os.path.join(expected.dir, mark + '.png')})")

    def play(self, steps, expected):
        last = None
        for kind, name, *_ in steps:
            if kind in ("mark", "see"):
                want = expected[name]
                ok, got = self.h.watch(want, True, SCREEN_TIMEOUT)
                if not ok:
                    self.fail_picture(name, got, want, expected)
                last = want
                if kind == "mark" and self.press == self.h.key:
                    factor = self.check_shown(name, want)
                    print(f"  {name}: equal to the replay, pixel for pixel (shown at factor {factor})")
                else:
                    print(f"  {name}: seen, equal to the replay")
            elif kind == "key":
                self.press(name)
            elif kind == "soon":
                ok, _ = self.h.watch(last, False, SCREEN_TIMEOUT)
                if not ok:
                    raise Failure(f"the canvas did not change before {name}")
                self.press(name)
            elif kind == "resize":
                width, height = map(int, name.split("x"))
                self.h.set_viewport(width, height + self.h.bar_height())

    def check_shown(self, mark, want):
        """What the browser shows is the canvas: check_on_screen. Returns
        the factor (0 when not whole)."""
        return check_on_screen(self.h, mark, want)


def round_half_up(v):
    return math.floor(v + 0.5)


def picture_size(room_w, room_h, ratio):
    """The picture's size in a room of room_w x room_h device pixels: by a
    whole factor on a screen of one device pixel a CSS pixel, or where the
    whole factor loses under a tenth of the picture's area; else all the
    room, at the picture's proportions."""
    fit = min(room_w / WIDTH, room_h / HEIGHT)
    whole = int(fit)
    if whole >= 1 and (ratio == 1 or (whole / fit) ** 2 >= 0.9):
        return WIDTH * whole, HEIGHT * whole
    w = max(1, min(room_w, round_half_up(fit * WIDTH)))
    return w, max(1, min(room_h, round_half_up(w * HEIGHT / WIDTH)))


def edges(n, size):
    """Where each of n game pixels starts when scaled to `size` device pixels."""
    return [round_half_up(i * size / n) for i in range(n + 1)]


PLACES = """
    const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
    const c = document.getElementById('canvas');
    const classes = document.documentElement.classList;
    return {ratio: devicePixelRatio, inner: [innerWidth, innerHeight], canvas: box(c), store: [c.width, c.height],
            touch: classes.contains('touch'), side: classes.contains('side'),
            room: box(document.getElementById('screen')),
            scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
            controls: [...document.querySelectorAll('.pad button, #bar button, #bar label')]
              .filter((b) => b.getClientRects().length).map((b) => ({
                name: b.getAttribute('aria-label') || b.textContent.trim(), box: box(b), tag: b.tagName,
                touch: getComputedStyle(b).touchAction, select: getComputedStyle(b).userSelect}))};
"""


def placed(facts, name):
    """The picture's place in device pixels, as the room rule puts it:
    (canvas left, top, picture x, y in it, width, height), after checking
    that the canvas holds the picture at whole device pixels with a backing
    store of one pixel a device pixel. The canvas's edges lie on whole CSS
    pixels that are whole device pixels (a multiple of `step` device
    pixels), the picture centred in it, the canvas in the room."""
    ratio = facts["ratio"]
    step = next((n for n in range(1, 64) if abs(n / ratio - round(n / ratio)) <= 1e-3), 1)
    rl, rt, rr, rb = facts["room"]
    x0, y0 = (math.ceil(v * ratio / step - 1e-3) * step for v in (rl, rt))
    room_w = max(step, math.floor(rr * ratio / step + 1e-3) * step - x0)
    room_h = max(step, math.floor(rb * ratio / step + 1e-3) * step - y0)
    w, h = picture_size(room_w, room_h, ratio)
    cw, ch = min(room_w, math.ceil(w / step) * step), min(room_h, math.ceil(h / step) * step)
    cx, cy = x0 + (room_w - cw) // 2 // step * step, y0 + (room_h - ch) // 2 // step * step
    got = [v * ratio for v in facts["canvas"]]
    if any(abs(g - e) > 0.01 for g, e in zip(got, (cx, cy, cx + cw, cy + ch))):
        raise Failure(f"{name}: the canvas lies at {facts['canvas']} CSS px, not at device pixels "
                      f"{[cx, cy, cx + cw, cy + ch]} (ratio {ratio}, picture {w} x {h} in a room of "
                      f"{room_w} x {room_h})")
    if facts["store"] != [cw, ch]:
        raise Failure(f"{name}: the canvas shows {cw} x {ch} device pixels from a backing store of {facts['store']}")
    return cx, cy, (cw - w) // 2, (ch - h) // 2, w, h


def check_on_screen(h, mark, want):
    """What the browser shows, in device pixels (a screenshot), is the game's
    picture `want` placed by the room rule: each game pixel a block of its
    colour at the edges the scale gives (whole blocks by a whole factor),
    black around it in the room; no other colour, nothing blended. Returns
    the factor (0 when not whole)."""
    facts = h.js(PLACES)
    ratio = facts["ratio"]
    cx, cy, px, py, pw, ph = placed(facts, mark)
    sw, sh = (round(v * ratio) for v in facts["inner"])
    rgb = h.screenshot_device(sw, sh)
    stride = sw * 3
    colour = [bytes(((c >> 16) & 255, (c >> 8) & 255, c & 255)) for c in PALETTE]
    xs, ys = edges(WIDTH, pw), edges(HEIGHT, ph)
    for j in range(HEIGHT):
        if ys[j] == ys[j + 1]:
            continue
        expect = b"".join(colour[v] * (xs[i + 1] - xs[i]) for i, v in enumerate(want[j * WIDTH:(j + 1) * WIDTH]))
        for y in range(cy + py + ys[j], cy + py + ys[j + 1]):
            got = rgb[y * stride + (cx + px) * 3:y * stride + (cx + px + pw) * 3]
            if got != expect:
                d = next(k for k in range(len(got)) if got[k] != expect[k]) // 3
                i = next(i for i in range(WIDTH) if xs[i + 1] > d)
                raise Failure(f"{mark}: at ratio {ratio} the screen shows game pixel ({i}, {j}) "
                              f"(device pixel {cx + px + d}, {y}) as #{got[d * 3:d * 3 + 3].hex()}, not "
                              f"#{colour[want[j * WIDTH + i]].hex()} (picture {pw} x {ph} at {px}, {py})")
    rl, rt, rr, rb = facts["room"]
    x0, x1 = math.ceil(rl * ratio - 0.01), math.floor(rr * ratio + 0.01)
    for y in range(math.ceil(rt * ratio - 0.01), math.floor(rb * ratio + 0.01)):
        row = rgb[y * stride + x0 * 3:y * stride + x1 * 3]
        if cy + py <= y < cy + py + ph:
            row = row[:(cx + px - x0) * 3] + row[(cx + px + pw - x0) * 3:]
        if any(row):
            raise Failure(f"{mark}: the room is not black around the picture (device row {y})")
    whole = pw % WIDTH == 0 and ph == HEIGHT * (pw // WIDTH)
    return pw // WIDTH if whole else 0


def check_ending(h, code):
    want = "The game has ended." if code == 0 else f"The game has ended with exit code {code}."
    text = h.wait_ending(SCREEN_TIMEOUT)
    if text != want:
        raise Failure(f'the page says "{text}", not "{want}"')
    if any(h.canvas()):
        raise Failure("the canvas is not black once the game has ended")
    button = h.js("return document.getElementById('again').textContent")
    if button != "Play again":
        raise Failure(f'the ending offers "{button}", not "Play again"')
    print(f'  the ending: "{text}", "Play again"')


# --- scenarios ------------------------------------------------------------------------
def scenario_screens(args, browser=Harness):
    screens, turn = Expected(args, SCREENS, "screens"), Expected(args, TURN, "turn")
    for e, name in ((screens, "screens"), (turn, "turn")):
        if e.code != 0:
            raise Failure(f"the replay of {name} ended with {e.code}, not 0")
    with browser(args.page, args.work, viewport=(WIDTH, HEIGHT + 40)).start() as h:
        start = time.monotonic()
        h.open()
        h.set_viewport(WIDTH, HEIGHT + h.bar_height())  # the canvas just fits
        Player(args, h, "screens").play(SCREENS, screens)
        check_ending(h, 0)
        h.click("again")
        print('  "Play again"')
        Player(args, h, "turn").play(TURN, turn)
        check_ending(h, 0)
        print(f"  (played in {time.monotonic() - start:.1f} s)")


KEYS_STEPS = [
    ("mark", "title"), ("key", "PageDown"),
    ("mark", "menu"),
] + [("key", k) for k in ("Down", "Up", "Down", "Space", "End", "Home", "PageUp", "PageDown",
                          "Left", "Right", "Tab", "F5", "F1", "Backspace")] + [
    ("mark", "menu-down"), ("key", "Enter"),
    ("mark", "help"),
]


def scenario_keys(args):
    expected = Expected(args, KEYS_STEPS, "keys")
    # A page that scrolls (as one that holds the game among other things
    # would): the game's keys must not scroll it.
    with Harness(args.page, args.work, viewport=(520, 400)).start() as h:
        h.open()
        player = Player(args, h, "keys")
        player.play(KEYS_STEPS[:3], expected)
        h.js("window.__samePage = true; document.documentElement.style.overflow = 'auto';"
             "document.body.style.overflow = 'visible'; document.body.style.height = '2000px';"
             "document.body.style.width = '2000px'")
        if not h.js("window.scrollTo(7, 30); const moved = [scrollX, scrollY];"
                    "window.scrollTo(0, 0); return moved[0] === 7 && moved[1] === 30"):
            raise Failure("the page does not scroll, so the test shows nothing")
        h.js("window.__kept = []; window.addEventListener('keydown', e => __kept.push([e.key, e.defaultPrevented]))")
        for _, name in KEYS_STEPS[3:-3]:
            h.key(name)
            where = h.js("return [scrollX, scrollY, document.activeElement.id, !!window.__samePage]")
            if where != [0, 0, "canvas", True]:
                raise Failure(f"after {name} the page is scrolled to {where[:2]}, the focus is on "
                              f"'{where[2]}'{'' if where[3] else ', and the page was loaded again'}")
        kept = h.js("return __kept")
        if not all(prevented for _, prevented in kept) or len(kept) != len(KEYS_STEPS) - 6:
            raise Failure(f"not every key was kept from the page: {kept}")
        print(f"  {len(kept)} keys taken by the game, none scrolled or reloaded the page or moved the focus")
        h.js("document.documentElement.removeAttribute('style'); document.body.removeAttribute('style')")
        player.play(KEYS_STEPS[-3:-2], expected)

        # Full screen, by Alt+Enter and by the button; neither reaches the game.
        def fullscreen(want, how):
            wait_until(f"full screen {'on' if want else 'off'} after {how}",
                       lambda: h.js("return !!document.fullscreenElement") == want, SCREEN_TIMEOUT)
        h.key("Enter", alt=True)
        fullscreen(True, "Alt+Enter")
        h.key("Enter", alt=True)
        fullscreen(False, "Alt+Enter again")
        h.click("fullscreen")
        fullscreen(True, "the button")
        if h.js("return document.activeElement.id") != "canvas":
            raise Failure("the full-screen button kept the focus")
        h.click("fullscreen")
        fullscreen(False, "the button again")
        print("  Alt+Enter and the button toggle full screen")
        player.play(KEYS_STEPS[-3:-2], expected)  # the menu as it was

        # The focus elsewhere, then a click on the canvas: the game's again.
        h.js("document.activeElement.blur(); document.getElementById('fullscreen').focus()")
        h.click("canvas")
        if h.js("return document.activeElement.id") != "canvas":
            raise Failure("a click on the canvas did not take the focus")
        h.js("window.scrollTo(0, 0)")  # where the click's scrolling into view left it
        player.play(KEYS_STEPS[-2:], expected)
        print("  a click on the canvas takes the focus back")


def judge_periods(lengths, ms, what):
    """Fall step periods at a delay of `ms`: a step painted late makes the
    next period look short, so the steps are judged by their median and by
    the whole run's mean, never one by one."""
    median = statistics.median(lengths)
    if median < ms - 0.5 or statistics.mean(lengths) < ms - 0.5:
        raise Failure(f"{what}the pieces fall too fast at {ms} ms: {lengths}")
    if median > ms + 50:
        raise Failure(f"{what}the pieces fall far too slowly at {ms} ms: {lengths}")
    return median


def scenario_pace(args):
    """Three games, at 400, 300 and 50 ms: the period of their fall steps (the
    presents that begin each delay). Never shorter than the delay, and not
    much longer even on a loaded machine (the precise figures are make
    bench's)."""
    with Harness(args.page, args.work).start() as h:
        h.open()
        wait_until("the title", lambda: h.js("return __mozProbe.firstPicture !== null"), SCREEN_TIMEOUT)
        h.key("Enter")  # the main menu
        # The keys wait in the keyboard's queue until the screen they are for
        # reads them, so none waits for a screen; the last presents of a game
        # are its fall steps, whatever came before them (at most the last
        # step of the game before, its score box, the two menus and the
        # speed menu's bar moves).
        for downs, ms, periods in ((0, 400, 6), (2, 300, 8), (5, 50, 40)):
            h.key("Enter")  # the speed menu
            for _ in range(downs):
                h.key("Down")
            count = h.present_count()
            h.key("Enter")
            wait_until(f"{periods} fall steps at {ms} ms", lambda: h.present_count() > count + periods + downs + 5,
                       SCREEN_TIMEOUT + ms * periods / 1000, 0.25)
            steps = h.presents(count)[-(periods + 1):]
            lengths = [b - a for a, b in zip(steps, steps[1:])]
            print(f"  {ms} ms: {len(lengths)} fall steps, period median {statistics.median(lengths):.2f} ms, "
                  f"shortest {min(lengths):.2f}, longest {max(lengths):.2f}")
            judge_periods(lengths, ms, "")
            h.key("q")      # the score box
            h.key("Enter")  # the main menu


def scenario_hidden(args):
    """A game at 400 ms is hidden behind another tab for two seconds just
    after a fall step: no step comes meanwhile, and the next one comes the
    rest of its delay after the page is shown again, as if no time had
    passed (a clock that ran on would bring it at once)."""
    ms, away, periods = 400, 2.0, 8
    with Harness(args.page, args.work).start() as h:
        h.open()
        wait_until("the title", lambda: h.js("return __mozProbe.firstPicture !== null"), SCREEN_TIMEOUT)
        h.key("Enter")  # the main menu
        h.key("Enter")  # the speed menu
        n = h.present_count()
        h.key("Enter")  # "1. Very Slow"
        # The play screen, then the first fall step: hidden at once after it.
        wait_until("a fall step", lambda: h.present_count() >= n + 2, SCREEN_TIMEOUT, 0.002)
        game = h.driver.current_window_handle
        h.driver.switch_to.new_window("tab")
        time.sleep(away)
        h.driver.close()
        h.driver.switch_to.window(game)
        wait_until("the page shown again", lambda: len(h.js("return __mozProbe.visibility")) >= 2, SCREEN_TIMEOUT)
        wait_until("the next fall steps", lambda: h.present_count() > n + 3 + periods,
                   SCREEN_TIMEOUT + ms * periods / 1000)
        (hidden_at, hidden), (shown_at, shown) = h.js("return __mozProbe.visibility")[:2]
        if not hidden or shown:
            raise Failure(f"the page's visibility went {hidden}, {shown}")
        presents = h.presents()
        before = max(t for t in presents if t < hidden_at)
        during = [t for t in presents if hidden_at <= t < shown_at]
        after = min(t for t in presents if t >= shown_at)
        rest = ms - (hidden_at - before)
        print(f"  hidden {hidden_at - before:.0f} ms into a {ms} ms delay, for {shown_at - hidden_at:.0f} ms; "
              f"{len(during)} steps meanwhile; the next {after - shown_at:.0f} ms after the page came back "
              f"(rest of the delay: {rest:.0f} ms)")
        if shown_at - hidden_at < away * 1000 * 0.9:
            raise Failure("the page was not hidden long enough to tell")
        if during:
            raise Failure(f"{len(during)} fall steps came while the page was hidden")
        if after - shown_at < rest - 5:
            raise Failure("the delay went on while the page was hidden")
        later = [t for t in presents if t >= after][:periods + 1]
        lengths = [b - a for a, b in zip(later, later[1:])]
        median = judge_periods(lengths, ms, "after the page came back, ")
        print(f"  then {len(lengths)} fall steps, period median {median:.2f} ms")


def scenario_nodisplay(args):
    """A canvas without a 2D context: the program cannot open its display,
    says so under the canvas and in the browser's console, and ends with
    exit code 1 (no tiles can be drawn); playing again gives the same."""
    broken = "HTMLCanvasElement.prototype.getContext = function () { return null; };"
    want = "mozaikon: cannot open a display: the page's canvas gives no 2D drawing context"
    with Harness(args.page, args.work).start(before_page=broken) as h:
        h.open()
        for attempt in ("", " after \"Play again\""):
            text = h.wait_ending(SCREEN_TIMEOUT)
            if text != "The game has ended with exit code 1.":
                raise Failure(f'the page says "{text}"{attempt}')
            if h.console_lines()[-1:] != [want]:
                raise Failure(f"the console lines under the canvas are {h.console_lines()}{attempt}")
            print(f'  "{text}" under "{want}"{attempt}')
            if not attempt:
                h.click("again")
                wait_until("the second ending", lambda: len(h.console_lines()) == 2, SCREEN_TIMEOUT)
        logged = [e["message"] for e in h.driver.get_log("browser")]
        if not any(want in m for m in logged):
            raise Failure(f"the browser's console did not get the line: {logged}")
        print("  and in the browser's console")


# A whole game by taps alone: the picture tapped for "any key", the
# buttons for the rest. As the turn game: one Left and one Turn during the
# first wait, the piece seen moved and turned, then Quit.
TOUCH = [
    ("mark", "title"), ("key", "Escape"),
    ("mark", "menu"), ("key", "Down"), ("key", "Down"),
    ("mark", "menu-credits"), ("key", "Enter"),
    ("mark", "credits"), ("key", "Escape"),
    ("mark", "menu-after-credits"), ("key", "Up"), ("key", "Up"), ("key", "Enter"),
    ("mark", "speed"), ("key", "Enter"), ("soon", "Left"), ("key", "Space", "+1"),
    ("see", "moved-turned", "+698"), ("key", "q", "+599"),
    ("mark", "score"), ("key", "Escape"),
    ("mark", "menu-after-game"),
    # A held Down takes the bar to the bottom.
    ("key", "Down"), ("key", "Down"), ("key", "Down"), ("mark", "menu-bottom"),
]
BUTTONS = {"Escape": "#canvas", "Up": ".pad .up", "Down": ".pad .down", "Left": ".pad .left",
           "Right": ".pad .right", "Space": ".pad .turn", "Enter": ".pad .enter", "q": ".pad .quit"}
# What each button hands the program: the key value and code of the key.
BUTTON_KEYS = {".pad .up": ("ArrowUp", "ArrowUp"), ".pad .down": ("ArrowDown", "ArrowDown"),
               ".pad .left": ("ArrowLeft", "ArrowLeft"), ".pad .right": ("ArrowRight", "ArrowRight"),
               ".pad .turn": (" ", "Space"), ".pad .enter": ("Enter", "Enter"), ".pad .quit": ("q", "KeyQ")}
NAMES = {"Up", "Down", "Left", "Right", "Turn", "Enter", "Quit"}
REPEAT_DELAY_MS, REPEAT_MS = 500, 33


def check_layout(h, work, name, upright=None, want=None):
    """The page's room rule and button rule: the picture placed by the room
    rule at whole device pixels (placed()), and every control of the page
    (the touch buttons, the bar's buttons and labels) at least 44 x 44 CSS
    px, wholly on the page, over neither the picture nor another control;
    the touch buttons under the picture (upright=True) or beside it (False;
    None: wherever the page put them), named for what they do, none to scroll, select or
    zoom; the page itself not scrolled. `want`: the picture's CSS size where
    the test knows it. Saves the screenshot as NAME.png; returns the
    picture's CSS size."""
    facts = h.js(PLACES)
    ratio, (iw, ih) = facts["ratio"], facts["inner"]
    cx, cy, px, py, pw, ph = placed(facts, name)
    left, top, right, bottom = ((cx + px) / ratio, (cy + py) / ratio, (cx + px + pw) / ratio, (cy + py + ph) / ratio)
    size = (round(right - left, 2), round(bottom - top, 2))
    if want and size != want:
        raise Failure(f"{name}: the picture is {size} CSS px, not {want}")
    controls = facts["controls"]
    pads = [b for b in controls if b["touch"] == "none"]
    if upright is not None and upright == facts["side"]:
        raise Failure(f"{name}: the buttons are {'beside' if facts['side'] else 'under'} the picture")
    if facts["touch"] and upright is None:
        upright = not facts["side"]
    if upright is not None and ({b["name"] for b in pads} != NAMES or any(b["tag"] != "BUTTON" for b in pads)):
        raise Failure(f"{name}: the touch buttons are {sorted(b['name'] for b in pads)}, not {sorted(NAMES)}")
    over = lambda a, b: min(a[2], b[2]) - max(a[0], b[0]) > 0.01 and min(a[3], b[3]) - max(a[1], b[1]) > 0.01  # noqa
    for n, b in enumerate(controls):
        bl, bt, br, bb = b["box"]
        if br - bl < 44 or bb - bt < 44:
            raise Failure(f"{name}: {b['name']} is {br - bl:.1f} x {bb - bt:.1f} CSS px")
        if over(b["box"], (left, top, right, bottom)):
            raise Failure(f"{name}: {b['name']} {b['box']} lies over the picture {[left, top, right, bottom]}")
        if bl < 0 or bt < 0 or br > iw or bb > ih:
            raise Failure(f"{name}: {b['name']} {b['box']} is off the {iw} x {ih} page")
        for other in controls[n + 1:]:
            if over(b["box"], other["box"]):
                raise Failure(f"{name}: {b['name']} {b['box']} lies over {other['name']} {other['box']}")
    for b in pads:
        bl, bt, br, bb = b["box"]
        if upright and bt < bottom:
            raise Failure(f"{name}: upright, {b['name']} is not below the picture")
        if upright is False and left < bl < right:
            raise Failure(f"{name}: on its side, {b['name']} is not left or right of the picture")
        if b["select"] != "none":
            raise Failure(f"{name}: {b['name']} has user-select {b['select']}")
    if facts["scroll"][0] > iw or facts["scroll"][1] > ih:
        raise Failure(f"{name}: the page scrolls ({facts['scroll']} in {iw} x {ih})")
    h.save_screenshot(os.path.join(work, name + ".png"))
    print(f"  {name}: {iw} x {ih} at ratio {ratio}: the picture {size[0]} x {size[1]} CSS px "
          f"({pw} x {ph} device px), {len(controls)} controls beside it")
    return size


def settled(check):
    """Runs `check` until it passes (the page may lay itself out more than
    once after a change), at most SCREEN_TIMEOUT seconds; then once more,
    letting it fail."""
    def passes():
        try:
            check()
            return True
        except Failure:
            return False
    try:
        wait_until("the page to settle", passes, SCREEN_TIMEOUT, 0.1)
    except HarnessError:
        check()


def leaving_asks(h):
    """Whether leaving the page now asks first."""
    return h.js("const e = new Event('beforeunload', {cancelable: true}); window.dispatchEvent(e);"
                "return e.defaultPrevented")


def scenario_touch(args):
    """The buttons on a desktop only after a first touch; then a phone,
    upright (390 x 844 at ratio 3): the layout, a whole game by taps, a held
    button's repeat, two fingers at once, leaving during a game; then on its
    side (844 x 390), and at other pixel ratios."""
    expected = Expected(args, TOUCH, "touch")
    with Harness(args.page, args.work).start() as h:
        player = Player(args, h, "touch", press=lambda name: h.tap(BUTTONS[name]))
        # With a mouse the buttons stay away, until the first touch.
        pads = "return [...document.querySelectorAll('.pad')].map((p) => getComputedStyle(p).display)"
        h.open()
        player.play(TOUCH[:1], expected)
        if h.js(pads) != ["none", "none"]:
            raise Failure(f"with a mouse the buttons show: {h.js(pads)}")
        player.play(TOUCH[1:3], expected)
        if "none" in h.js(pads):
            raise Failure("after a touch the buttons do not show")
        print("  with a mouse no buttons; after a tap on the title, the menu and the buttons")

        h.phone(390, 844, 3)
        h.open()
        player.play(TOUCH[:1], expected)
        settled(lambda: check_layout(h, args.work, "phone-upright", True))
        h.log_keys()
        player.play(TOUCH[1:-4], expected)
        taps = {k[:2] for k in h.logged_keys() if k[0] != "Escape"}
        if taps != {BUTTON_KEYS[BUTTONS[n]] for n in ("Up", "Down", "Left", "Space", "Enter", "q")}:
            raise Failure(f"the buttons handed over {sorted(taps)}")

        # Held: one key at once, then repeats after the delay, at the rate,
        # none after the finger is lifted.
        h.log_keys()
        finger = {0: h.centre(BUTTONS["Down"])}
        h.touches("touchStart", finger)
        time.sleep(1.2)
        h.touches("touchEnd", finger)
        held = h.logged_keys()
        time.sleep(0.3)
        if h.logged_keys() != held:
            raise Failure("the button went on repeating after it was let go")
        if len(held) < 3 or {k[:2] for k in held} != {("ArrowDown", "ArrowDown")}:
            raise Failure(f"a held Down gave {held}")
        if [k[2] for k in held] != [0] + [8] * (len(held) - 1):
            raise Failure(f"a held Down's repeats are not marked as held: {held}")
        gaps = [b[3] - a[3] for a, b in zip(held, held[1:])]
        if gaps[0] < REPEAT_DELAY_MS - 1 or min(gaps[1:]) < REPEAT_MS - 1:
            raise Failure(f"a held Down repeats too soon: {gaps}")
        print(f"  a held Down: {len(held)} keys, the first repeat after {gaps[0]:.0f} ms, "
              f"then every {statistics.median(gaps[1:]):.0f} ms")
        player.play(TOUCH[-1:], expected)

        # Two thumbs: Left held, Turn tapped meanwhile.
        if leaving_asks(h):
            raise Failure("leaving the page from a menu asks first")
        for name in ("Up", "Up", "Up", "Enter", "Enter"):
            h.tap(BUTTONS[name])
        wait_until("a game under way", lambda: h.js("return Module.mozPage.playing"), SCREEN_TIMEOUT)
        if not leaving_asks(h):
            raise Failure("leaving the page during a game does not ask first")
        h.log_keys()
        left, turn = h.centre(BUTTONS["Left"]), h.centre(BUTTONS["Space"])
        h.touches("touchStart", {1: left})
        time.sleep(0.1)
        h.touches("touchStart", {1: left, 2: turn})
        h.touches("touchEnd", {2: turn})
        time.sleep(0.8)
        h.touches("touchEnd", {1: left})
        both = [k[:3] for k in h.logged_keys()]
        if both[:2] != [("ArrowLeft", "ArrowLeft", 0), (" ", "Space", 0)] or \
                set(both[2:]) != {("ArrowLeft", "ArrowLeft", 8)}:
            raise Failure(f"Left held and Turn tapped gave {both}")
        print(f"  Left held and Turn tapped: Left, Turn, then {len(both) - 2} repeats of Left")
        h.tap(BUTTONS["q"])
        wait_until("the score box", lambda: not h.js("return Module.mozPage.playing"), SCREEN_TIMEOUT)
        if leaving_asks(h):
            raise Failure("leaving the page from the score box asks first")
        h.tap(BUTTONS["Escape"])
        player.play([("mark", "menu")], expected)

        # On its side, then the same phone at another pixel ratio (no resize).
        h.phone(844, 390, 3)
        wait_until("the page on its side", lambda: h.js("return innerWidth") == 844, SCREEN_TIMEOUT)
        settled(lambda: check_layout(h, args.work, "phone-side", False, want=(520, 390)))
        for ratio in (2, 4):  # filling the room, then by a whole factor again
            h.phone(844, 390, ratio)
            settled(lambda: check_layout(h, args.work, f"phone-side-{ratio}", False))
        player.play([("mark", "menu")], expected)


# Screens and pixel ratios: a desktop browser's window (touch False) or a
# phone's or tablet's (True), in CSS px.
PIXEL_SCREENS = [
    (1, 1000, 700, False), (1.25, 1366, 768, False), (1.5, 1600, 1000, False), (1.75, 1280, 800, False),
    (2, 1440, 900, False), (2.25, 1000, 700, False), (2.5, 1200, 800, False), (3, 1000, 750, False),
    (4, 800, 600, False), (1.5, 700, 500, False), (1, 500, 400, False),
    (3, 844, 390, True), (3, 390, 844, True), (2.625, 412, 915, True), (1.75, 1280, 800, True),
]


def lay_out_as(h, ratio, width, height, touch):
    """The page as a screen of width x height CSS px at `ratio`: Chromium's
    emulation changes the ratio in place, telling the page nothing (no
    resize, no resolution query), so the page is laid out again, as the
    browser's own events would have it."""
    h.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": touch})
    h.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})
    wait_until(f"a {width} x {height} page at {ratio}",
               lambda: h.js("return [innerWidth, innerHeight, devicePixelRatio]") == [width, height, ratio], 30)
    h.js("document.documentElement.classList.toggle('touch', arguments[0]); Module.mozPage.layout.layout()", touch)


def scenario_pixels(args):
    """What the screen shows is the canvas's picture, pixel for pixel, at
    every common pixel ratio and at several window sizes, each ratio changed
    in place from the last: the backing store at the canvas's device pixels,
    the game's pixels scaled into it by the page, each a block of its own
    colour (whole blocks by a whole factor), nothing the browser scaled."""
    expected = Expected(args, OFFLINE, "pixels")
    with Harness(args.page, args.work).start() as h:
        h.open()
        player = Player(args, h, "pixels")
        player.play(OFFLINE, expected)
        want = expected["menu"]
        for ratio, width, height, touch in PIXEL_SCREENS:
            lay_out_as(h, ratio, width, height, touch)
            name = f"{width}x{height}@{ratio}{'-touch' if touch else ''}"
            ok, got = h.watch(want, True, SCREEN_TIMEOUT)
            if not ok:
                player.fail_picture(name, got, want, expected)
            factor = check_on_screen(h, name, want)
            facts = h.js(PLACES)
            _, _, _, _, pw, ph = placed(facts, name)
            print(f"  {name}: the screen equal to the canvas, the picture {pw} x {ph} device px "
                  f"({f'factor {factor}' if factor else 'uneven'})")
        h.save_screenshot(os.path.join(args.work, "pixels-last.png"))


# What the page may show besides the touch buttons, "Full screen" and "Open
# recording": the ending with "Play again", the recordings' "Save
# recording" and "Copy link", and a console line.
EXTRA_CONTROLS = """
    const p = Module.mozPage;
    for (const id of ['save-recording', 'copy-link']) document.getElementById(id).hidden = false;
    p.program.showLine('mozaikon: a line of the console', true);
    document.getElementById('ending-text').textContent = 'The game has ended.';
    document.getElementById('ending').hidden = false;
    p.layout.layout();
"""
# Touch screens from a folded phone's outer screen to a large tablet,
# upright and on their sides, in CSS px.
LAYOUT_SCREENS = [
    (280, 480, 2), (280, 653, 2.5), (360, 400, 3), (412, 450, 2.625), (360, 640, 3), (390, 844, 3),
    (768, 1024, 2), (800, 1280, 1.5), (1600, 2560, 1),
]


def scenario_layout(args):
    """The room rule and the button rule on touch screens from 280 x 480 to
    2560 x 1600, upright and on their sides: first with the touch buttons
    and "Full screen", then with every control a page may show, the ending
    and a console line; on a phone on its side (844 x 390) the picture
    520 x 390, all the height."""
    expected = Expected(args, OFFLINE, "layout")
    with Harness(args.page, args.work).start() as h:
        h.phone(390, 844, 3)
        h.open()
        Player(args, h, "layout").play(OFFLINE, expected)
        for extras in (False, True):
            if extras:
                h.js(EXTRA_CONTROLS)
                print("  with Save recording, Copy link, Play again, a console line:")
            for width, height, ratio in LAYOUT_SCREENS:
                for w, hh in ((width, height), (height, width)):
                    lay_out_as(h, ratio, w, hh, True)
                    name = f"layout-{w}x{hh}@{ratio}{'-all' if extras else ''}"
                    settled(lambda: check_layout(h, args.work, name))
            lay_out_as(h, 3, 844, 390, True)
            settled(lambda: check_layout(h, args.work, "layout-844x390@3" + ("-all" if extras else ""), False,
                                         None if extras else (520, 390)))


SOURCE = os.path.join(HERE, "..", "..", "..")
OFFLINE = [("mark", "title"), ("key", "Enter"), ("mark", "menu")]


def copy_page(args, name):
    """A copy of the built page to change, in the work folder."""
    site = os.path.join(args.work, name)
    shutil.copytree(args.page, site)
    return site


def cache_of(h):
    """The service worker's caches once it is active: [name, [paths]] each."""
    return h.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready.then(async () => {
          const out = [];
          for (const name of await caches.keys()) {
            const keys = await (await caches.open(name)).keys();
            out.push([name, keys.map((r) => new URL(r.url).pathname).sort()]);
          }
          done(out);
        }, (e) => done(String(e)));""")


def sw_cache(site):
    with open(os.path.join(site, "sw.js")) as f:
        text = f.read()
    name = text.split('const CACHE = "')[1].split('"')[0]
    listed = text.split("const FILES = [")[1].split("];")[0]
    files = [line.split('url: "')[1].split('"')[0] for line in listed.splitlines() if 'url: "' in line]
    return name, files


def cached_size(h, path):
    """The size of `path` in the service worker's caches: [size] for each
    cache that holds it."""
    return h.driver.execute_async_script("""
        const [path, done] = [arguments[0], arguments[arguments.length - 1]];
        (async () => {
          const out = [];
          for (const name of await caches.keys()) {
            const hit = await (await caches.open(name)).match(new URL(path, location.href).href);
            if (hit) out.push((await hit.arrayBuffer()).byteLength);
          }
          return out;
        })().then(done, (e) => done(String(e)));""", path)


def scenario_heal(args):
    """The offline copy heals: a mozaikon.wasm cut short in the worker's
    cache (as an older build's worker kept one of a visitor who came
    mid-deploy) is dropped and fetched again, the page plays, and the cache
    holds the whole file again. A build that is not whole on the server (its
    wasm cut to 30,000 bytes) is not cached at all; "Reload" with the whole
    file back plays, and the worker then keeps the build."""
    expected = Expected(args, OFFLINE, "heal")
    site = copy_page(args, "site")
    wasm = os.path.getsize(os.path.join(site, "mozaikon.wasm"))
    with Harness(site, args.work).start() as h:
        name, files = sw_cache(site)
        player = Player(args, h, "heal")
        h.open()
        player.play(OFFLINE[:1], expected)
        cache_of(h)  # the worker active, its cache filled
        h.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            (async () => {
              const url = new URL("mozaikon.wasm", location.href).href;
              const cache = await caches.open(arguments[0]);
              const whole = await (await cache.match(url)).arrayBuffer();
              await cache.put(url, new Response(whole.slice(0, 30000), { headers: { "Content-Type": "application/wasm" } }));
            })().then(() => done(), (e) => done(String(e)));""", name)
        if cached_size(h, "mozaikon.wasm") != [30000]:
            raise Failure(f"the cut copy is not in the cache: {cached_size(h, 'mozaikon.wasm')}")
        h.open()
        player.play(OFFLINE[:1], expected)
        if h.console_lines():
            raise Failure(f"lines under the canvas: {h.console_lines()}")
        wait_until("the whole wasm in the cache again", lambda: cached_size(h, "mozaikon.wasm") == [wasm], SCREEN_TIMEOUT)
        print(f"  a mozaikon.wasm cut to 30000 bytes in the cache: dropped, fetched again, plays; "
              f"the cache holds its {wasm} bytes again")

    cut = copy_page(args, "cut")
    with open(os.path.join(cut, "mozaikon.wasm"), "r+b") as f:
        f.truncate(30000)
    with Harness(cut, args.work).start() as h:
        h.open()
        text = h.wait_ending(SCREEN_TIMEOUT)
        if not text.startswith("cannot load mozaikon.wasm"):
            raise Failure(f'a cut mozaikon.wasm on the server: the page says "{text}"')

        def install_ended():
            return h.driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                navigator.serviceWorker.getRegistration().then((r) =>
                  done(!r || (r.installing === null && r.waiting === null)), (e) => done(String(e)));""")
        wait_until("the worker's install to end", install_ended, SCREEN_TIMEOUT)
        if cached_size(h, "mozaikon.wasm"):
            raise Failure(f"a cut build was cached: {cached_size(h, 'mozaikon.wasm')}")
        print(f'  a build cut on the server: "{text}", and nothing of it cached')
        shutil.copy(os.path.join(site, "mozaikon.wasm"), os.path.join(cut, "mozaikon.wasm"))
        h.click("again")
        Player(args, h, "heal").play(OFFLINE[:1], expected)
        wait_until("the build cached whole", lambda: cached_size(h, "mozaikon.wasm") == [wasm], SCREEN_TIMEOUT)
        print('  "Reload" with the whole file back: plays, and the worker keeps the build')


def scenario_offline(args):
    """One visit, and the page loads and plays from its service worker's
    cache with the server gone; a new build is fetched at the next visit,
    its cache replacing the old, and that visit (no key typed yet) runs it;
    the page is installable. Prints the time to the title, cold and from the
    cache."""
    expected = Expected(args, OFFLINE, "offline")
    site = copy_page(args, "site")
    with Harness(site, args.work).start() as h:
        name, files = sw_cache(site)
        want = sorted("/" + f.lstrip("./") for f in files)
        title = lambda: h.js("return __mozProbe.firstPicture")  # noqa: E731 (ms after the navigation)
        player = Player(args, h, "offline")
        h.open()
        player.play(OFFLINE[:1], expected)
        cold = title()
        kept = cache_of(h)
        if kept != [[name, want]]:
            raise Failure(f"the service worker keeps {kept}, not {name} with {want}")
        print(f"  {name} keeps {len(want)} files")
        errors = h.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
        manifest = h.driver.execute_cdp_cmd("Page.getAppManifest", {})
        if errors or manifest.get("errors"):
            raise Failure(f"not installable: {errors} {manifest.get('errors')}")
        print("  installable: no installability errors, the manifest without errors")
        h.open()
        player.play(OFFLINE[:1], expected)
        warm = title()
        print(f"  the title {cold:.0f} ms after navigation cold, {warm:.0f} ms from the cache")

        h.stop_server()
        h.open()
        player.play(OFFLINE, expected)
        print("  with the server gone: loads and plays")

        # A new build: another style sheet, so another cache name.
        with open(os.path.join(site, "page.css"), "a") as f:
            f.write("#bar { --build: next; }\n")
        subprocess.run(["cmake", f"-DDIR={site}", f"-DTEMPLATE={SOURCE}/src/devices/web/page/sw.js",
                        "-DFILES=" + ",".join(f for f in files if f != "./"), "-P",
                        f"{SOURCE}/cmake/WebCache.cmake"], check=True)
        new_name, _ = sw_cache(site)
        h.serve()
        h.open()  # the old build from its cache, until the new one takes over

        def new_build_runs():
            from selenium.common.exceptions import WebDriverException
            try:  # the page may be loading itself again meanwhile
                return [n for n, _ in cache_of(h)] == [new_name] and \
                    h.js("return getComputedStyle(document.getElementById('bar')).getPropertyValue('--build')") == "next"
            except WebDriverException:
                return False
        wait_until("the new build's cache alone, and the page running it", new_build_runs, SCREEN_TIMEOUT)
        player.play(OFFLINE[:1], expected)
        print(f"  a new build: {new_name} replaces {name} at the next visit, which runs it")


# The page's files that cannot be had, and what the page then says and
# offers.
MISSING = [
    ("mozaikon.data", "", "cannot load mozaikon.data: 404", "Reload"),
    ("mozaikon.js", "", "cannot load mozaikon.js: 404", "Reload"),
    ("mozaikon.wasm", "", "cannot load mozaikon.wasm: 404", "Reload"),
    (None, "delete window.WebAssembly;",
     "Mozaikon needs WebAssembly, which this browser does not have or has turned off.", None),
]


def scenario_errors(args):
    """A file that cannot be loaded is named, with "Reload", which loads the
    page again; no WebAssembly is one sentence; none of emscripten's lines
    show; WebAssembly served with the wrong type still plays, its warning in
    the browser's console only; with JavaScript off, only the noscript line."""
    expected = Expected(args, OFFLINE, "errors")
    for missing, before, want, button in MISSING:
        site = copy_page(args, f"site-{missing or 'nowasm'}")
        if missing:
            os.rename(os.path.join(site, missing), os.path.join(site, missing + ".away"))
        with Harness(site, args.work).start(before_page=before) as h:
            h.open()
            text = h.wait_ending(SCREEN_TIMEOUT)
            shown = h.js("const b = document.getElementById('again');"
                         "return [b.hidden ? null : b.textContent, document.getElementById('status').hidden]")
            if text != want or shown != [button, True] or h.console_lines():
                raise Failure(f'the page says "{text}", {shown}, {h.console_lines()}; not "{want}" and {button}')
            print(f'  {missing or "no WebAssembly"}: "{text}"' + (f' "{button}"' if button else ""))
            if missing == "mozaikon.data":
                os.rename(os.path.join(site, missing + ".away"), os.path.join(site, missing))
                h.click("again")
                Player(args, h, "errors").play(OFFLINE[:1], expected)
                print('  "Reload" with the file back: the title')

    with Harness(args.page, args.work).start() as h:
        h.stop_server()
        h.serve("--type", ".wasm=application/octet-stream")
        h.open()
        Player(args, h, "errors").play(OFFLINE, expected)
        logged = [e["message"] for e in h.driver.get_log("browser")]
        if h.console_lines() or not any("compiling it from its bytes" in m for m in logged):
            raise Failure(f"WebAssembly as octet-stream: lines under the canvas {h.console_lines()}, "
                          f"in the console {logged}")
        print("  WebAssembly served as application/octet-stream: plays, nothing said under the canvas")

        h.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        h.open()
        seen = h.driver.execute_cdp_cmd("Runtime.evaluate", {"expression": "document.body.innerText.trim()"})
        text = seen["result"].get("value")
        if text != "Mozaikon needs JavaScript.":
            raise Failure(f"with JavaScript off the page says {text!r}")
        print(f"  JavaScript off: {text!r}")


def scenario_firefox(args):
    """The screens and the turn game in Firefox, pixel for pixel, to the
    ending and "Play again"; then the game's keys kept from the page."""
    scenario_screens(args, FirefoxHarness)
    expected = Expected(args, KEYS_STEPS, "keys")
    with FirefoxHarness(args.page, args.work).start() as h:
        h.open()
        player = Player(args, h, "firefox-keys")
        player.play(KEYS_STEPS[:3], expected)
        h.js("window.__kept = []; window.addEventListener('keydown', e => __kept.push([e.key, e.defaultPrevented]))")
        for _, name in KEYS_STEPS[3:-3]:
            h.key(name)
        player.play(KEYS_STEPS[-3:-2], expected)
        kept = h.js("return __kept")
        where = h.js("return [scrollX, scrollY, document.activeElement.id]")
        if not all(prevented for _, prevented in kept) or len(kept) != len(KEYS_STEPS) - 6 or where != [0, 0, "canvas"]:
            raise Failure(f"not every key was kept from the page: {kept}, the page at {where}")
        print(f"  {len(kept)} keys taken by the game, kept from the page")
        player.play(KEYS_STEPS[-2:], expected)
        h.save_screenshot(os.path.join(args.work, "firefox.png"))


LIGHTHOUSE = os.path.join(HERE, "lighthouse.mjs")


def scenario_lighthouse(args):
    """Lighthouse's desktop and mobile audits of the page: accessibility,
    best practices and SEO full marks, the layout not shifting (at most
    0.01). The performance score is printed, not judged here: it measures
    time, which a loaded machine stretches (its goal is 0.95)."""
    h = Harness(args.page, args.work)
    try:
        h.serve()
        for preset in ("desktop", "mobile"):
            r = subprocess.run([NODE, LIGHTHOUSE, h.url, preset], capture_output=True, text=True, timeout=240)
            if r.returncode != 0:
                raise Failure(f"Lighthouse ({preset}) failed: {r.stderr.strip()[-2000:]}")
            got = json.loads(r.stdout.strip().splitlines()[-1])
            scores = got["scores"]
            print(f"  {preset}: performance {scores['performance']}, accessibility {scores['accessibility']}, "
                  f"best practices {scores['best-practices']}, SEO {scores['seo']}; layout shift {got['cls']:.3f}, "
                  f"first paint {got['fcp']:.0f} ms, largest paint {got['lcp']:.0f} ms, "
                  f"blocking {got['tbt']:.0f} ms, {got['bytes'] / 1024:.0f} KiB; below 1: {', '.join(got['below'])}")
            if got["runtimeError"] or any(scores[c] != 1 for c in ("accessibility", "best-practices", "seo")) \
                    or got["cls"] > 0.01:
                raise Failure(f"Lighthouse ({preset}) judges the page short: {got}")
    finally:
        h.close()


SCENARIOS = {"screens": scenario_screens, "keys": scenario_keys, "pace": scenario_pace,
             "pixels": scenario_pixels, "layout": scenario_layout,
             "hidden": scenario_hidden, "nodisplay": scenario_nodisplay, "touch": scenario_touch,
             "offline": scenario_offline, "heal": scenario_heal, "errors": scenario_errors, "firefox": scenario_firefox,
             "lighthouse": scenario_lighthouse,
             "held": play_scenarios.scenario_held, "recordings": play_scenarios.scenario_recordings,
             "refusals": play_scenarios.scenario_refusals, "gamepad": play_scenarios.scenario_gamepad,
             "firefox-play": play_scenarios.scenario_firefox_play,
             "picture": lambda args: play_scenarios.scenario_picture(
                 args, lambda steps, name: Expected(args, steps, name))}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--page", required=True, help="the built page (make web builds build/web)")
    p.add_argument("--replay", required=True)
    p.add_argument("--work", required=True, help="folder for pictures and logs (emptied first)")
    p.add_argument("scenario", choices=sorted(SCENARIOS))
    args = p.parse_args()

    def body():
        if not os.path.isfile(os.path.join(args.page, "index.html")):
            raise Failure(f"no page in {args.page}: build it with make web")
        SCENARIOS[args.scenario](args)
    return run_case(args.scenario, args.work, body, (Failure, play_scenarios.Failure),
                    {"firefox": missing_firefox, "firefox-play": missing_firefox,
                     "lighthouse": missing_lighthouse}.get(args.scenario, missing_browser))


if __name__ == "__main__":
    sys.exit(main())
