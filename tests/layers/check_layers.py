#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""The house's rules, read from the includes and the code under src/, and from
the objects built from it.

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
12 modules; device.h declares at most 8 calls.

The code itself: system headers by folder (SDL, X11 and Wayland only in
the window device, emscripten only in the page's device); platform
conditions (#if __EMSCRIPTEN__, __linux__, _WIN32, ...) and C declarations
(extern "C") only in src/devices; a device's own namespace only in its
folder and its entry.

And the build, read with nm from the objects of src/ (with --build): no
object and no library uses another in a ring, and every symbol an object
takes from another follows the include rules above, so each library's
undefined symbols resolve downwards. The calls device.h declares count as
the top of src/devices, whichever device defines them.

Usage: check_layers.py [--build BUILD] [SRC]   (the src/ beside tests/ by default)
       check_layers.py --self-test [SRC]
Prints one line a broken rule and exits 1, else says what it checked.
"""

import os
import re
import shutil
import subprocess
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
MOST_DEVICE_CALLS = 8

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>", re.M)
# System headers and the one folder each may be included in.
SYSTEM_HEADERS = [
    (re.compile(r"^SDL2?[/_.]|^SDL\.h$"), "devices/window", "SDL"),
    (re.compile(r"^X11/|^wayland[-_]|^xkbcommon/"), "devices/window", "X11 and Wayland"),
    (re.compile(r"^emscripten[/.]"), "devices/web", "emscripten"),
]
PLATFORM_IF = re.compile(
    r"^\s*#\s*(?:if|ifdef|ifndef|elif|elifdef|elifndef)\b[^\n]*\b(__EMSCRIPTEN__|EMSCRIPTEN|__linux__|__linux|"
    r"__unix__|__unix|_WIN32|_WIN64|__APPLE__|__MACH__|__ANDROID__|__FreeBSD__|__wasm__|__wasm32__)\b", re.M)
# A device's own namespace, and the shell's entry that may name it.
DEVICE_NAMESPACE = re.compile(r"\bdevices::(window|web|script)\b|\bnamespace\s+devices\s*\{[^{}]*?\bnamespace\s+(window|web|script)\b")
SOURCES = (".h", ".cpp", ".inc")


def layer(path):
    return path.split("/", 1)[0]


def folder(path):
    return os.path.dirname(path)


def module(path):
    return os.path.splitext(path)[0]


def is_device_file(path):
    return layer(path) == "devices" or os.path.basename(path).startswith("device")


def without_comments(text):
    return re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)


def code_of(text):
    """The text without comments and string literals (so that words in them count for nothing)."""
    return re.sub(r'"(?:\\.|[^"\\\n])*"', " ", without_comments(text))


def entry_device(path):
    """The device folder whose entry in the shell `path` is in, or None."""
    entry = next((e for e in ENTRIES if path.startswith(e + "/")), None)
    return ENTRIES.get(entry)


def read_sources(src):
    """{file: text}, every path relative to src."""
    texts = {}
    for root, _dirs, files in os.walk(src):
        for name in sorted(files):
            if name.endswith(SOURCES):
                path = os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/")
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    texts[path] = f.read()
    return texts


def code_problems(texts):
    """What the files' own code breaks: system headers, platform conditions, C declarations, device namespaces."""
    problems = []
    for path, text in sorted(texts.items()):
        for header in SYSTEM_INCLUDE.findall(text):
            for pattern, home, what in SYSTEM_HEADERS:
                if pattern.search(header) and not path.startswith(home + "/"):
                    problems.append(f"{path} includes <{header}>: {what} headers belong in src/{home} only")
        if layer(path) == "devices":
            continue
        for condition in PLATFORM_IF.findall(text):
            problems.append(f"{path} asks for the platform ({condition}): platform conditions belong in src/devices only")
        code = code_of(text)
        if re.search(r'\bextern\s+"C"', without_comments(text)):
            problems.append(f'{path} declares C symbols (extern "C"): only a device does, in src/devices')
        for match in DEVICE_NAMESPACE.finditer(code):
            name = "devices/" + (match.group(1) or match.group(2))
            if entry_device(path) != name:
                problems.append(f"{path} names {name}'s namespace: only a device's own entry in the shell names it")
                break
    return problems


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
        if entry_device(path) != folder(target):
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


def check(src, build=None):
    """The broken rules under src (and in the build's objects), one line each, and a summary."""
    texts = read_sources(src)
    includes = {path: INCLUDE.findall(text) for path, text in texts.items()}
    problems = code_problems(texts)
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
    if build is not None:
        objects = read_objects(build)
        if not objects:
            problems.append(f"no objects of src/ in {build}: build it first")
        found, crossings = link_problems(objects, calls)
        problems += found
        summary += (f"; {len(objects)} objects in {len({lib for lib, _d, _u in objects.values()})} libraries, "
                    f"{crossings} symbols taken across them")
    return problems, summary


# --- the build: what each object takes from the others ---------------------

def read_objects(build):
    """{source path under src: (library, defined symbols, undefined symbols)} of
    every object the build made from src/, read with nm (demangled)."""
    # Only the build's own top-level targets: other tests make scratch builds
    # inside the build folder while this one runs, and their objects may be
    # half written.
    objects = {}
    for root, _dirs, files in os.walk(os.path.join(build, "CMakeFiles")):
        rel = os.path.relpath(root, build).replace(os.sep, "/")
        m = re.match(r"CMakeFiles/([^/]+)\.dir/src(?:/(.*))?$", rel)
        if not m:
            continue
        for name in sorted(files):
            if not name.endswith(".o"):
                continue
            source = "/".join(p for p in (m.group(2), name[:-2]) if p)
            out = subprocess.run(["nm", "-C", os.path.join(root, name)], capture_output=True, text=True, check=True)
            objects[source] = (m.group(1), *parse_nm(out.stdout))
    return objects


def parse_nm(text):
    """The strong global symbols an object defines, and those it needs, from nm -C's lines."""
    defined, undefined = set(), set()
    for line in text.splitlines():
        # "ADDRESS TYPE NAME", or "TYPE NAME" with blanks for the address;
        # a demangled name may hold blanks itself.
        entry = re.match(r"^(?:[0-9a-fA-F]+)?\s+(\S)\s+(.+)$", line)
        if not entry:
            continue
        kind, symbol = entry.groups()
        if kind == "U":
            undefined.add(symbol)
        elif kind in "TDBRGSC":
            defined.add(symbol)  # not inline code, templates (weak) or the file's own (lower case)
    return defined, undefined


def link_problems(objects, calls):
    """The rings and the upward uses among the objects; and how many symbols cross between objects."""
    definers = {}
    for source, (_lib, defined, _undefined) in objects.items():
        for symbol in defined:
            definers.setdefault(symbol, []).append(source)
    boundary = re.compile(r"^devices::(?:%s)\(" % "|".join(map(re.escape, calls))) if calls else None
    problems, object_edges, library_edges, crossings = [], {}, {}, 0
    for source, (lib, _defined, undefined) in sorted(objects.items()):
        for symbol in sorted(undefined):
            there = [d for d in definers.get(symbol, []) if d != source]
            if not there:
                continue  # the system's, or the compiler's
            crossings += 1
            for d in there:
                object_edges.setdefault(source, set()).add(d)
                if objects[d][0] != lib:
                    library_edges.setdefault(lib, set()).add(objects[d][0])
            if boundary and boundary.match(symbol) and all(layer(d) == "devices" for d in there):
                targets = ["devices/device.h"]  # a call of the boundary, whichever device answers it
            else:
                targets = there
            whys = [include_problem(source, t) for t in targets]
            if all(whys):
                where = targets[0] if targets[0].endswith(".h") else targets[0] + ".o"
                problems.append(f"{source}.o takes {symbol} from {where}: {whys[0]}")
    for what, graph in (("objects", object_edges), ("libraries", library_edges)):
        for ring in find_rings(graph):
            problems.append(f"the {what} use each other in a ring: {' -> '.join(ring)}")
    return problems, crossings


def find_rings(edges):
    """One ring through each group of nodes that reach each other, as lists of nodes."""
    rings, left = [], {n: set(e) for n, e in edges.items()}
    while True:
        ring = find_cycle(left)
        if not ring:
            return rings
        rings.append(ring)
        group = set(ring)
        # Everything that reaches the ring and is reached from it is the same group: drop it.
        for node in list(left):
            if node not in group and reaches(left, node, group) and any(reaches(left, g, {node}) for g in group):
                group.add(node)
        left = {n: e - group for n, e in left.items() if n not in group}


def reaches(edges, start, goals):
    seen, todo = set(), [start]
    while todo:
        node = todo.pop()
        for nxt in edges.get(node, ()):
            if nxt in goals:
                return True
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return False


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
    ("device.h with 9 calls", {"devices/device.h": "namespace device {\nstruct Event { int Kind(); };\n"
                               + "".join(f"int Call{i}(int a, void (*f)(int));\n" for i in range(9)) + "}\n"},
     "devices/device.h declares 9 calls, more than 8"),
]


def build_house(root, files):
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)


