# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""A headless Chromium on the browser edition's page, for its tests and
benchmarks.

Harness serves a built page folder from 127.0.0.1 (scripts/serve-web, on a
port it picks), drives a headless Chromium through Selenium and chromedriver,
and watches the page from outside, as the desktop tests watch the window: a
script put into the page before its own (PROBE) notes the moment of every
present (the canvas's putImageData) and reads the canvas back as the game's
colour indices, once the browser has painted it. Chromium is kept off the
network: every address but 127.0.0.1 goes to a proxy that is not there, and
no host name resolves. Every process started here is ended in close(), by
its id, and dies with the harness if it is killed outright.
"""

import base64
import json
import os
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))
import harness_common  # noqa: E402
from harness_common import (HEIGHT, WIDTH, HarnessError, die_with_parent, png_rgb,  # noqa: E402,F401
                            wait_until, write_png as write_rgb_png)
SERVER = os.path.join(HERE, "..", "..", "..", "scripts", "serve-web")
CHROMIUM, CHROMEDRIVER = "/usr/bin/chromium", "/usr/bin/chromedriver"
FIREFOX, NODE = "/usr/bin/firefox-esr", "/usr/bin/node"
FIREFOX_DRIVER = os.path.join(HERE, "firefox_driver.mjs")
NODE_MODULES = os.path.join(HERE, "..", "..", "..", "node_modules")

# The game's 16 colours (0xRRGGBB), in index order.
PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
RGB_INDEX = {bytes(((c >> 16) & 255, (c >> 8) & 255, c & 255)): i for i, c in enumerate(PALETTE)}
FOREIGN = 255  # a colour the game has not got

# Watches the page from before its first script runs.
PROBE = """
(() => {
  const W = 640, H = 480;
  const PALETTE = %s;
  // By the canvas's RGBA words (little-endian, opaque).
  const index = new Map(PALETTE.map((c, i) => [(0xFF000000 | ((c & 255) << 16) | (c & 0xFF00) | (c >> 16)) >>> 0, i]));
  const probe = {
    presents: [],        // performance.now() of every present
    firstPicture: null,  // of the first present that showed anything but black
    visibility: [],      // [performance.now(), hidden] at every change
    onPresent: [],       // called once at the next present
  };
  window.__mozProbe = probe;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const result = put.call(this, image, ...rest);
    const t = performance.now();
    probe.presents.push(t);
    if (probe.firstPicture === null) {
      const d = image.data;
      for (let i = 0; i < d.length; i += 4) {
        if (d[i] | d[i + 1] | d[i + 2]) {
          probe.firstPicture = t;
          break;
        }
      }
    }
    for (const f of probe.onPresent.splice(0)) f();
    return result;
  };
  document.addEventListener("visibilitychange", () => probe.visibility.push([performance.now(), document.hidden]));

  // The game's picture on the canvas as colour indices: the last frame the
  // page was given, where each game pixel's block of the backing store (as
  // the page placed it) is of that pixel's colour throughout, and 255 where
  // not (or where the colour is not the palette's). A block without a
  // device pixel (a picture smaller than 640 x 480) counts as the frame's;
  // with no frame (the program ended), the blocks' own colours.
  probe.indices = () => {
    const c = document.getElementById("canvas");
    const picture = window.Module.mozPage.picture;
    const { x, y, w, xs, ys } = picture.place;
    const frame = picture.frame;
    const d = new Uint32Array(c.getContext("2d").getImageData(x, y, w, ys[H]).data.buffer);
    const out = new Uint8Array(W * H);
    for (let j = 0, o = 0; j < H; ++j) {
      for (let i = 0; i < W; ++i, ++o) {
        const empty = ys[j] === ys[j + 1] || xs[i] === xs[i + 1];
        const want = frame ? frame[o] : empty ? index.keys().next().value : d[ys[j] * w + xs[i]];
        let v = index.get(want);
        for (let yy = ys[j]; yy < ys[j + 1] && v !== undefined; ++yy) {
          for (let xx = xs[i]; xx < xs[i + 1]; ++xx) if (d[yy * w + xx] !== want) { v = undefined; break; }
        }
        out[o] = v === undefined ? 255 : v;
      }
    }
    return out;
  };
  probe.encode = (u8) => {
    let s = "";
    for (let i = 0; i < u8.length; i += 0x8000) s += String.fromCharCode.apply(null, u8.subarray(i, i + 0x8000));
    return btoa(s);
  };
  const same = (a, b) => {
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  };
  // Once the page has painted (two animation frames), and again after
  // every present until the time-out: whether the canvas shows (equal) or
  // no longer shows (!equal) the picture `want` (base64 indices).
  probe.watch = (want64, equal, timeoutMs, done) => {
    const want = Uint8Array.from(atob(want64), (c) => c.charCodeAt(0));
    let finished = false;
    const finish = (ok) => {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      done({ ok, got: probe.encode(probe.indices()) });
    };
    const check = () => requestAnimationFrame(() => requestAnimationFrame(() => {
      if (finished) return;
      if (same(probe.indices(), want) === equal) finish(true);
      else probe.onPresent.push(check);
    }));
    const timer = setTimeout(() => finish(false), timeoutMs);
    check();
  };
})();
""" % (PALETTE,)

def missing_browser():
    """What of the browser is missing (empty when all is there)."""
    missing = [p for p in (CHROMIUM, CHROMEDRIVER) if not os.access(p, os.X_OK)]
    try:
        import selenium  # noqa: F401
    except ImportError:
        missing.append("python3-selenium")
    return missing


# --- pictures -----------------------------------------------------------------------
def rgb_indices(rgb):
    return bytes(RGB_INDEX.get(rgb[i:i + 3], FOREIGN) for i in range(0, len(rgb), 3))


def indices_rgb(indices):
    out = bytearray()
    for v in indices:
        c = PALETTE[v] if v < 16 else 0xFF00FF
        out += bytes(((c >> 16) & 255, (c >> 8) & 255, c & 255))
    return bytes(out)


def write_png(path, indices):
    write_rgb_png(path, indices_rgb(indices))


def differences(got, want):
    """A short account of the pixels that differ, or None."""
    if got == want:
        return None
    bad = [i for i in range(len(want)) if got[i] != want[i]]
    xs, ys = [i % WIDTH for i in bad], [i // WIDTH for i in bad]
    first = ", ".join(f"({i % WIDTH}, {i // WIDTH}) colour {got[i]} not {want[i]}" for i in bad[:4])
    return f"{len(bad)} pixels differ, within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}; first: {first}"


# --- the browser on the page -----------------------------------------------------------
class Harness:
    def __init__(self, page_dir, work, viewport=(1000, 700)):
        self.page_dir, self.work, self.viewport = page_dir, work, viewport
        self.server = self.driver = None
        self.browser_pids = []

    def start(self, probe=True, before_page=""):
        """Serves the page and starts the browser (not yet on the page).
        `before_page` is more script to run before the page's own."""
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self.serve()

        opts = webdriver.ChromeOptions()
        opts.binary_location = CHROMIUM
        for a in ("--headless=new", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--disable-default-apps", "--disable-extensions", "--disable-domain-reliability",
                  "--disable-client-side-phishing-detection", "--no-pings", "--mute-audio",
                  "--proxy-server=127.0.0.1:9", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                  "--force-device-scale-factor=1", "--hide-scrollbars", "--disable-smooth-scrolling",
                  f"--window-size={self.viewport[0]},{self.viewport[1]}"):
            opts.add_argument(a)
        opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.service = Service(CHROMEDRIVER, log_path=os.path.join(self.work, "chromedriver.log"),
                               popen_kw={"preexec_fn": die_with_parent})
        self.driver = webdriver.Chrome(service=self.service, options=opts)
        self.browser_pids = self._descendants(self.service.process.pid)
        self.driver.set_script_timeout(120)
        script = (PROBE if probe else "") + before_page
        if script:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
        self.set_viewport(*self.viewport)
        return self

    def serve(self, *options):
        """Starts the page server (on the port it had, if it ran before),
        with more of serve-web's options."""
        port = self.url.rsplit(":", 1)[1].strip("/") if getattr(self, "url", None) else "0"
        self.server = subprocess.Popen([sys.executable, SERVER, "--port", port, *options, self.page_dir],
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                       preexec_fn=die_with_parent)
        line = self.server.stdout.readline()
        if " on http://127.0.0.1:" not in line:
            raise HarnessError(f"the page server did not start: {line.strip()}")
        self.url = line.split(" on ")[1].split()[0]

    def stop_server(self):
        if self.server is not None:
            self.server.terminate()
            try:
                self.server.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
            self.server = None

    def close(self):
        if self.driver is not None:
            self.browser_pids = sorted(set(self.browser_pids) | set(self._descendants(self.service.process.pid)))
            try:
                self.driver.quit()
            except Exception:
                pass
            self.driver = None
        for pid in self.browser_pids:  # whatever the driver left behind
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.stop_server()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    @staticmethod
    def _descendants(pid):
        children = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                    children.setdefault(ppid, []).append(int(entry))
                except (OSError, ValueError, IndexError):
                    pass
        out, todo = [], [pid]
        while todo:
            for c in children.get(todo.pop(), []):
                out.append(c)
                todo.append(c)
        return out

    def browser_processes(self):
        """Every process of the browser now (chromedriver's descendants)."""
        pids = self._descendants(self.service.process.pid)
        self.browser_pids = sorted(set(self.browser_pids) | set(pids))
        return pids

    # --- the page ------------------------------------------------------------------
    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, path=""):
        self.open_url(self.url + path)

    def open_url(self, url):
        self.driver.get(url)

    def set_viewport(self, width, height):
        """Resizes the browser's window so that the page gets width x height."""
        dw, dh = self.js("return [outerWidth - innerWidth, outerHeight - innerHeight]")
        self.driver.set_window_size(width + dw, height + dh)
        wait_until(f"a {width} x {height} page", lambda: self.js("return [innerWidth, innerHeight]") == [width, height],
                   30)

    def bar_height(self):
        return self.js("return document.getElementById('bar').offsetHeight")

    def key(self, name, alt=False):
        from selenium.webdriver.common.action_chains import ActionChains
        k = selenium_key(name)
        chain = ActionChains(self.driver)
        if alt:
            from selenium.webdriver.common.keys import Keys
            chain = chain.key_down(Keys.ALT).send_keys(k).key_up(Keys.ALT)
        else:
            chain = chain.send_keys(k)
        chain.perform()

    def click(self, element_id):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By
        ActionChains(self.driver).move_to_element(self.driver.find_element(By.ID, element_id)).click().perform()

    def watch(self, want, equal=True, timeout=30):
        """Waits until the painted canvas shows `want` (colour indices), or
        with equal=False until it shows something else; returns (done, the
        canvas's indices)."""
        r = self.driver.execute_async_script(
            "__mozProbe.watch(arguments[0], arguments[1], arguments[2], arguments[3])",
            base64.b64encode(want).decode(), equal, int(timeout * 1000))
        return r["ok"], base64.b64decode(r["got"])

    def canvas(self):
        return base64.b64decode(self.js("return __mozProbe.encode(__mozProbe.indices())"))

    def presents(self, since=0):
        """The moments of the presents (ms since navigation), from the
        `since`-th on."""
        return self.js("return __mozProbe.presents.slice(arguments[0])", since)

    def present_count(self):
        # Cheap: polling the whole list would keep the page busy.
        return self.js("return __mozProbe.presents.length")

    def ending(self):
        """The page's ending line, or None while the game runs."""
        return self.js("const e = document.getElementById('ending');"
                       "return e.hidden ? null : document.getElementById('ending-text').textContent")

    def wait_ending(self, timeout=30):
        return wait_until("the page's ending", self.ending, timeout)

    def console_lines(self):
        return self.js("return [...document.querySelectorAll('#console div')].map(d => d.textContent)")

    def save_screenshot(self, path):
        """The page as the browser shows it (in device pixels), as a PNG file."""
        with open(path, "wb") as f:
            f.write(self.driver.get_screenshot_as_png())

    def screenshot_device(self, width, height):
        """The page as the screen shows it, width x height device pixels, as
        RGB bytes."""
        return png_rgb(self.driver.get_screenshot_as_png(), width, height)


    # --- touch ---------------------------------------------------------------------
    def phone(self, width, height, ratio):
        """Lays the page out as a phone's browser of width x height CSS pixels,
        `ratio` device pixels each, with a touch screen (a coarse pointer).
        The last phone is put away first: Chromium tells the page of a new
        ratio only so (its media queries and resize), not when the ratio
        alone is changed in place."""
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def touches(self, kind, points):
        """One touch event: `kind` touchStart or touchMove with every finger
        on the screen, or touchEnd with the fingers lifted; `points` as
        {id: (x, y)} in CSS pixels."""
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in points.items()]})

    def centre(self, selector):
        return tuple(self.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                             "return [r.left + r.width / 2, r.top + r.height / 2]", selector))

    def tap(self, selector):
        """A finger put on the element's middle and lifted."""
        finger = {0: self.centre(selector)}
        self.touches("touchStart", finger)
        self.touches("touchEnd", finger)

    def log_keys(self):
        """From now on the page notes every key it hands the program:
        read them with logged_keys()."""
        self.js("window.__keys = []; const p = Module.mozPage; if (p.logging) return;"
                "const send = p.sendKey.bind(p); p.logging = true;"
                "p.sendKey = (key, code, modifiers) => {"
                "  __keys.push([key, code, modifiers, performance.now()]); return send(key, code, modifiers); }")

    def logged_keys(self):
        """The keys handed over since log_keys(), as (key, code, modifiers, ms)."""
        return [tuple(k) for k in self.js("return __keys")]


