#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""The real executable under faults and bad input, each situation a test.

  real_binary_test.py --build BUILD --work DIR SITUATION

Runs BUILD/mozaikon (and two helpers built beside it) in a private X server
(tests/e2e/xharness.py), types at it with xdotool, and knows which screen it
shows by comparing the window with the pictures the replay tool draws for
the same keys. Every process it starts is ended by its own process id.
Exit code 77: a program this needs is missing (the test is skipped).
"""

import argparse
import os
import resource
import select
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
try:
    from xharness import HEIGHT, WIDTH, Harness, HarnessError, run_case, wait_until
except ImportError as e:  # python3-xlib
    print(f"skipped: {e} (scripts/install-deps test)")
    sys.exit(77)

# How long to wait for a window, a screen or an ending before giving up:
# generous, for a loaded two-core machine.
TIMEOUT = 30
# A close request or a stop signal ends the game within half a second. The
# time runs from just before the request to the kernel's report of the exit,
# so it also holds the X server passing a close request on, the process
# tearing down and this driver being woken: on a loaded two-core machine each
# can wait for a scheduler slice or two, which the margin allows for. (Idle,
# the game ends in a few milliseconds.) It stays under the slowest fall step,
# 400 ms, plus the limit, so a game that ended only at its next step or key
# would still fail.
END_LIMIT, END_MARGIN = 0.5, 0.25
# The X server's death ends the game within a second, with the same margin.
X_DEATH_LIMIT = 1.0

# The replay's pictures of the screens, in one scripted run. "x" is any key.
REPLAY_SCRIPT = """\
mark title
x
mark menu
Down
mark menu-down
Down
mark menu-down-down
Down
mark menu-bottom
Up
Up
Up
Down
Down
Enter
mark credits
x
Down
Enter
mark help
x
Enter
mark speed
Enter
mark game
q +1
mark score
"""

# Where each screen is reached from the start, as (key, picture shown then).
TO_MENU = [("x", "menu")]
TO_GAME = TO_MENU + [("Return", "speed"), ("Return", "game")]
PATHS = {
    "title": [],
    "main menu": TO_MENU,
    "speed menu": TO_MENU + [("Return", "speed")],
    "help": TO_MENU + [("Down", "menu-down"), ("Return", "help")],
    "credits": TO_MENU + [("Down", "menu-down"), ("Down", "menu-down-down"), ("Return", "credits")],
    "mid-fall": TO_GAME,
    "score box": TO_GAME + [("q", "score")],
}

# Pictures that are compared only in part: a game's well changes as the
# piece falls, and the score box shows over it wherever the piece was.
WELL = (199, 79, 421, 441)
PARTS = {"game": ("outside", WELL), "score": ("inside", (200, 150, 400, 250))}


class Failure(Exception):
    pass


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failure(f"no resident size for {pid}")


def cpu_seconds(pid):
    """User and system time of a process, also of one that has ended and is
    not yet reaped."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def png_rgb(path):
    out = subprocess.run(["stream", "-map", "rgb", "-storage-type", "char", path, "-"],
                         check=True, stdout=subprocess.PIPE).stdout
    if len(out) != WIDTH * HEIGHT * 3:
        raise Failure(f"{path} is not a 640 x 480 picture")
    return out


def same(got, want, part=None):
    """Whether two 640 x 480 RGB pictures agree (in the part that counts)."""
    if part is None:
        return got == want
    how, (x1, y1, x2, y2) = part
    row = WIDTH * 3
    for y in range(HEIGHT):
        a, b = got[y * row:(y + 1) * row], want[y * row:(y + 1) * row]
        if how == "inside":
            if y1 <= y <= y2 and a[x1 * 3:(x2 + 1) * 3] != b[x1 * 3:(x2 + 1) * 3]:
                return False
        elif not (y1 <= y <= y2):
            if a != b:
                return False
        elif a[:x1 * 3] != b[:x1 * 3] or a[(x2 + 1) * 3:] != b[(x2 + 1) * 3:]:
            return False
    return True


