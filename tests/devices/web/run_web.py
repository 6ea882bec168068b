#!/usr/bin/env python3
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
Exit code 77 means the browser is missing (scripts/install-deps test).
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))
from scenarios import SCREENS, TURN, replay_script  # noqa: E402
from webharness import (HEIGHT, PALETTE, WIDTH, Harness, differences, png_rgb, rgb_indices,  # noqa: E402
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

    def __init__(self, args, h, name):
        self.args, self.h, self.name = args, h, name
        self.screen = None  # (width, height) asked for by a "resize" step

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
                if kind == "mark":
                    factor = self.check_shown(name, want)
                    print(f"  {name}: equal to the replay, pixel for pixel (shown at factor {factor})")
                else:
                    print(f"  {name}: seen, equal to the replay")
            elif kind == "key":
                self.h.key(name)
            elif kind == "soon":
                ok, _ = self.h.watch(last, False, SCREEN_TIMEOUT)
                if not ok:
                    raise Failure(f"the canvas did not change before {name}")
                self.h.key(name)
            elif kind == "resize":
                width, height = map(int, name.split("x"))
                self.h.set_viewport(width, height + self.h.bar_height())

    def check_shown(self, mark, want):
        """What the browser shows: the picture scaled by the largest whole
        factor that fits above the bar, each pixel a solid block, centred at
        whole pixels on black. Returns the factor."""
        width, height, rgb = self.h.screenshot()
        room = height - self.h.bar_height()
        factor = max(1, min(width // WIDTH, room // HEIGHT))
        left, top = max(0, (width - WIDTH * factor) // 2), max(0, (room - HEIGHT * factor) // 2)
        rect = self.h.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                         "return [r.left, r.top, r.width, r.height]")
        if rect != [left, top, WIDTH * factor, HEIGHT * factor]:
            raise Failure(f"{mark}: the canvas sits at {rect}, not at {[left, top, WIDTH * factor, HEIGHT * factor]}")
        if left + WIDTH * factor > width or top + HEIGHT * factor > room:
            return factor  # only part of it shows: nothing more to look at
        stride, step = width * 3, factor * 3
        channels = [bytes((PALETTE[v] >> shift) & 255 if v < 16 else 0 for v in range(256)) for shift in (16, 8, 0)]
        for y in range(HEIGHT):
            want_row = want[y * WIDTH:(y + 1) * WIDTH]
            expect = [want_row.translate(ch) for ch in channels]  # red, green, blue of each pixel
            for dy in range(factor):
                for dx in range(factor):
                    start = (top + y * factor + dy) * stride + (left + dx) * 3
                    row = rgb[start:start + WIDTH * step]
                    for c in range(3):
                        got = row[c::step]
                        if got != expect[c]:
                            x = next(i for i in range(WIDTH) if got[i] != expect[c][i])
                            raise Failure(f"{mark}: the browser shows pixel ({x}, {y}) of the canvas (block corner "
                                          f"+{dx}, +{dy}) in the wrong colour "
                                          f"(#{rgb[start + x * step:start + x * step + 3].hex()})")
        # Black around the picture, above the bar.
        for y in range(room):
            row = rgb[y * stride:(y + 1) * stride]
            inside = top <= y < top + HEIGHT * factor
            outside = row[:left * 3] + row[(left + WIDTH * factor) * 3:] if inside else row
            if any(outside):
                raise Failure(f"{mark}: the page is not black around the picture (row {y})")
        return factor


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
def scenario_screens(args):
    screens, turn = Expected(args, SCREENS, "screens"), Expected(args, TURN, "turn")
    for e, name in ((screens, "screens"), (turn, "turn")):
        if e.code != 0:
            raise Failure(f"the replay of {name} ended with {e.code}, not 0")
    with Harness(args.page, args.work, viewport=(WIDTH, HEIGHT + 40)).start() as h:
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
    # A page smaller than the canvas scrolls: the game's keys must not.
    with Harness(args.page, args.work, viewport=(520, 400)).start() as h:
        h.open()
        player = Player(args, h, "keys")
        player.play(KEYS_STEPS[:3], expected)
        h.js("window.__samePage = true")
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
    want = "Mozaikon: cannot open a display: the page's canvas gives no 2D drawing context"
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


SCENARIOS = {"screens": scenario_screens, "keys": scenario_keys, "pace": scenario_pace,
             "hidden": scenario_hidden, "nodisplay": scenario_nodisplay}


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
    return run_case(args.scenario, args.work, body, (Failure,))


if __name__ == "__main__":
    sys.exit(main())
