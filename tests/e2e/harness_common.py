# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""What the window's and the page's test harnesses share: their error, a
child process that dies with the harness, polling with a time-out, the
pictures (reading a PNG as RGB bytes, writing RGB bytes as a PNG), and
running one named case for a test's main()."""

import ctypes
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

WIDTH, HEIGHT = 640, 480

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


class HarnessError(Exception):
    pass


def die_with_parent():
    """For a child, before exec: if the harness is killed, so is the child."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_until(what, probe, timeout, interval=0.02):
    """Polls probe() until it returns something true; returns it. Raises
    HarnessError naming `what` after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        got = probe()
        if got:
            return got
        if time.monotonic() > deadline:
            raise HarnessError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def png_rgb(data, width=WIDTH, height=HEIGHT):
    """A PNG's pixels (a file name, or the PNG's bytes) as RGB bytes, through
    ImageMagick's stream."""
    source, given = (data, None) if isinstance(data, str) else ("png:-", data)
    out = subprocess.run(["stream", "-map", "rgb", "-storage-type", "char", source, "-"],
                         input=given, check=True, stdout=subprocess.PIPE).stdout
    if len(out) != width * height * 3:
        what = data if isinstance(data, str) else "a picture"
        raise HarnessError(f"{what} of {len(out)} bytes is not {width} x {height}")
    return out


def write_png(path, rgb):
    """Writes 640 x 480 RGB bytes as a PNG."""
    rows = b"".join(b"\0" + rgb[y * WIDTH * 3:(y + 1) * WIDTH * 3] for y in range(HEIGHT))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def run_case(name, work, body, failures, missing=()):
    """Runs one named case in a fresh work folder `work`, for a test's main():
    77 (skipped) when a tool it needs is `missing`, 1 when `body()` raises one
    of `failures` or a HarnessError, else 0."""
    if missing:
        print(f"skipped: {', '.join(missing)} not found (scripts/install-deps test)")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # A terminating signal (a test time-out) unwinds through the body's clean-up.
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda s, _f: sys.exit(128 + s))
    started = time.monotonic()
    try:
        body()
    except (HarnessError,) + tuple(failures) as e:
        print(f"FAILED: {e}")
        return 1
    print(f"{name}: passed in {time.monotonic() - started:.1f} s")
    return 0
