# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""A private X server for end-to-end runs of the game.

Harness starts its own Xvfb on a free display, starts programs there, finds
their windows, types keys into them with xdotool, captures them with
ImageMagick's import (or quickly through the X connection while waiting),
sends close requests and signals, and times how long a program takes to
end. Every process it starts is recorded by its process id and ended in
close(), whatever happened; the children also die with the harness itself
if it is killed outright.
"""

import os
import select
import shutil
import subprocess
import time

from Xlib import X, display, error
from Xlib.protocol import event

import harness_common
from harness_common import HEIGHT, WIDTH, HarnessError, die_with_parent, wait_until  # noqa: F401

class Window:
    """A top-level window of a program, and how its picture maps onto the
    640 x 480 canvas: a whole factor, centred (letterboxed) in the window."""

    def __init__(self, xwin, width, height):
        self.xwin = xwin
        self.id = xwin.id
        self.width, self.height = width, height
        self.factor = min(width // WIDTH, height // HEIGHT)
        if self.factor < 1:
            raise HarnessError(f"window {width} x {height} is smaller than the canvas")
        self.left = (width - WIDTH * self.factor) // 2
        self.top = (height - HEIGHT * self.factor) // 2


def canvas_rgb(data, stride, pixel_bytes, rgb_offsets, win, corner=0):
    """The 640 x 480 RGB bytes of a captured window: one pixel of each
    factor x factor block (corner 0 the block's top left, 1 its bottom right)."""
    f, ps = win.factor, pixel_bytes
    r_off, g_off, b_off = rgb_offsets
    shift = corner * (f - 1)
    out = bytearray(WIDTH * HEIGHT * 3)
    for y in range(HEIGHT):
        start = (win.top + y * f + shift) * stride + (win.left + shift) * ps
        row = data[start:start + WIDTH * f * ps]
        step = f * ps
        o = y * WIDTH * 3
        out[o:o + WIDTH * 3:3] = row[r_off::step]
        out[o + 1:o + WIDTH * 3:3] = row[g_off::step]
        out[o + 2:o + WIDTH * 3:3] = row[b_off::step]
    return bytes(out)


class Harness:
    def __init__(self, workdir, screen="1280x1024x24"):
        self.workdir = workdir
        self.screen = screen
        self.procs = []  # every process started, by Popen (and so by pid)
        self.display_name = None
        self.dpy = None
        self.wm = None

    # --- processes ---------------------------------------------------------
    def spawn(self, argv, **kw):
        env = dict(os.environ)
        if self.display_name:
            env["DISPLAY"] = self.display_name
        # The game keeps its window's settings in the configuration folder:
        # a private one, so that no run meets the tester's own or another
        # run's settings.
        env["XDG_CONFIG_HOME"] = os.path.join(self.workdir, "config")
        env.update(kw.pop("env", {}))
        p = subprocess.Popen(argv, env=env, preexec_fn=die_with_parent, **kw)
        self.procs.append(p)
        return p

    def run(self, argv, timeout=60):
        """Runs a short helper to its end; returns its standard output."""
        p = self.spawn(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            out, err = p.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{argv[0]} did not finish within {timeout} s")
        if p.returncode != 0:
            raise HarnessError(f"{' '.join(argv)} failed ({p.returncode}): {err.decode(errors='replace').strip()}")
        return out

    def close(self):
        """Ends every process this harness started that is still running:
        first politely, then for good."""
        if self.dpy is not None:
            try:
                self.dpy.close()
            except Exception:
                pass
            self.dpy = None
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    p.terminate()
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(timeout=5)
                except ProcessLookupError:
                    pass
        self.procs.clear()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # --- the X server --------------------------------------------------------
    def start_xvfb(self, timeout=30):
        """Starts Xvfb on a display it picks itself, and connects to it.
        -noreset keeps it from resetting when its last client leaves, so
        several programs can run on it one after another."""
        r, w = os.pipe()
        try:
            self.xvfb = self.spawn(
                ["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(w,), stdout=subprocess.DEVNULL,
                stderr=open(os.path.join(self.workdir, "xvfb.log"), "wb"))
        finally:
            os.close(w)
        text = b""
        deadline = time.monotonic() + timeout
        with os.fdopen(r, "rb", buffering=0) as pipe:
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or self.xvfb.poll() is not None:
                    raise HarnessError("Xvfb did not start (see xvfb.log)")
                ready, _, _ = select.select([pipe], [], [], left)
                if ready:
                    chunk = pipe.read(16)
                    if not chunk:
                        raise HarnessError("Xvfb closed its display pipe (see xvfb.log)")
                    text += chunk
        self.display_name = ":" + text.decode().strip()
        self.dpy = display.Display(self.display_name)
        self.root = self.dpy.screen().root
        self.WM_PROTOCOLS = self.dpy.intern_atom("WM_PROTOCOLS")
        self.WM_DELETE_WINDOW = self.dpy.intern_atom("WM_DELETE_WINDOW")
        self.NET_WM_PID = self.dpy.intern_atom("_NET_WM_PID")
        self.NET_SUPPORTING_WM_CHECK = self.dpy.intern_atom("_NET_SUPPORTING_WM_CHECK")

    def start_wm(self, timeout=30):
        """Starts Debian's openbox as the window manager, and waits until it
        has taken the screen."""
        self.wm = self.spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                             stderr=open(os.path.join(self.workdir, "openbox.log"), "wb"))

        def probe():
            if self.wm.poll() is not None:
                raise HarnessError("openbox ended at its start (see openbox.log)")
            return self.root.get_full_property(self.NET_SUPPORTING_WM_CHECK, X.AnyPropertyType)
        wait_until("openbox to take the screen", probe, timeout)

    # --- windows ---------------------------------------------------------------
    def _viewable_windows(self, parent=None, depth=0):
        """The viewable windows under the root, with their size and
        _NET_WM_PID; under a window manager the program's own window sits
        inside the manager's frame, one or two levels down."""
        found = []
        try:
            for w in (parent or self.root).query_tree().children:
                try:
                    if w.get_attributes().map_state != X.IsViewable:
                        continue
                    g = w.get_geometry()
                    pid = w.get_full_property(self.NET_WM_PID, X.AnyPropertyType)
                    found.append((w, g.width, g.height, pid.value[0] if pid else None, depth))
                    if depth < 2 and pid is None:
                        found += self._viewable_windows(w, depth + 1)
                except error.XError:
                    continue  # gone while we looked
        except error.XError:
            pass
        return found

    def find_window(self, proc, timeout=60, own=False):
        """The shown window of `proc` (at least 640 x 480); unless `own`, a
        top-level window that names no process will do."""
        def probe():
            if proc.poll() is not None:
                raise HarnessError(f"the program ended with {proc.returncode} before showing a window")
            windows = self._viewable_windows()
            # Its own window by its process id; else (a program that does not
            # name it) a top-level window of the canvas's size or more.
            for w, width, height, pid, _ in windows:
                if pid == proc.pid and width >= WIDTH and height >= HEIGHT:
                    return Window(w, width, height)
            for w, width, height, pid, depth in windows:
                if width >= WIDTH and height >= HEIGHT and pid is None and depth == 0 and self.wm is None \
                        and not own:
                    return Window(w, width, height)
            return None
        return wait_until("the game's window", probe, timeout)

    def resize(self, win, width, height):
        """Moves the window to the screen's top left and resizes it; returns
        the window with its new geometry."""
        self.run(["xdotool", "windowmove", str(win.id), "0", "0"])
        self.run(["xdotool", "windowsize", str(win.id), str(width), str(height)])

        def probe():
            g = win.xwin.get_geometry()
            return (g.width, g.height) == (width, height)
        wait_until(f"the window to become {width} x {height}", probe, 30)
        return Window(win.xwin, width, height)

    def current(self, win):
        """The window with the size it has now (after a switch to or from
        full screen, say)."""
        g = win.xwin.get_geometry()
        return Window(win.xwin, g.width, g.height)

    def wait_size(self, win, width, height, timeout=30):
        """Waits until the window is width x height; returns it with its new
        geometry."""
        def probe():
            g = win.xwin.get_geometry()
            return (g.width, g.height) == (width, height)
        wait_until(f"the window to become {width} x {height}", probe, timeout)
        return Window(win.xwin, width, height)

    def window_exists(self, win):
        try:
            return win.xwin.get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    # --- pictures --------------------------------------------------------------
    def quick_capture(self, win):
        """The window's canvas as RGB bytes, read over the X connection:
        fast enough to watch for a change."""
        img = win.xwin.get_image(0, 0, win.width, win.height, X.ZPixmap, 0xFFFFFFFF)
        data = img.data
        ps = len(data) // (win.width * win.height)
        if ps != 4:
            raise HarnessError(f"unexpected pixel size {ps} (the screen should be 24 bits deep)")
        return canvas_rgb(data, win.width * 4, 4, (2, 1, 0), win)

    def capture(self, win):
        """The window's canvas as RGB bytes, captured with import. Checks
        that each factor x factor block is one colour."""
        ppm = self.run(["import", "-display", self.display_name, "-window", hex(win.id), "-depth", "8", "ppm:-"])
        magic, width, height, maxval, data = _split_ppm(ppm)
        if (magic, width, height, maxval) != (b"P6", win.width, win.height, 255):
            raise HarnessError(f"import gave {magic} {width} x {height} (max {maxval}), "
                               f"not the {win.width} x {win.height} window")
        top_left = canvas_rgb(data, width * 3, 3, (0, 1, 2), win)
        if win.factor > 1 and canvas_rgb(data, width * 3, 3, (0, 1, 2), win, corner=1) != top_left:
            raise HarnessError(f"the picture is not scaled by whole blocks of {win.factor}")
        if not _black_around(data, win):
            raise HarnessError("the window is not black around the picture")
        return top_left

    # --- input and endings -----------------------------------------------------
    def key(self, win, keysym):
        """Focuses the window and types one key (press and release) through
        the XTEST extension, as a keyboard would. (With --window, xdotool
        would send the release as a synthetic event when the window is gone
        by then, which fails and leaves the key held down in the server.)"""
        self.run(["xdotool", "windowfocus", "--sync", str(win.id)])
        self.run(["xdotool", "key", keysym])

    def request_close(self, win):
        """Sends the window manager's close request, and waits for the
        server's round trip so that it is delivered before we go on."""
        msg = event.ClientMessage(
            window=win.xwin, client_type=self.WM_PROTOCOLS,
            data=(32, [self.WM_DELETE_WINDOW, X.CurrentTime, 0, 0, 0]))
        win.xwin.send_event(msg, event_mask=X.NoEventMask)
        self.dpy.sync()


def wait_exit(proc, timeout, since=None):
    """Waits for `proc` to end; returns (exit code or None, seconds since
    `since`, a time.monotonic() reading, or since the call). Woken by the
    kernel at the exit itself (a pidfd), so the time is not rounded up to a
    polling interval."""
    start = time.monotonic() if since is None else since
    if proc.returncode is not None:  # already reaped
        return proc.returncode, time.monotonic() - start
    fd = os.pidfd_open(proc.pid)  # the unreaped child is still there to open
    try:
        ready, _, _ = select.select([fd], [], [], timeout)
    finally:
        os.close(fd)
    took = time.monotonic() - start
    if not ready:
        return None, took
    return proc.wait(), took


def _black_around(rgb, win):
    """Whether everything of an RGB window picture outside the scaled
    canvas is black."""
    stride = win.width * 3
    pic_w, pic_h = WIDTH * win.factor, HEIGHT * win.factor
    if any(rgb[:win.top * stride]) or any(rgb[(win.top + pic_h) * stride:win.height * stride]):
        return False
    for y in range(win.top, win.top + pic_h):
        row = rgb[y * stride:(y + 1) * stride]
        if any(row[:win.left * 3]) or any(row[(win.left + pic_w) * 3:]):
            return False
    return True


def _split_ppm(ppm):
    # P6 <w> <h> <max>\n<data>, with no comments from import.
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[pos:end])
        pos = end
    pos += 1  # the single blank after the maximum
    return fields[0], int(fields[1]), int(fields[2]), int(fields[3]), ppm[pos:]


def run_case(name, work, body, failures, start_xvfb=False):
    """Runs one named case (harness_common.run_case) with a fresh Harness in
    `work`: `body(harness)`, after starting Xvfb when `start_xvfb`."""
    def in_harness():
        with Harness(work) as h:
            if start_xvfb:
                h.start_xvfb()
            body(h)
    missing = [t for t in ("Xvfb", "xdotool", "import", "stream") if shutil.which(t) is None]
    return harness_common.run_case(name, work, in_harness, failures, missing)