class FirefoxHarness(Harness):
    """The same page in Firefox ESR, driven over WebDriver BiDi by npm's
    puppeteer-core (firefox_driver.mjs, one JSON command a line)."""

    def start(self, probe=True, before_page=""):
        self.serve()
        self.node = subprocess.Popen([NODE, FIREFOX_DRIVER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, preexec_fn=die_with_parent,
                                     stderr=open(os.path.join(self.work, "firefox-driver.log"), "w"))
        self.call("start", probe=(PROBE if probe else "") + before_page,
                  width=self.viewport[0], height=self.viewport[1])
        self.browser_pids = self._descendants(self.node.pid)
        self.set_viewport(*self.viewport)
        return self

    def call(self, op, **args):
        self.node.stdin.write(json.dumps({"op": op, **args}) + "\n")
        self.node.stdin.flush()
        line = self.node.stdout.readline()
        if not line:
            raise HarnessError(f"the Firefox driver ended during {op} (see firefox-driver.log)")
        answer = json.loads(line)
        if "error" in answer:
            raise HarnessError(f"Firefox: {op}: {answer['error']}")
        return answer["result"]

    def close(self):
        if getattr(self, "node", None) is not None:
            self.browser_pids = sorted(set(self.browser_pids) | set(self._descendants(self.node.pid)))
            try:
                self.call("quit")
                self.node.stdin.close()
                self.node.wait(timeout=30)
            except Exception:
                pass
            for pid in self.browser_pids + [self.node.pid]:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            self.node.wait()
            self.node = None
        self.stop_server()

    def js(self, script, *args):
        return self.call("js", body=script, args=list(args))

    def open_url(self, url):
        self.call("open", url=url)

    def browser_processes(self):
        """Every process of the browser now (the driver's descendants)."""
        pids = self._descendants(self.node.pid)
        self.browser_pids = sorted(set(self.browser_pids) | set(pids))
        return pids

    def set_viewport(self, width, height):
        self.call("viewport", width=width, height=height)
        wait_until(f"a {width} x {height} page", lambda: self.js("return [innerWidth, innerHeight]") == [width, height],
                   30)

    def key(self, name, alt=False):
        self.call("key", name=PUPPETEER_KEYS.get(name, name), alt=alt)

    def click(self, element_id):
        self.call("click", selector="#" + element_id)

    def watch(self, want, equal=True, timeout=30):
        r = self.call("watch", want=base64.b64encode(want).decode(), equal=equal, timeout=int(timeout * 1000))
        return r["ok"], base64.b64decode(r["got"])

    def save_screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("screenshot")))

    def screenshot_device(self, width, height):
        return png_rgb(base64.b64decode(self.call("screenshot")), width, height)


