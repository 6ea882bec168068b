#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""The development server stays in its folder and says what it is for.

  serve-web-test.py SERVE_WEB WORK_DIR

Serves a small folder of its own on 127.0.0.1 (a port the system picks) and
asks it for what a hostile visitor would: a symbolic link out of the
folder, a folder's listing, a NUL in the path, and a handful of idle
connections (bounded in count and time). Every answer carries the security
headers, the policy naming the page's inline script by its hash.
"""

import base64
import hashlib
import http.client
import os
import shutil
import socket
import subprocess
import sys
import time

INLINE = b'if (matchMedia("(pointer: coarse)").matches) document.body.classList.add("touch");'


def main():
    serve, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    page = os.path.join(work, "page")
    os.makedirs(os.path.join(page, "sub"))
    with open(os.path.join(page, "index.html"), "wb") as f:
        f.write(b"<!DOCTYPE html><script>" + INLINE + b"</script><script type=\"module\" src=\"main.js\"></script>")
    with open(os.path.join(page, "main.js"), "w") as f:
        f.write("export {};\n")
    with open(os.path.join(page, "sub", "inside.txt"), "w") as f:
        f.write("inside\n")
    with open(os.path.join(work, "secret.txt"), "w") as f:
        f.write("not the page's\n")
    os.symlink(os.path.join(work, "secret.txt"), os.path.join(page, "leak.txt"))
    os.symlink("sub/inside.txt", os.path.join(page, "link.txt"))

    problems = []
    help_text = subprocess.run([serve, "--help"], capture_output=True, text=True, timeout=30).stdout
    if "development and tests only" not in help_text:
        problems.append("the help does not say the server is for development only")

    server = subprocess.Popen([serve, "--port", "0", "--idle", "1", page], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    try:
        first = server.stdout.readline()
        port = int(first.split("http://127.0.0.1:")[1].split("/")[0])

        def get(path, encoding="identity"):
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
            c.request("GET", path, headers={"Accept-Encoding": encoding})
            r = c.getresponse()
            body = r.read()
            c.close()
            return r.status, dict(r.getheaders()), body

        digest = base64.b64encode(hashlib.sha256(INLINE).digest()).decode()
        want = {
            "Content-Security-Policy": f"script-src 'self' 'wasm-unsafe-eval' 'sha256-{digest}'; "
                                       "object-src 'none'; base-uri 'self'",
            "X-Content-Type-Options": "nosniff",
            "Referrer-Policy": "no-referrer",
            "Cross-Origin-Opener-Policy": "same-origin",
        }
        cases = [("/index.html", "identity", 200), ("/index.html", "gzip", 200), ("/main.js", "gzip", 200),
                 ("/link.txt", "identity", 200), ("/leak.txt", "identity", 404), ("/leak.txt", "gzip", 404),
                 ("/sub/", "identity", 404), ("/", "identity", 200), ("/index.html%00.png", "identity", 400),
                 ("/%2e%2e/secret.txt", "identity", 404)]
        for path, encoding, status in cases:
            got, headers, body = get(path, encoding)
            if got != status:
                problems.append(f"{path} ({encoding}): {got}, not {status}")
            if b"not the page's" in body or b"inside.txt" in body and path == "/sub/":
                problems.append(f"{path}: the answer shows what it should not")
            for name, value in want.items():
                if headers.get(name) != value:
                    problems.append(f"{path}: {name}: {headers.get(name)!r}, not {value!r}")
        printed = subprocess.run([serve, "--print-headers", page], capture_output=True, text=True, timeout=30).stdout
        if printed.splitlines() != [f"{n}: {v}" for n, v in want.items()]:
            problems.append(f"--print-headers printed {printed!r}")

        # Twenty connections that send nothing are closed after the idle
        # time; the server answers on.
        idle = [socket.create_connection(("127.0.0.1", port), timeout=5) for _ in range(20)]
        since = time.monotonic()
        closed = 0
        for s in idle:
            try:
                closed += s.recv(1) == b""
            except (socket.timeout, ConnectionError):
                pass
            s.close()
        took = time.monotonic() - since
        if closed != len(idle):
            problems.append(f"{len(idle) - closed} of {len(idle)} idle connections were kept open past 5 s (the idle time is 1 s)")
        if get("/index.html")[0] != 200:
            problems.append("after the idle connections the server no longer answers")
        print(f"serve-web: {len(cases)} requests answered as they should; {closed} idle connections closed "
              f"within {took:.1f} s")
    finally:
        server.terminate()
        _, err = server.communicate(timeout=30)
    if "Traceback" in err:
        problems.append(f"the server printed a traceback: {err[-400:]}")
    for p in problems:
        print("FAILED:", p)
    if not problems:
        shutil.rmtree(work)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