# The code's own rules, each broken in src/game of a scratch copy of the real
# tree: (what is wrong, what is added to game/board.cpp, the start of the line it gives).
PLANTED = [
    ("the game includes SDL", "#include <SDL.h>\n",
     "game/board.cpp includes <SDL.h>: SDL headers belong in src/devices/window only"),
    ("the game declares a device's C symbol", 'extern "C" int moz_web_key(int modifiers);\n',
     'game/board.cpp declares C symbols (extern "C")'),
    ("the game calls the window device itself",
     "namespace devices::window {\nvoid ToggleFullscreen();\n}\n"
     "void Toggle() { devices::window::ToggleFullscreen(); }\n",
     "game/board.cpp names devices/window's namespace"),
    ("the game asks for the platform", "#ifdef __EMSCRIPTEN__\nint web = 1;\n#endif\n",
     "game/board.cpp asks for the platform (__EMSCRIPTEN__)"),
]

# A build as nm reads it: {source: (library, defined, undefined)}, and the
# calls device.h declares.
GOOD_OBJECTS = {
    "base/keys.cpp": ("moz_base", {"base::MapText()"}, set()),
    "devices/window/device_window.cpp": ("moz_device_window", {"devices::OpenDisplay()", "devices::window::ToggleFullscreen()"},
                                         {"base::MapText()"}),
    "devices/script/device_script.cpp": ("moz_device_script", {"devices::OpenDisplay()"}, set()),
    "devices/web/device_web.cpp": ("moz_device_web", {"devices::OpenDisplay()", "moz_web_key"}, set()),
    "machine/graphics.cpp": ("moz_machine", {"machine::EnterGraphics()"}, {"devices::OpenDisplay()", "memset"}),
    "game/game_state.cpp": ("moz_game", {"game::Score", "game::ResetGameState()"}, set()),
    "game/board.cpp": ("moz_game", {"game::RemoveSquare()"}, {"machine::EnterGraphics()", "game::Score"}),
    "game/play.cpp": ("moz_game", {"game::PlayGame()", "game::ResetFallDelay()"}, {"game::RemoveSquare()", "game::Score"}),
    "shell/program.cpp": ("moz_shell", {"shell::RunMozaikon()"}, {"game::PlayGame()", "game::ResetGameState()"}),
    "shell/desktop/main.cpp": ("mozaikon", {"main"}, {"shell::RunMozaikon()", "devices::window::ToggleFullscreen()"}),
}
GOOD_CALLS = ["OpenDisplay"]


