# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""The browser edition's scenarios for what the page adds around the game:
held touch buttons, the pause, recordings (saved, opened, dropped, in
links, refused), pictures and a gamepad. run_web.py runs them.

  held        a phone: a finger slid from button to button and off them, two
              fingers on one button, a hidden page, the repeat's rate, the
              Pause button
  recordings  a recording made in the window shown on the page, and one made
              on the page shown by mozaikon-replay, frame for frame; the
              page's link to it; a recording dropped onto the page
  refusals    a file that is no recording, a damaged and a cut one, a link
              that is not base64url, not gzip, or over 64 MiB unpacked
  firefox-play  in Firefox ESR: the window's recording shown, and the refusals
  picture     F12 and the "Picture" button: the screen as a palette PNG,
              undimmed during a pause, at any size on the page
  gamepad     a scripted gamepad: the d-pad, the stick, A, Start and Select;
              listened for until a key, again after a click
"""

import base64
import gzip
import hashlib
import os
import re
import statistics
import struct
import subprocess
import time
import zlib

from webharness import HEIGHT, WIDTH, FirefoxHarness, Harness, png_rgb, rgb_indices, wait_until, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data", "web")
TIMEOUT = 30
REPEAT_DELAY_MS, REPEAT_MS = 500, 33
PNG_NAME = re.compile(r"^mozaikon-\d{8}-\d{6}(-[2-9])?\.png$")  # -2 for the second of one second
REC_NAME = re.compile(r"^mozaikon-\d{8}-\d{6}\.rec$")


class Failure(Exception):
    pass


# Every frame the page presents, as the SHA-1 of its RGB bytes, in order
# (window.__frames); the page object is wrapped as soon as it is made. The
# clipboard takes what it is given into window.__copied.
FRAMES = """
(() => {
  window.__frames = [];
  let module;
  const wrap = (page) => {
    if (!page || page.__wrapped) return;
    page.__wrapped = true;
    const present = page.present.bind(page);
    page.present = (rgba, left, top, right, bottom) => {
      present(rgba, left, top, right, bottom);
      const rgb = new Uint8Array(640 * 480 * 3);
      for (let i = 0, j = 0; j < rgb.length; i += 4, j += 3) {
        rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
      }
      __frames.push(crypto.subtle.digest("SHA-1", rgb).then((d) =>
        [...new Uint8Array(d)].map((b) => b.toString(16).padStart(2, "0")).join("")));
    };
  };
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (m) => { module = m; wrap(m && m.mozPage); },
  });
  if (navigator.clipboard) navigator.clipboard.writeText = async (text) => { window.__copied = text; };
})();
"""


def page_frames(h):
    return h.js("return Promise.all(__frames)")


def distinct(frames):
    """Frames with every run of equal ones taken as one."""
    return [f for i, f in enumerate(frames) if i == 0 or frames[i - 1] != f]


def replay_frames(args, recording, name):
    """The SHA-1 of every frame mozaikon-replay presents for `recording`,
    and its output."""
    out = os.path.join(args.work, name + "-frames")
    os.makedirs(out, exist_ok=True)
    r = subprocess.run([args.replay, "-q", "-a", "-o", out, recording], capture_output=True, text=True, timeout=300)
    names = sorted(n for n in os.listdir(out) if n.startswith("frame-"))
    raw = subprocess.run(["convert", *(os.path.join(out, n) for n in names), "-depth", "8", "rgb:-"],
                         check=True, stdout=subprocess.PIPE, timeout=300).stdout
    size = WIDTH * HEIGHT * 3
    frames = [hashlib.sha1(raw[i:i + size]).hexdigest() for i in range(0, len(raw), size)]
    black = hashlib.sha1(bytes(size)).hexdigest()
    while frames and frames[-1] == black:  # the text screen at the program's end: the page clears itself
        frames.pop()
    return frames, r


def same_frames(got, want, what):
    got, want = distinct(got), distinct(want)
    if got != want:
        first = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
        raise Failure(f"{what}: the page showed {len(got)} distinct frames, the replay {len(want)}; "
                      f"they part at frame {first + 1}")
    print(f"  {what}: the same {len(got)} distinct frames as mozaikon-replay, in order")


def downloads(h, folder):
    """From now on the page's downloads go into `folder` (Chromium)."""
    os.makedirs(folder, exist_ok=True)
    h.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})


