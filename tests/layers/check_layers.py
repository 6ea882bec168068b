#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""The house's rules, read from the includes under src/.

Includes run one way, downwards: shell -> game -> machine -> devices ->
base, and shell -> session -> machine, with the game and the session side
by side. src/base is the ground floor, which every floor may include and
which includes only itself. A device file (one in src/devices/, or one
whose name starts with "device") includes only device files, and a device's
own folder only itself and the top of src/devices/. Above the devices, only
the shell's entry for a device (shell/desktop for the window, shell/web for
the page) names that device's folder: the rest runs on any device, as the
linker chooses. Neither the folders nor the modules (a module is a .h and
its .cpp, by name) include each other in a ring; no folder holds more than
12 modules; device.h declares at most 7 calls.

Usage: check_layers.py [SRC]    (the src/ beside tests/ by default)
       check_layers.py --self-test
Prints one line a broken rule and exits 1, else says what it checked.
"""

import os
import re
import sys
import tempfile

# Which layers each layer may include (besides itself).
BELOW = {
    "shell": {"game", "session", "machine", "devices", "base"},
    "game": {"machine", "devices", "base"},
    "session": {"machine", "devices", "base"},
    "machine": {"devices", "base"},
    "devices": {"base"},
    "base": set(),
}
# The shell's entries and the device each one starts.
ENTRIES = {"shell/desktop": "devices/window", "shell/web": "devices/web"}
MOST_MODULES = 12
MOST_DEVICE_CALLS = 7

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = (".h", ".cpp", ".inc")


def layer(path):
    return path.split("/", 1)[0]


def folder(path):
    return os.path.dirname(path)


def module(path):
    return os.path.splitext(path)[0]


def is_device_file(path):
    return layer(path) == "devices" or os.path.basename(path).startswith("device")


def read_includes(src):
    """{file: [included file, ...]}, every path relative to src."""
    includes = {}
    for root, _dirs, files in os.walk(src):
        for name in sorted(files):
            if name.endswith(SOURCES):
                path = os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/")
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    includes[path] = INCLUDE.findall(f.read())
    return includes


def include_problem(path, target):
    """Why `path` may not include `target`, or None."""
    here, there = layer(path), layer(target)
    if is_device_file(path) and layer(target) != "base":
        if not is_device_file(target):
            return "a device file includes only device files"
        if folder(target) not in ("devices", folder(path)):
            return "a device file includes only its own folder and the top of src/devices"
        return None
    if there not in BELOW.get(here, set()) | {here}:
        return f"{here} may include only {', '.join(sorted(BELOW.get(here, set()))) or 'itself'}"
    if there == "devices" and folder(target) != "devices":
        entry = next((e for e in ENTRIES if path.startswith(e + "/")), None)
        if entry is None or ENTRIES[entry] != folder(target):
            return "only a device's own entry in the shell names its folder"
    return None


def find_cycle(edges):
    """One ring in a graph {node: {node, ...}} as a list of nodes, or None."""
    state, stack = {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def device_calls(text):
    """The calls a header declares at namespace level (not in a struct)."""
    text = re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)
    kept, depth = [], 0
    for token in re.split(r"([{}])", text):
        if token == "{":
            depth += 1
        elif token == "}":
            depth -= 1
        elif depth <= 1:  # the namespace's own level
            kept.append(token)
    return re.findall(r"\b(\w+)\s*\([^;()]*(?:\([^;()]*\)[^;()]*)*\)\s*(?:noexcept\s*)?;", "".join(kept))


def check(src):
    """The broken rules under src, one line each, and a summary."""
    includes = read_includes(src)
    problems = []
    folders, modules = {}, {}
    for path, targets in sorted(includes.items()):
        for target in targets:
            if folder(target) != folder(path):
                folders.setdefault(folder(path), set()).add(folder(target))
            if module(target) != module(path):
                modules.setdefault(module(path), set()).add(module(target))
            why = include_problem(path, target)
            if why:
                problems.append(f"{path} includes {target}: {why}")
    for what, graph in (("folders", folders), ("modules", modules)):
        ring = find_cycle(graph)
        if ring:
            problems.append(f"the {what} include each other in a ring: {' -> '.join(ring)}")
    per_folder = {}
    for path in includes:
        per_folder.setdefault(folder(path), set()).add(module(path))
    for name, mods in sorted(per_folder.items()):
        if len(mods) > MOST_MODULES:
            problems.append(f"src/{name} holds {len(mods)} modules, more than {MOST_MODULES}")
    header = os.path.join(src, "devices", "device.h")
    calls = device_calls(open(header, encoding="utf-8").read()) if os.path.exists(header) else []
    if len(calls) > MOST_DEVICE_CALLS:
        problems.append(f"devices/device.h declares {len(calls)} calls, more than {MOST_DEVICE_CALLS}: "
                        + ", ".join(calls))
    summary = (f"{sum(map(len, includes.values()))} includes in {len(includes)} files, {len(per_folder)} folders, "
               f"{len(calls)} calls in device.h")
    return problems, summary


# --- the check checked: a small house for each rule it breaks ---------------

GOOD = {
    "devices/device.h": "int OpenDisplay();\nvoid Present(const int* p);\n",
    "devices/window/device_window.cpp": '#include "devices/device.h"\n',
    "machine/keyboard.h": '#include "devices/device.h"\n',
    "machine/keyboard.cpp": '#include "machine/keyboard.h"\n',
    "session/recording.cpp": '#include "machine/keyboard.h"\n',
    "game/play.cpp": '#include "machine/keyboard.h"\n',
    "shell/program.cpp": '#include "game/play.h"\n#include "session/recording.h"\n',
    "shell/desktop/main.cpp": '#include "devices/window/device_window.h"\n',
}

# (what is wrong, files changed or added, the start of the line it gives)
BAD = [
    ("a device includes the machine", {"devices/window/device_window.cpp": '#include "machine/keyboard.h"\n'},
     "devices/window/device_window.cpp includes machine/keyboard.h: a device file includes only device files"),
    ("one device includes another", {"devices/window/device_window.cpp": '#include "devices/web/device_web.h"\n'},
     "devices/window/device_window.cpp includes devices/web/device_web.h: a device file includes only its own"),
    ("the ground floor includes a device", {"base/keys.cpp": '#include "devices/device.h"\n'},
     "base/keys.cpp includes devices/device.h: base may include only itself"),
    ("the machine includes the game", {"machine/graphics.cpp": '#include "game/play.h"\n'},
     "machine/graphics.cpp includes game/play.h: machine may include only base, devices"),
    ("the game includes the session", {"game/play.cpp": '#include "session/recording.h"\n'},
     "game/play.cpp includes session/recording.h: game may include only base, devices, machine"),
    ("the machine names a device", {"machine/graphics.cpp": '#include "devices/window/device_window.h"\n'},
     "machine/graphics.cpp includes devices/window/device_window.h: only a device's own entry"),
    ("the page's entry names the window", {"shell/web/main_web.cpp": '#include "devices/window/device_window.h"\n'},
     "shell/web/main_web.cpp includes devices/window/device_window.h: only a device's own entry"),
    ("two modules in a ring", {"machine/text.cpp": '#include "machine/graphics.h"\n',
                               "machine/graphics.cpp": '#include "machine/text.h"\n'},
     "the modules include each other in a ring: machine/graphics -> machine/text -> machine/graphics"),
    ("two folders in a ring", {"machine/fonts/font_files.cpp": '#include "machine/graphics.h"\n',
                               "machine/graphics.cpp": '#include "machine/fonts/font_files.h"\n'},
     "the folders include each other in a ring: machine -> machine/fonts -> machine"),
    ("a folder of 13 modules", {f"game/part{i}.cpp": "" for i in range(12)},
     "src/game holds 13 modules, more than 12"),
    ("device.h with 8 calls", {"devices/device.h": "namespace device {\nstruct Event { int Kind(); };\n"
                               + "".join(f"int Call{i}(int a, void (*f)(int));\n" for i in range(8)) + "}\n"},
     "devices/device.h declares 8 calls, more than 7"),
]


def build_house(root, files):
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)


def self_test():
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        good = os.path.join(tmp, "good")
        build_house(good, GOOD)
        problems, _ = check(good)
        if problems:
            print(f"FAILED: the good house is refused: {problems}")
            failures += 1
        for i, (what, change, expected) in enumerate(BAD):
            root = os.path.join(tmp, f"bad{i}")
            build_house(root, {**GOOD, **change})
            problems, _ = check(root)
            if not any(p.startswith(expected) for p in problems):
                print(f"FAILED: {what}: expected a line starting {expected!r}, got {problems}")
                failures += 1
    print(f"{len(BAD) + 1 - failures} passed, {failures} failed")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
    problems, summary = check(src)
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"the layers hold: {summary}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