def wait_exit(proc, timeout, since):
    """Waits for `proc` to end, woken by the kernel at the exit itself (a
    pidfd). Returns (exit code or None, seconds since `since`, CPU seconds
    the process used in all)."""
    fd = os.pidfd_open(proc.pid)
    try:
        ready, _, _ = select.select([fd], [], [], timeout)
    finally:
        os.close(fd)
    took = time.monotonic() - since
    if not ready:
        return None, took, None
    cpu = cpu_seconds(proc.pid)  # still there until it is reaped
    return proc.wait(), took, cpu


class Game:
    """The real game in the harness's X server, and the replay's pictures."""

    def __init__(self, args, h, pictures, name, exe=None, options=(), stdout=subprocess.DEVNULL, stderr=None, env=None):
        self.args, self.h, self.pictures, self.name = args, h, pictures, name
        self.log_path = os.path.join(args.work, name + ".log")
        with open(self.log_path, "wb") as log:
            self.proc = h.spawn([exe or args.game, *options], stdout=stdout, stderr=log if stderr is None else stderr,
                                env=env or {})
        self.win = h.find_window(self.proc, timeout=TIMEOUT)
        self.last = None

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def shows(self, picture, timeout=TIMEOUT):
        """Waits until the window shows the replay's `picture`."""
        want, part = self.pictures[picture], PARTS.get(picture)

        def probe():
            if self.proc.poll() is not None:
                raise Failure(f"the game ended with {self.proc.returncode} while we waited for {picture}")
            self.last = self.h.quick_capture(self.win)
            return same(self.last, want, part)
        try:
            wait_until(f"the screen {picture}", probe, timeout, 0.005)
        except HarnessError as e:
            raise Failure(f"{self.name}: {e}")

    def key(self, keysym):
        self.h.key(self.win, keysym)

    def go(self, path):
        self.shows("title")
        for keysym, picture in path:
            self.key(keysym)
            self.shows(picture)

    def changes(self, count):
        """Waits until the window's picture has changed `count` times."""
        seen, last = 0, self.h.quick_capture(self.win)
        deadline = time.monotonic() + TIMEOUT
        while seen < count:
            if time.monotonic() > deadline:
                raise Failure(f"{self.name}: the picture stopped changing ({seen} of {count} changes)")
            now = self.h.quick_capture(self.win)
            if now != last:
                seen, last = seen + 1, now
            time.sleep(0.002)

    def quit(self):
        """From the main menu: "4. Quit", which must end the game with 0."""
        for k in ("Down", "Down", "Down", "Return"):
            self.key(k)
        code, _, _ = wait_exit(self.proc, TIMEOUT, time.monotonic())
        if code != 0:
            raise Failure(f'{self.name}: "4. Quit" ended the game with {code}, not 0')


def replay_pictures(args, replay=None, name="replay"):
    out = os.path.join(args.work, name)
    os.makedirs(out, exist_ok=True)
    script = os.path.join(out, "keys.txt")
    with open(script, "w") as f:
        f.write(REPLAY_SCRIPT)
    subprocess.run([replay or args.replay, "-q", "-f", "-o", out, script], check=True,
                   stdout=subprocess.DEVNULL, timeout=120)
    return {n[:-4]: png_rgb(os.path.join(out, n)) for n in os.listdir(out) if n.endswith(".png")}


def no_display_env():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XAUTHORITY")}
    return env


# --- the situations -----------------------------------------------------------------