def downloaded(folder, pattern, count=1):
    def files():
        names = sorted(n for n in os.listdir(folder) if not n.endswith(".crdownload"))
        return names if len(names) >= count else None
    names = wait_until(f"{count} download(s) in {folder}", files, TIMEOUT)
    for n in names:
        if not pattern.match(n):
            raise Failure(f"a download is named {n!r}")
    return sorted((os.path.join(folder, n) for n in names), key=os.path.getmtime)  # the newest last


def title_seen(h):
    wait_until("the title", lambda: h.js("return __frames.length > 0"), TIMEOUT)


def open_file(h, path):
    from selenium.webdriver.common.by import By
    h.driver.find_element(By.ID, "open-file").send_keys(os.path.abspath(path))


def drop_file(h, name, data):
    """A file dropped onto the page, as a browser's drop event brings it."""
    h.js("""const bytes = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], arguments[0]));
            document.body.dispatchEvent(new DragEvent('dragover', {dataTransfer: transfer, bubbles: true, cancelable: true}));
            document.getElementById('screen').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
              cancelable: true}));""", name, base64.b64encode(data).decode())


def wait_shown(h, want="The recording has been shown.", timeout=60):
    text = wait_until("the showing's end", h.ending, timeout)
    if text != want:
        raise Failure(f'the page says "{text}", not "{want}" ({h.console_lines()})')


def link_of(data):
    return "#r=" + base64.urlsafe_b64encode(gzip.compress(data)).decode().rstrip("=")


# --- recordings ------------------------------------------------------------------------
def scenario_recordings(args):
    """A recording made in the window, opened on the page: the frames of the
    replay tool, in order. A session played on the page and saved at its
    score box: mozaikon-replay shows it to the very frames the page showed,
    the page's link to it shows them again when opened, and so does the
    saved file dropped onto the page."""
    window = os.path.join(DATA, "window-game.rec")
    want, r = replay_frames(args, window, "window")
    if r.returncode != 0:
        raise Failure(f"the replay of the window's recording failed: {r.stdout} {r.stderr}")
    with Harness(args.page, args.work).start(before_page=FRAMES) as h:
        saved = os.path.join(args.work, "saved")
        downloads(h, saved)
        h.open()
        title_seen(h)
        if not h.js("return document.getElementById('save-recording').hidden"):
            raise Failure('"Save recording" is offered before any game')
        h.js("__frames.length = 0")
        open_file(h, window)
        wait_shown(h)
        same_frames(page_frames(h), want, "the window's recording shown on the page")
        if not h.js("return document.getElementById('save-recording').hidden"):
            raise Failure('"Save recording" is offered after a showing')

        # A session of the page's own, to its score box.
        h.open()
        title_seen(h)
        for key, pause in (("Enter", 0.4), ("Enter", 0.4), ("Down", 0.3), ("Enter", 0.9), ("Left", 0.5),
                           ("Space", 0.7), ("Right", 0.4), ("q", 0.6)):
            h.key(key)
            time.sleep(pause)
        wait_until('"Save recording" at the score box',
                   lambda: not h.js("return document.getElementById('save-recording').hidden"), TIMEOUT)
        shown = page_frames(h)
        h.click("save-recording")
        (path,) = downloaded(saved, REC_NAME)
        with open(path, "rb") as f:
            data = f.read()
        lines = data.decode().splitlines()
        if lines[0] != "mozaikon-recording 1" or not lines[-1].startswith("end ") or \
                not any(line.startswith("time-of-day ") for line in lines):
            raise Failure(f"the saved recording is {lines}")
        replayed, r = replay_frames(args, path, "page")
        if r.returncode != 0 or "exit code: 0 after" not in r.stdout:
            raise Failure(f"mozaikon-replay on the page's recording: {r.stdout.strip()} {r.stderr.strip()}")
        print(f"  saved at the score box: {os.path.basename(path)}, {len(lines)} lines, {len(data)} bytes")
        same_frames(shown, replayed, "the page's session shown by mozaikon-replay")

        # Its link, as "Copy link" gives it, opened in a new visit.
        h.click("copy-link")
        link = wait_until("the copied link", lambda: h.js("return window.__copied"), TIMEOUT)
        packed = link.split("#r=", 1)[1] if link.startswith(h.url + "#r=") else ""
        held = zlib.decompress(base64.urlsafe_b64decode(packed + "=" * (-len(packed) % 4)), 31) \
            if re.fullmatch(r"[A-Za-z0-9_-]+", packed) else b""
        # The session so far: the saved file's lines, ended a moment later.
        if held.splitlines()[:-1] != data.splitlines()[:-1] or \
                held.splitlines()[-1].split()[:2] != data.splitlines()[-1].split()[:2]:
            raise Failure(f"the link does not hold the saved recording gzip-compressed: {link[:80]}... ({held!r})")
        h.driver.get("about:blank")  # a visit of its own, not a change of the address's #
        h.open("#r=" + packed)
        wait_shown(h)
        same_frames(page_frames(h), replayed, f"the link ({len(link)} characters) opened")

        # The saved file dropped onto the page.
        h.js("__frames.length = 0")
        drop_file(h, os.path.basename(path), data)
        wait_shown(h)
        same_frames(page_frames(h), replayed, "the saved file dropped onto the page")