def taking(source, *symbols):
    lib, defined, undefined = GOOD_OBJECTS[source]
    return {source: (lib, defined, undefined | set(symbols))}


# (what is wrong, objects changed, the start of the line it gives)
BAD_LINKS = [
    ("two objects in a ring: the game's reset list in board.cpp", taking("game/board.cpp", "game::ResetFallDelay()"),
     "the objects use each other in a ring: game/board.cpp -> game/play.cpp -> game/board.cpp"),
    ("two libraries in a ring", taking("machine/graphics.cpp", "game::Score"),
     "the libraries use each other in a ring: moz_game -> moz_machine -> moz_game"),
    ("the machine takes a symbol of the game", taking("machine/graphics.cpp", "game::Score"),
     "machine/graphics.cpp.o takes game::Score from game/game_state.cpp.o: machine may include only base, devices"),
    ("the game calls the window device itself", taking("game/play.cpp", "devices::window::ToggleFullscreen()"),
     "game/play.cpp.o takes devices::window::ToggleFullscreen() from devices/window/device_window.cpp.o: "
     "only a device's own entry"),
    ("the game calls a device's C symbol", taking("game/play.cpp", "moz_web_key"),
     "game/play.cpp.o takes moz_web_key from devices/web/device_web.cpp.o: only a device's own entry"),
    ("one device calls another", taking("devices/script/device_script.cpp", "devices::window::ToggleFullscreen()"),
     "devices/script/device_script.cpp.o takes devices::window::ToggleFullscreen() from "
     "devices/window/device_window.cpp.o: a device file includes only its own folder"),
]