def no_display(args, _h):
    """DISPLAY unset: exit code 1 at once, nothing on standard output, one
    line on standard error saying why."""
    started = time.monotonic()
    r = subprocess.run([args.game], env=no_display_env(), stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=TIMEOUT)
    took = time.monotonic() - started
    err = r.stderr.decode(errors="replace")
    print(f"  exit code {r.returncode} after {took:.3f} s; stderr: {err.strip()!r}")
    if r.returncode != 1:
        raise Failure(f"exit code {r.returncode}, not 1")
    if r.stdout:
        raise Failure(f"standard output is not empty: {r.stdout!r}")
    if err.count("\n") != 1 or not err.endswith("\n") or len(err.strip()) < 10:
        raise Failure(f"standard error is not one line saying why: {err!r}")
    # A recording of it leaves no file behind, so the next try is not refused.
    recording = os.path.join(args.work, "nothing.rec")
    r = subprocess.run([args.game, "--record", recording], env=no_display_env(), stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=TIMEOUT)
    if r.returncode != 1 or os.path.exists(recording):
        raise Failure(f"--record with no display: exit code {r.returncode}, file left: {os.path.exists(recording)}")


def console_write_fails(args, _h):
    """The menus' error line on a standard output that fails: on a full disk
    (a file in the work folder under a file size limit of no bytes) and on a
    pipe whose reader has gone. The run-time error line goes to
    standard error and the exit code is 101: no crash, no death by SIGPIPE."""
    probe = os.path.join(args.build, "moz_hardening_menu_probe")
    line = b"Graphics error:Graphics hardware not detected\r\n"

    def run(exe, stdout, disk_full=False):
        def full():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (0, resource.RLIM_INFINITY))
        r = subprocess.run([exe], env=no_display_env(), stdin=subprocess.DEVNULL, stdout=stdout,
                           stderr=subprocess.PIPE, timeout=TIMEOUT, preexec_fn=full if disk_full else None)
        return r.returncode, r.stderr.decode(errors="replace")

    # The line itself, on a working standard output.
    r = subprocess.run([probe], env=no_display_env(), capture_output=True, timeout=TIMEOUT)
    if (r.returncode, r.stdout) != (0, line):
        raise Failure(f"the menu's error line: exit {r.returncode}, output {r.stdout!r}")
    print(f"  working output: exit 0, {line!r}")

    def closed_pipe():
        read_end, write_end = os.pipe()
        os.close(read_end)
        return write_end

    def full_disk_file():
        return os.open(os.path.join(args.work, "full-disk"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)

    for what, make in (("a full disk", full_disk_file), ("a closed pipe", closed_pipe)):
        fd = make()
        try:
            code, err = run(probe, fd, disk_full=what == "a full disk")
        finally:
            os.close(fd)
        print(f"  {what}: exit code {code}; stderr: {err.strip()!r}")
        if code < 0:
            raise Failure(f"{what}: the menu died of signal {-code}")
        if code != 101:
            raise Failure(f"{what}: exit code {code}, not 101")
        last = err.splitlines()[-1] if err else ""
        if not (last.startswith("Runtime error 101 at ") and last.endswith(".")):
            raise Failure(f"{what}: no run-time error line on standard error: {err!r}")
        # The game itself, with no display: it ends with 1, writing nothing there.
        fd = make()
        try:
            code, err = run(args.game, fd)
        finally:
            os.close(fd)
        if code != 1:
            raise Failure(f"{what}: the game with no display ended with {code}, not 1")


def endings(args, h, how):
    """Ends the game by `how` on every screen and in every wait."""
    pictures = replay_pictures(args)
    h.start_xvfb()
    worst = 0.0
    for screen, path in PATHS.items():
        g = Game(args, h, pictures, f"{how}-{screen.replace(' ', '-')}")
        g.go(path)
        since = time.monotonic()
        if how == "close":
            h.request_close(g.win)
        else:
            os.kill(g.proc.pid, signal.SIGINT if how == "sigint" else signal.SIGTERM)
        code, took, _ = wait_exit(g.proc, TIMEOUT, since)
        print(f"  {how} on {screen}: exit code {code} after {took:.3f} s")
        if code is None:
            raise Failure(f"{how} on {screen}: the game did not end within {TIMEOUT} s")
        if code != 0:
            raise Failure(f"{how} on {screen}: exit code {code}, not 0 ({g.log().strip()})")
        if took > END_LIMIT + END_MARGIN:
            raise Failure(f"{how} on {screen}: {took:.3f} s to end (limit {END_LIMIT} s, "
                          f"with {END_MARGIN} s for measuring)")
        worst = max(worst, took)
    print(f"  slowest: {worst:.3f} s")


def blocked_in(pid, calls=("257", "0")):
    """Whether the process sleeps in an open or a read (x86-64's openat and
    read, where /proc/PID/syscall may be read; else any sleep, which before
    its first window is only that), or in the system `calls` named."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            sleeping = f.read().rsplit(")", 1)[1].split()[0] == "S"
    except (OSError, IndexError):
        return False
    try:
        with open(f"/proc/{pid}/syscall") as f:
            return sleeping and f.read().split()[0] in calls
    except (OSError, IndexError):
        return sleeping


def blocked_opens(args, h):
    """A recording on a FIFO nobody opens, or on a pipe that brings nothing
    (`sleep 60 | mozaikon --play -`), blocks in its open or read before any
    window: SIGTERM and Ctrl+C still end the game, with 0 and nothing said."""
    fifo = os.path.join(args.work, "fifo")
    os.mkfifo(fifo)
    cases = (("--play FIFO", ["--play", fifo]), ("--record FIFO --force", ["--record", fifo, "--force"]),
             ("--play - from a silent pipe", ["--play", "-"]))
    for what, options in cases:
        for sig in (signal.SIGTERM, signal.SIGINT):
            read_end, write_end = os.pipe()  # the pipe's writer stays, silent
            try:
                p = h.spawn([args.game, *options], stdin=read_end, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
                os.close(read_end)
                wait_until(f"{what} blocking", lambda: p.poll() is not None or blocked_in(p.pid), TIMEOUT, 0.005)
                since = time.monotonic()
                os.kill(p.pid, sig)
                code, took, _ = wait_exit(p, TIMEOUT, since)
            finally:
                os.close(write_end)
            err = p.stderr.read().decode(errors="replace")
            print(f"  {what}, {sig.name}: exit code {code} after {took:.3f} s")
            if code is None:
                raise Failure(f"{what}: {sig.name} did not end the game within {TIMEOUT} s")
            if code != 0 or err:
                raise Failure(f"{what}, {sig.name}: exit code {code}, not 0; stderr {err!r}")


def stop_signals_end_a_recording(args, h):
    """SIGHUP (the terminal closed), SIGQUIT, SIGTERM and SIGINT during a
    recorded game end it with 0 through its own ending: the recording ends
    with its end line and the window's settings are kept."""
    pictures = replay_pictures(args)
    h.start_xvfb()
    conf = os.path.join(args.work, "config", "mozaikon", "window.conf")
    for sig in (signal.SIGHUP, signal.SIGQUIT, signal.SIGTERM, signal.SIGINT):
        if os.path.exists(conf):
            os.remove(conf)
        recording = os.path.join(args.work, f"{sig.name}.rec")
        g = Game(args, h, pictures, sig.name, options=["--record", recording])
        g.win = h.resize(g.win, 1280, 960)  # the player's scale 2, to be kept
        g.go(PATHS["main menu"])
        os.kill(g.proc.pid, sig)
        code, took, _ = wait_exit(g.proc, TIMEOUT, time.monotonic())
        with open(recording) as f:
            last = f.read().splitlines()[-1]
        print(f"  {sig.name}: exit code {code} after {took:.3f} s; the recording's last line {last!r}")
        if code != 0:
            raise Failure(f"{sig.name}: exit code {code}, not 0 ({g.log().strip()})")
        if not (last.startswith("end ") and last.endswith(" 0")):
            raise Failure(f"{sig.name}: the recording ends with {last!r}, not its end line")
        if not os.path.exists(conf) or "scale=2\n" not in open(conf).read():
            raise Failure(f"{sig.name}: the window's settings were not written")


def full_pipe(fd):
    """Fills the pipe `fd` writes to, through an open file description of
    its own (so the game's stays blocking), as a reader that stalled leaves
    it."""
    filler = os.open(f"/proc/self/fd/{fd}", os.O_WRONLY | os.O_NONBLOCK)
    try:
        while True:
            os.write(filler, b"x" * 4096)
    except BlockingIOError:
        pass
    finally:
        os.close(filler)


def stalled_readers(args, h):
    """A reader that stalls holds the game only until a stop: the recording
    on standard output into a pipe nobody reads, and standard error into a
    full pipe at F12's line. The game waits to write (x86-64: write or poll); SIGTERM ends it
    within the limit with 0, and the window's settings are written."""
    pictures = replay_pictures(args)
    h.start_xvfb()
    conf = os.path.join(args.work, "config", "mozaikon", "window.conf")
    home = os.path.join(args.work, "home")
    os.makedirs(home, exist_ok=True)
    for what, key in (("the recording on standard output", "Down"), ("standard error at F12", "F12")):
        if os.path.exists(conf):
            os.remove(conf)
        read_end, write_end = os.pipe()  # nobody reads
        try:
            recording = what.startswith("the recording")
            g = Game(args, h, pictures, key, options=["--record", "/proc/self/fd/1"] if recording else [],
                     stdout=write_end if recording else subprocess.DEVNULL,
                     stderr=None if recording else write_end, env={"HOME": home})
            g.win = h.resize(g.win, 1280, 960)  # the player's scale 2, to be kept
            g.go(PATHS["main menu"])
            full_pipe(write_end)
            g.key(key)
            wait_until(f"{what}: the game waiting in its write", lambda: blocked_in(g.proc.pid, ("1", "7")), TIMEOUT, 0.005)
            since = time.monotonic()
            os.kill(g.proc.pid, signal.SIGTERM)
            code, took, _ = wait_exit(g.proc, TIMEOUT, since)
        finally:
            os.close(read_end)
            os.close(write_end)
        print(f"  {what}: SIGTERM while the game waits in its write: exit code {code} after {took:.3f} s")
        if code is None:
            raise Failure(f"{what}: SIGTERM did not end the game within {TIMEOUT} s")
        if code != 0 or took > END_LIMIT + END_MARGIN:
            raise Failure(f"{what}: exit code {code} after {took:.3f} s, not 0 within {END_LIMIT} s")
        if not os.path.exists(conf) or "scale=2\n" not in open(conf).read():
            raise Failure(f"{what}: the window's settings were not written")


def file_size_limit(args, h):
    """Under a file size limit (ulimit -f) the recording's failed write ends
    the recording with one line, as a full disk does; the game goes on and
    ends with 0, not killed by SIGXFSZ."""
    pictures = replay_pictures(args)
    h.start_xvfb()
    recording = os.path.join(args.work, "limited.rec")
    # One block of 512 bytes: a few seconds of a game at "5. Very Fast".
    g = Game(args, h, pictures, "size-limit", exe="sh",
             options=["-c", 'ulimit -f 1 && exec "$0" "$@"', args.game, "--record", recording])
    g.go(PATHS["speed menu"])
    for _ in range(4):
        g.key("Down")
    g.key("Return")
    g.shows("game")
    wait_until("the recording's failed write", lambda: "cannot be written" in g.log(), TIMEOUT, 0.05)
    g.changes(5)  # the game goes on
    g.key("q")
    g.shows("score")
    g.key("Return")
    g.shows("menu")
    g.quit()
    said = g.log()
    print(f"  the recording stopped at {os.path.getsize(recording)} bytes; the game said: {said.strip()!r}")
    if said.count("\n") != 1 or "(File too large); it stops after line" not in said:
        raise Failure(f"the game said {said!r}, not one line of the recording's failed write")


def x_server_killed(args, _h):
    """The X server killed under a running game, in a fall step's wait and
    in a menu's key wait: the game ends within a second with a non-zero
    code, on its own path (its one line, and the window's settings kept),
    and does not spin on the dead connection meanwhile."""
    pictures = replay_pictures(args)
    conf = os.path.join(args.work, "config", "mozaikon", "window.conf")
    for screen in ("mid-fall", "main menu"):
        if os.path.exists(conf):
            os.remove(conf)
        with Harness(args.work) as h:
            h.start_xvfb()
            g = Game(args, h, pictures, f"x-killed-{screen.replace(' ', '-')}")
            g.win = h.resize(g.win, 1280, 960)  # the player's scale 2, to be kept
            g.go(PATHS[screen])
            cpu_before = cpu_seconds(g.proc.pid)
            since = time.monotonic()
            h.xvfb.kill()
            code, took, cpu = wait_exit(g.proc, TIMEOUT, since)
            h.xvfb.wait()
            if code is None:
                raise Failure(f"{screen}: the game still runs {TIMEOUT} s after the X server died")
            spent = cpu - cpu_before
            print(f"  {screen}: exit code {code} after {took:.3f} s, {spent:.2f} s of CPU on the way; "
                  f"stderr: {g.log().strip()[:100]!r}")
            if code == 0:
                raise Failure(f"{screen}: exit code 0 after losing the display")
            if took > X_DEATH_LIMIT + END_MARGIN:
                raise Failure(f"{screen}: {took:.3f} s to end (limit {X_DEATH_LIMIT} s)")
            if spent > took / 2 + 0.05:
                raise Failure(f"{screen}: {spent:.2f} s of CPU in {took:.2f} s: it spun")
            if g.log() != "mozaikon: the display has gone (its X server ended)\n":
                raise Failure(f"{screen}: standard error is not the game's one line: {g.log()!r}")
            if not os.path.exists(conf) or "scale=2\n" not in open(conf).read():
                raise Failure(f"{screen}: the window's settings were not written")


def key_floods(args, h):
    """Ten thousand keys as fast as xdotool types them, held keys that
    repeat, and every key of a PC keyboard: the queue stays bounded (a key
    typed after the flood is handled within the time of 16 queued keys),
    memory stays flat, and the game stays responsive and correct."""
    pictures = replay_pictures(args)
    h.start_xvfb()
    # Memory may move by what SDL and the X library keep for their own
    # buffers; a queue that kept every key would hold far more.
    allowed_kib = 1024

    def after_backlog(g, what):
        """Keys have piled up in a game at "1. Very Slow". While keys wait,
        the game takes them one by one and makes no fall step, and a space
        pauses 100 ms: so the first fall step after the keys stop shows how
        many were queued. It must come within 16 spaces' pauses and a fall
        delay (a queue that kept every key would take minutes); 3 s more
        allow for a loaded machine. Then a "q" ends the game at once."""
        since = time.monotonic()
        g.changes(1)
        took = time.monotonic() - since
        print(f"  {what}: the piece fell again {took:.2f} s after the last key")
        if took > 16 * 0.1 + 0.4 + 3.0:
            raise Failure(f"{what}: the game took {took:.2f} s over the keys left: more than 16 were queued")
        g.key("q")
        g.shows("score")
        g.key("Return")
        g.shows("menu")

    g = Game(args, h, pictures, "floods")
    g.go(TO_GAME)
    rss = [resident_kib(g.proc.pid)]
    # Ten thousand spaces: each turns the piece and pauses 100 ms.
    h.run(["xdotool", "windowfocus", "--sync", str(g.win.id)])
    started = time.monotonic()
    h.run(["xdotool", "key", "--delay", "0"] + ["space"] * 10000, timeout=300)
    print(f"  10000 spaces typed in {time.monotonic() - started:.2f} s")
    after_backlog(g, "10000 spaces")
    rss.append(resident_kib(g.proc.pid))

    # A held Down repeats at the desktop's rate: the bar goes to the last
    # item and stays there; a held Up brings it back.
    for keysym, picture in (("Down", "menu-bottom"), ("Up", "menu")):
        h.run(["xdotool", "keydown", keysym])
        try:
            g.shows(picture)
            time.sleep(1.0)  # held on for another 25 repeats or so, at the limit
        finally:
            h.run(["xdotool", "keyup", keysym])
        g.shows(picture, timeout=1)
        print(f"  {keysym} held: the bar goes to its limit and stays there")
    # A held space in a game piles up keys faster than the turns take them.
    g.key("Return")
    g.shows("speed")
    g.key("Return")
    g.shows("game")
    h.run(["xdotool", "keydown", "space"])
    try:
        time.sleep(2.0)  # held for 2 s: about 40 repeats, while the turns take 20
    finally:
        h.run(["xdotool", "keyup", "space"])
    after_backlog(g, "space held")
    rss.append(resident_kib(g.proc.pid))

    # Every key of a PC keyboard at the main menu, but those that act there
    # (the arrows, Enter, and the keypad's arrows and Enter): nothing moves.
    keys = (["Escape"] + [f"F{i}" for i in range(1, 13)] + ["Print", "Scroll_Lock", "Pause"]
            + list("`1234567890-=") + ["BackSpace", "Tab"] + list("qwertyuiop[]\\")
            + list("asdfghjkl;'") + list("zxcvbnm,./")
            + ["Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L", "Alt_R", "Super_L", "Super_R",
               "Menu", "space", "Insert", "Home", "Prior", "Delete", "End", "Next", "Left", "Right",
               "KP_Divide", "KP_Multiply", "KP_Subtract", "KP_Add", "KP_Decimal", "KP_0", "KP_1",
               "KP_3", "KP_4", "KP_5", "KP_6", "KP_7", "KP_9",
               "Caps_Lock", "Caps_Lock", "Num_Lock", "Num_Lock"])
    keysyms = {"`": "grave", "-": "minus", "=": "equal", "[": "bracketleft", "]": "bracketright",
               "\\": "backslash", ";": "semicolon", "'": "apostrophe", ",": "comma", ".": "period",
               "/": "slash"}
    h.run(["xdotool", "windowfocus", "--sync", str(g.win.id)])
    h.run(["xdotool", "key", "--delay", "5"] + [keysyms.get(k, k) for k in keys])
    g.key("Down")  # it is still there, on the first item, and answers
    g.shows("menu-down")
    rss.append(resident_kib(g.proc.pid))
    print(f"  {len(keys)} keys of a PC keyboard: the menu stayed on its first item")
    print(f"  resident memory (KiB): {rss}")
    if max(rss) - rss[0] > allowed_kib:
        raise Failure(f"resident memory grew by {max(rss) - rss[0]} KiB (allowed {allowed_kib})")
    g.key("Up")
    g.shows("menu")
    g.quit()


FONT_STEMS = ["TRIP", "LITT", "SANS", "GOTH", "SCRI", "SIMP", "TSCR", "LCOM", "EURO", "BOLD"]


def spoiled_fonts(folder, good):
    """Every stroke font file bad in its own way."""

    def more_glyphs(d):
        head, rest = d.split(b"\n", 1)
        words = head.split(b" ")
        words[-1] = str(int(words[-1]) + 1).encode()
        return b" ".join(words) + b"\n" + rest

    def more_points(d):
        head, first, rest = d.split(b"\n", 2)
        pairs = int(first[5:8]) + 1
        return head + b"\n" + first[:5] + f"{pairs:3d}".encode() + first[8:] + b"\n" + rest

    spoils = [lambda d: b"", lambda d: d[:len(d) // 2], lambda d: d[:-3],
              lambda d: bytes(0xFF if i % 97 == 40 else c for i, c in enumerate(d)),
              more_glyphs, more_points, lambda d: os.urandom(4096),
              lambda d: d.replace(b"MOZCHR 1", b"MOZCHR 9", 1), lambda d: d[:40], lambda d: b"\n" * 10]
    os.makedirs(folder)
    for stem, spoil in zip(FONT_STEMS, spoils):
        with open(os.path.join(good, stem + ".CHR"), "rb") as f:
            data = f.read()
        with open(os.path.join(folder, stem + ".CHR"), "wb") as f:
            f.write(spoil(data))


def bad_font_files(args, h):
    """The real game beside a fonts folder whose every file is empty,
    truncated, corrupted or claims more glyphs or points than it holds:
    each font falls back to font 0, every screen is as the replay tool
    draws it with the same files, the game plays on to "4. Quit", and
    standard error names each file once."""
    bin_dir = os.path.join(args.work, "bin")
    os.makedirs(bin_dir)
    for exe in ("mozaikon", "mozaikon-replay"):
        shutil.copy2(os.path.join(args.build, exe), bin_dir)
    spoiled_fonts(os.path.join(bin_dir, "fonts"), os.path.join(args.build, "fonts"))
    pictures = replay_pictures(args, os.path.join(bin_dir, "mozaikon-replay"), "replay-bad-fonts")
    good = replay_pictures(args, None, "replay-good-fonts")
    if pictures["title"] == good["title"]:
        raise Failure("the spoiled fonts draw the title like the good ones: the files were not used")
    h.start_xvfb()
    g = Game(args, h, pictures, "bad-fonts", os.path.join(bin_dir, "mozaikon"))
    g.go(PATHS["credits"])
    g.key("x")
    g.shows("menu")
    g.key("Return")
    g.shows("speed")
    g.key("Return")
    g.shows("game")
    g.key("q")
    g.shows("score")
    g.key("Return")
    g.shows("menu")
    g.quit()
    fonts = os.path.join(bin_dir, "fonts")
    want = sorted(f"mozaikon: invalid font file: {os.path.join(fonts, stem + '.CHR')}; "
                  "using the built-in font instead" for stem in FONT_STEMS)
    said = sorted(g.log().splitlines())
    if said != want:
        raise Failure(f"standard error should name each bad font file once: {g.log().strip()!r}")
    print("  title, menus, credits, game and score box as the replay draws them; "
          "each bad font file named once on standard error; exit code 0")


def ten_thousand_entries_in_the_window(args, h):
    """Ten thousand entries into graphics mode in the real window: resident
    memory flat."""
    h.start_xvfb()
    out = h.run([os.path.join(args.build, "moz_hardening_window_entries"), "10000"], timeout=240)
    print("  " + out.decode().strip())


SITUATIONS = {
    "no_display": no_display,
    "console_write_fails": console_write_fails,
    "window_closed_on_every_screen": lambda a, h: endings(a, h, "close"),
    "sigint_on_every_screen": lambda a, h: endings(a, h, "sigint"),
    "sigterm_on_every_screen": lambda a, h: endings(a, h, "sigterm"),
    "x_server_killed": x_server_killed,
    "blocked_opens": blocked_opens,
    "stop_signals_end_a_recording": stop_signals_end_a_recording,
    "stalled_readers": stalled_readers,
    "file_size_limit": file_size_limit,
    "key_floods": key_floods,
    "bad_font_files": bad_font_files,
    "ten_thousand_entries_in_the_window": ten_thousand_entries_in_the_window,
}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", required=True, help="the build folder (mozaikon, mozaikon-replay, fonts/)")
    p.add_argument("--work", required=True, help="folder for pictures and logs (emptied first)")
    p.add_argument("situation", choices=sorted(SITUATIONS))
    args = p.parse_args()
    args.game = os.path.join(args.build, "mozaikon")
    args.replay = os.path.join(args.build, "mozaikon-replay")

    return run_case(args.situation, args.work, lambda h: SITUATIONS[args.situation](args, h),
                    (Failure, subprocess.SubprocessError))

if __name__ == "__main__":
    sys.exit(main())