# Bad input: what it is, a file or a link, its name and bytes (or the
# link's #r= part), whether it is shown as far as it is whole first, and the
# sentence the page gives: the program's own words where the desktop's tools
# have them (mozaikon --play's), then the title again.
CUT = b"mozaikon-recording 1\nkey 1 @500 13\nkey 2 @900 13\nkey 3 @1300"
DAMAGED = b"mozaikon-recording 1\nkey 1 @500 13\nkey 2 @900 thirteen\nend 3 @1300 0\n"
REFUSALS = [
    ("a file that is no recording", "file", "notes.txt", b"hello\n",
     False, 'mozaikon: cannot play notes.txt: not a recording (its first line is not "mozaikon-recording 1")'),
    ("a recording of another version", "file", "new.rec", b"mozaikon-recording 9\nend 0 @0 0\n",
     False, 'mozaikon: cannot play new.rec: a recording of version "9", which this game cannot play '
     '(it plays "mozaikon-recording 1")'),
    ("a damaged recording", "file", "damaged.rec", DAMAGED,
     True, "mozaikon: damaged.rec: line 3: a key code is a number from 0 to 255; played as far as line 2"),
    ("a cut recording", "file", "cut.rec", CUT,
     True, "mozaikon: cut.rec: line 4: cut short (the line has no end); played as far as line 3"),
    ("a link that is not base64url", "link", None, "#r=bW96!aWtvbg",
     False, "mozaikon: cannot play the link: its text is not base64url"),
    ("a link that is not gzip", "link", None, "#r=" + base64.urlsafe_b64encode(b"mozaikon-recording 1\n").decode(),
     False, "mozaikon: cannot play the link: its recording is not whole gzip data"),
    ("a cut gzip link", "link", None, link_of(b"mozaikon-recording 1\nend 0 @0 0\n")[:-6],
     False, "mozaikon: cannot play the link: its recording is not whole gzip data"),
    ("a link over 64 MiB unpacked", "link", None,
     link_of(b"mozaikon-recording 1\n" + b"time 1 @1\n" * (64 * 1024 * 1024 // 10 + 1)),
     False, "mozaikon: cannot play the link: longer than 64 MiB"),
]


def scenario_refusals(args, browser=Harness):
    """Each bad input gets its one line under the picture, the page stays
    whole, and it goes back to the title (a damaged or cut recording is
    shown as far as it is whole first)."""
    with browser(args.page, args.work).start(before_page=FRAMES) as h:
        h.open()
        title_seen(h)
        time.sleep(1)
        title = page_frames(h)[-1]
        for what, kind, name, data, stops, want in REFUSALS:
            h.js("__frames.length = 0; document.getElementById('console').replaceChildren()")
            if kind == "file":
                drop_file(h, name, data)
            else:
                h.js("location.hash = arguments[0]", data)
            if stops:
                wait_shown(h, "The recording has been shown as far as it is whole.")
            else:
                wait_until(f"the title after {what}", lambda: title in page_frames(h), TIMEOUT)
                if h.ending() is not None:
                    raise Failure(f"{what}: the page says {h.ending()!r} instead of going back to the title")
            lines = h.console_lines()
            if want not in lines:
                raise Failure(f"{what}: the page says {lines}, not {want!r}")
            print(f"  {what}: {want!r}{'' if stops else ', then the title'}")
            if stops:
                h.click("again")
                wait_until("the title again", lambda: title in page_frames(h), TIMEOUT)


def scenario_firefox_play(args):
    """In Firefox: the window's recording dropped onto the page, frame for
    frame as the replay tool renders it; then every refusal."""
    window = os.path.join(DATA, "window-game.rec")
    want, _ = replay_frames(args, window, "window")
    with FirefoxHarness(args.page, args.work).start(before_page=FRAMES) as h:
        h.open()
        title_seen(h)
        h.js("__frames.length = 0")
        with open(window, "rb") as f:
            drop_file(h, "window-game.rec", f.read())
        wait_shown(h)
        same_frames(page_frames(h), want, "Firefox: the window's recording dropped onto the page")
    scenario_refusals(args, FirefoxHarness)


# --- touch ------------------------------------------------------------------------------
def scenario_held(args):
    """Touch as on any pad: the button under the finger is the one held."""
    with Harness(args.page, args.work).start(before_page=FRAMES) as h:
        h.phone(390, 844, 3)
        h.open()
        title_seen(h)
        h.log_keys()

        def keys_during(action, after=0.3):
            h.log_keys()
            action()
            time.sleep(after)
            return h.logged_keys()

        centre = {name: h.centre(f".pad .{name}") for name in ("left", "right", "up", "down", "turn")}

        # Left held, slid onto Right: Left stops at once, Right starts as a
        # fresh press and repeats; slid off onto the picture: nothing more.
        def slide():
            h.touches("touchStart", {1: centre["left"]})
            time.sleep(0.7)
            h.touches("touchMove", {1: centre["right"]})
            time.sleep(0.7)
            h.touches("touchMove", {1: (195, 100)})
            time.sleep(0.5)
            h.touches("touchEnd", {1: (195, 100)})
        got = keys_during(slide)
        names = [k[0] for k in got]
        switch = names.index("ArrowRight") if "ArrowRight" in names else None
        if switch is None or any(n != "ArrowLeft" for n in names[:switch]) or \
                any(n != "ArrowRight" for n in names[switch:]):
            raise Failure(f"Left slid onto Right gave {names}")
        if got[switch][2] != 0 or len(names) - switch < 3:
            raise Failure(f"Right did not start as a fresh press and repeat: {got[switch:]}")
        off = next(k[3] for k in got if k[0] == "ArrowRight") + 700
        if any(k[3] > off + 40 for k in got):
            raise Failure(f"a finger slid off the buttons went on repeating: {got[-3:]}")
        print(f"  Left slid onto Right: {switch} Left, then {len(names) - switch} Right from a fresh press; "
              "slid off: none")

        # Two fingers on Down: one press; both lifted, nothing more.
        def two():
            h.touches("touchStart", {1: centre["down"]})
            h.touches("touchStart", {1: centre["down"], 2: (centre["down"][0] + 5, centre["down"][1] + 5)})
            time.sleep(0.1)
            h.touches("touchEnd", {1: centre["down"]})
            time.sleep(0.8)
            h.touches("touchEnd", {2: centre["down"]})
        got = keys_during(two, 0.5)
        fresh = [k for k in got if k[2] == 0]
        if len(fresh) != 1 or len(got) < 5:
            raise Failure(f"two fingers on Down gave {got}")
        last = got[-1][3]
        if h.js("return performance.now()") - last < 400:
            raise Failure("Down went on repeating after both fingers were lifted")
        print(f"  two fingers on Down: one press and {len(got) - 1} repeats while either stayed; none after")

        # The repeat's rate: after half a second, then thirty times a second.
        def hold():
            h.touches("touchStart", {1: centre["up"]})
            time.sleep(1.5)
            h.touches("touchEnd", {1: centre["up"]})
        got = keys_during(hold)
        gaps = [b[3] - a[3] for a, b in zip(got, got[1:])]
        if not gaps or abs(gaps[0] - REPEAT_DELAY_MS) > 60 or abs(statistics.median(gaps[1:]) - REPEAT_MS) > 4 \
                or len(got) < 1 + (1500 - REPEAT_DELAY_MS - 200) // REPEAT_MS:
            raise Failure(f"a held Up repeats at {gaps}")
        print(f"  a held Up: the first repeat after {gaps[0]:.0f} ms, then every {statistics.median(gaps[1:]):.1f} ms "
              f"({len(got)} keys in 1.5 s)")

        # A hidden page lets go: a held button sends nothing while hidden,
        # nor once the page is back with the finger still down.
        game = h.driver.current_window_handle
        h.log_keys()
        h.touches("touchStart", {1: centre["down"]})
        time.sleep(0.2)
        h.driver.switch_to.new_window("tab")
        time.sleep(1.0)
        h.driver.close()
        h.driver.switch_to.window(game)
        time.sleep(0.8)
        got = h.logged_keys()
        h.touches("touchEnd", {1: centre["down"]})
        visibility = h.js("return __mozProbe.visibility")
        hide = visibility[0][0] if visibility else None
        if hide is None or not got or any(k[3] > hide + 1 for k in got):
            raise Failure(f"a button held while the page was hidden went on: {got}, visibility {visibility}")
        print(f"  Down held as the page was hidden: {len(got)} key(s) before, none while hidden or after")

    # Pause, in a browser of its own: the clock stands still, the picture
    # dimmed; a tap on another button goes on, swallowed.
    with Harness(args.page, args.work).start(before_page=FRAMES) as h:
        h.phone(390, 844, 3)
        h.open()
        title_seen(h)
        for key in ("Enter", "Enter", "Enter"):  # the title, "1. Play the game", "1. Very Slow"
            h.key(key)
            time.sleep(0.3)
        wait_until("a game under way", lambda: h.js("return Module.mozPage.playing"), TIMEOUT)
        pause = {7: h.centre("#pause")}
        h.touches("touchStart", pause)
        h.touches("touchEnd", pause)
        n = h.present_count()
        time.sleep(1.2)
        state = h.js("return [Module.mozPage.pause.paused, getComputedStyle(document.getElementById('canvas')).filter,"
                     "document.getElementById('pause').getAttribute('aria-pressed')]")
        if h.present_count() != n or state != [True, "brightness(0.5)", "true"]:
            where = h.js("const [x, y] = arguments; const e = document.elementFromPoint(x, y); return e && (e.id || e.tagName)",
                         *h.centre("#pause"))
            raise Failure(f"paused: {h.present_count() - n} presents in 1.2 s, {state}; at Pause's middle: {where}")
        h.log_keys()
        h.tap(".pad .left")
        time.sleep(0.6)
        if h.js("return Module.mozPage.pause.paused") or h.present_count() == n:
            raise Failure("a tap on Left did not end the pause")
        print("  Pause: no present in 1.2 s, the picture dimmed; a tap on Left goes on")


# --- pictures --------------------------------------------------------------------------
def png_facts(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise Failure(f"{path} is no PNG")
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    return width, height, depth, colour


PICTURE_STEPS = [("mark", "title"), ("key", "Enter"), ("mark", "menu"), ("key", "Down"), ("mark", "menu-down")]


def scenario_picture(args, expected_for):
    """F12 saves the screen the program shows as the window's F12 does: a
    640 x 480 4-bit palette PNG named mozaikon-YYYYMMDD-HHMMSS.png, the
    canvas's own pixels whatever the picture's size on the page, undimmed
    during a pause; the "Picture" button does the same on a phone."""
    expected = expected_for(PICTURE_STEPS, "picture")
    with Harness(args.page, args.work, viewport=(700, 600)).start(before_page=FRAMES) as h:
        folder = os.path.join(args.work, "pictures")
        downloads(h, folder)
        h.open()
        title_seen(h)
        h.key("Enter")
        wait_until("the menu", lambda: h.js("return __frames.length") >= 2, TIMEOUT)
        time.sleep(0.3)
        h.key("F12")
        (first,) = downloaded(folder, PNG_NAME)
        facts = png_facts(first)
        got = rgb_indices(png_rgb(first))
        if facts != (WIDTH, HEIGHT, 4, 3) or got != expected["menu"]:
            write_png(os.path.join(args.work, "f12-got.png"), got)
            raise Failure(f"F12's picture {facts} is not the menu the replay draws (f12-got.png)")
        print(f"  F12: {os.path.basename(first)}, 640 x 480, 4-bit palette, the menu pixel for pixel")

        # The Pause key, then on a phone the Picture button.
        from selenium.webdriver.common.keys import Keys
        h.key("Down")
        time.sleep(0.3)
        h.key(Keys.PAUSE)
        wait_until("the pause", lambda: h.js("return Module.mozPage.pause.paused"), TIMEOUT)
        h.phone(390, 844, 3)
        wait_until("the phone's buttons", lambda: h.js(
            "return innerWidth === 390 && document.getElementById('picture').getBoundingClientRect().width >= 44"),
            TIMEOUT)
        h.tap("#picture")
        pictures = downloaded(folder, PNG_NAME, 2)
        got = rgb_indices(png_rgb(pictures[-1]))
        if png_facts(pictures[-1]) != (WIDTH, HEIGHT, 4, 3) or got != expected["menu-down"]:
            write_png(os.path.join(args.work, "picture-got.png"), got)
            raise Failure(f"the Picture button's picture of the paused menu is not the replay's "
                          f"(picture-got.png); {png_facts(pictures[-1])}")
        if not h.js("return Module.mozPage.pause.paused"):
            raise Failure("the picture ended the pause")
        print("  paused, on a 390 x 844 phone: the Picture button saves the same 640 x 480 screen, undimmed")


# --- gamepad ---------------------------------------------------------------------------
# A gamepad the test sets: window.__pad.buttons[i] and .axes, then a
# gamepadconnected event. The page's asks for the pads and its listeners
# for a pad are counted: a browser polls the system's pads while either is
# there.
PAD = """
window.__pad = {id: "test pad", index: 0, connected: true, mapping: "standard",
                buttons: Array.from({length: 17}, () => ({pressed: false, value: 0})), axes: [0, 0, 0, 0]};
window.__padOn = false;
window.__padAsks = 0;
navigator.getGamepads = () => { window.__padAsks++; return [window.__padOn ? window.__pad : null, null, null, null]; };
window.__frameAsks = 0;
const ask = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = (f) => { window.__frameAsks++; return ask(f); };
window.__padListeners = new Set();
const add = window.addEventListener, remove = window.removeEventListener;
window.addEventListener = function (type, f, ...rest) {
  if (this === window && type.startsWith("gamepad")) __padListeners.add(type + " " + String(f));
  return add.call(this, type, f, ...rest);
};
window.removeEventListener = function (type, f, ...rest) {
  if (this === window && type.startsWith("gamepad")) __padListeners.delete(type + " " + String(f));
  return remove.call(this, type, f, ...rest);
};
"""


def scenario_gamepad(args):
    """A gamepad in the standard mapping: each control hands the program its
    key, held directions repeat as keys do; with no pad the page reads none.
    The page listens for a pad from its start until a key is typed, and
    again once the mouse clicks on it."""
    with Harness(args.page, args.work).start(before_page=FRAMES + PAD) as h:
        h.open()
        title_seen(h)
        time.sleep(0.5)
        if h.js("return __frameAsks") != 0:
            raise Failure(f"with no gamepad the page asked for {h.js('return __frameAsks')} animation frames")
        listening = "return __padListeners.size"
        if h.js(listening) != 1 or h.js("return __padAsks") != 0:
            raise Failure(f"at the title the page has {h.js(listening)} gamepad listeners (not 1) and asked for "
                          f"the pads {h.js('return __padAsks')} times (not 0)")
        h.key("x")  # the main menu, by the keyboard
        time.sleep(0.3)
        if h.js(listening) != 0:
            raise Failure("the page still listens for a gamepad after a key")
        h.js("__padOn = true; window.dispatchEvent(new Event('gamepadconnected')); __pad.buttons[13].pressed = true")
        time.sleep(0.3)
        h.js("__pad.buttons[13].pressed = false")
        if h.js("return [__frameAsks, __padAsks]") != [0, 0]:
            raise Failure("the page read a gamepad while it did not listen for one")
        h.click("canvas")
        time.sleep(0.2)
        if h.js(listening) != 1:
            raise Failure("a click on the page did not have it listen for a gamepad again")
        print("  listening for a pad at the title, not after a key, again after a click")
        h.js("window.dispatchEvent(new Event('gamepadconnected'))")
        cases = [("d-pad down", "buttons[13]", "ArrowDown"), ("d-pad up", "buttons[12]", "ArrowUp"),
                 ("d-pad left", "buttons[14]", "ArrowLeft"), ("d-pad right", "buttons[15]", "ArrowRight"),
                 ("stick left", "axes[0] = -0.9", "ArrowLeft"), ("stick down", "axes[1] = 0.8", "ArrowDown"),
                 ("A", "buttons[0]", " "), ("Start", "buttons[9]", "Enter"), ("Select", "buttons[8]", "q")]
        for what, control, key in cases:
            press = f"__pad.{control}" if "=" in control else f"__pad.{control}.pressed = true"
            let_go = f"__pad.{control.split(' =')[0]} = 0" if "=" in control else f"__pad.{control}.pressed = false"
            h.log_keys()
            h.js(press)
            held = 0.8 if key.startswith("Arrow") else 0.3
            time.sleep(held)
            h.js(let_go)
            time.sleep(0.2)
            got = [k[:3] for k in h.logged_keys()]
            if not got or got[0][0] != key or got[0][2] != 0 or any(k[0] != key for k in got):
                raise Failure(f"{what} gave {got}")
            repeats = len(got) - 1
            if key.startswith("Arrow") and (repeats < 4 or any(k[2] != 8 for k in got[1:])):
                raise Failure(f"{what} held 0.8 s repeated {repeats} times: {got}")
            if not key.startswith("Arrow") and repeats:
                raise Failure(f"{what} held repeated: {got}")
            print(f"  {what}: {key!r}" + (f", held: {repeats} repeats" if repeats else ""))
        h.js("__padOn = false; window.dispatchEvent(new Event('gamepaddisconnected'))")
        time.sleep(0.2)
        asks = h.js("return __frameAsks")
        time.sleep(0.5)
        if h.js("return __frameAsks") != asks:
            raise Failure("the page goes on reading after the gamepad is gone")
        print("  disconnected: the page reads no more")