# A key script's key names as puppeteer types them.
PUPPETEER_KEYS = {"Up": "ArrowUp", "Down": "ArrowDown", "Left": "ArrowLeft", "Right": "ArrowRight", "Space": " "}


def missing_firefox():
    """What of Firefox and its driver is missing (empty when all is there)."""
    missing = [p for p in (FIREFOX, NODE) if not os.access(p, os.X_OK)]
    if not os.path.isdir(os.path.join(NODE_MODULES, "puppeteer-core")):
        missing.append("npm's puppeteer-core")
    return missing


def missing_lighthouse():
    """What of Lighthouse and its browser is missing (empty when all is there)."""
    missing = [p for p in (CHROMIUM, NODE) if not os.access(p, os.X_OK)]
    if not os.path.isdir(os.path.join(NODE_MODULES, "lighthouse")):
        missing.append("npm's lighthouse")
    return missing


def selenium_key(name):
    """A key script's key name as Selenium types it."""
    from selenium.webdriver.common.keys import Keys
    named = {"Enter": Keys.ENTER, "Space": Keys.SPACE, "Escape": Keys.ESCAPE, "Tab": Keys.TAB,
             "Backspace": Keys.BACKSPACE, "Up": Keys.ARROW_UP, "Down": Keys.ARROW_DOWN, "Left": Keys.ARROW_LEFT,
             "Right": Keys.ARROW_RIGHT, "Home": Keys.HOME, "End": Keys.END, "PageUp": Keys.PAGE_UP,
             "PageDown": Keys.PAGE_DOWN, "Insert": Keys.INSERT, "Delete": Keys.DELETE}
    named.update({f"F{n}": getattr(Keys, f"F{n}") for n in range(1, 13)})
    return named.get(name, name)


def run_case(name, work, body, failures, missing=missing_browser):
    """Runs one named case (harness_common.run_case) in a fresh `work`,
    skipped when the browser is missing (what `missing()` lists)."""
    return harness_common.run_case(name, work, body, failures, missing())