def self_test(src):
    failures, cases = 0, 0

    def expect(what, problems, expected):
        nonlocal failures, cases
        cases += 1
        if expected is None and problems:
            print(f"FAILED: {what} is refused: {problems}")
            failures += 1
        elif expected is not None and not any(p.startswith(expected) for p in problems):
            print(f"FAILED: {what}: expected a line starting {expected!r}, got {problems}")
            failures += 1

    with tempfile.TemporaryDirectory() as tmp:
        good = os.path.join(tmp, "good")
        build_house(good, GOOD)
        expect("the good house", check(good)[0], None)
        for i, (what, change, expected) in enumerate(BAD):
            root = os.path.join(tmp, f"bad{i}")
            build_house(root, {**GOOD, **change})
            expect(what, check(root)[0], expected)
        copy = os.path.join(tmp, "src")
        shutil.copytree(src, copy)
        expect("the scratch copy of src", check(copy)[0], None)
        board = os.path.join(copy, "game", "board.cpp")
        with open(board, encoding="utf-8") as f:
            original = f.read()
        for what, planted, expected in PLANTED:
            with open(board, "w", encoding="utf-8") as f:
                f.write(original + planted)
            expect(what, check(copy)[0], expected)
    nm = ("0000000000000030 T devices::window::PlaceCanvas(int, int)\n"
          "                 U machine::PlotLine(long, long, long, long)\n"
          "0000000000000000 W machine::Step::Step(int)\n"
          "0000000000000010 t (anonymous namespace)::Advance(int)\n"
          "0000000000000008 B game::Score\n")
    parsed = parse_nm(nm)
    want = ({"devices::window::PlaceCanvas(int, int)", "game::Score"}, {"machine::PlotLine(long, long, long, long)"})
    expect("nm's lines", [] if parsed == want else [f"read as {parsed}"], None)
    expect("the good build", link_problems(GOOD_OBJECTS, GOOD_CALLS)[0], None)
    for what, change, expected in BAD_LINKS:
        expect(what, link_problems({**GOOD_OBJECTS, **change}, GOOD_CALLS)[0], expected)
    print(f"{cases - failures} passed, {failures} failed")
    return 1 if failures else 0


def main(argv):
    args = argv[1:]
    build = None
    if args[:1] == ["--build"] and len(args) > 1:
        build, args = args[1], args[2:]
    default_src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
    if args[:1] == ["--self-test"]:
        return self_test(args[1] if len(args) > 1 else default_src)
    src = args[0] if args else default_src
    problems, summary = check(src, build)
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"the layers hold: {summary}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
