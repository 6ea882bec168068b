#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""Builds src/machine/fonts/font8x8.inc, the built-in 8 x 8 bitmap font.

Run once by hand; the result is committed, and the build does not run this.
The glyphs come from the 8-pixel VGA console font Uni2-VGA8.psf.gz of
Debian's console-setup-linux package, picked for each of the 256 code page
437 characters through the font's Unicode table. That font lacks five of
them, shows most Greek letters with other glyphs, and draws the double-line
box pieces with single lines; those are drawn below.

usage: make_font8x8.py [PSF.gz] > src/machine/fonts/font8x8.inc
"""
import gzip
import sys

SOURCE = "/usr/share/consolefonts/Uni2-VGA8.psf.gz"

# Code page 437: the pictures of the control codes.
LOW = ("\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")
# The upper half is the codec's.

# Characters the console font lacks, or shows with the wrong picture (its
# Greek letters are other glyphs under their names), drawn by hand.
DRAWN = {
    "₧": ["###.....", "#..#....", "#..#.#..", "###.###.", "#....#..",
          "#....#.#", "#.....#.", "........"],
    "⌐": ["........", "........", "........", "#######.", "##......",
          "##......", "........", "........"],
    "∞": ["........", "........", ".##.##..", "#..#..#.", "#..#..#.",
          ".##.##..", "........", "........"],
    "∩": ["........", "..###...", ".##.##..", "##...##.", "##...##.",
          "##...##.", "##...##.", "........"],
    "≡": ["........", "#######.", "........", "#######.", "........",
          "#######.", "........", "........"],
    "α": ["........", "........", ".###.##.", "##.###..", "##..#...",
          "##.###..", ".###.##.", "........"],
    "Γ": ["#######.", "##...##.", "##......", "##......", "##......",
          "##......", "##......", "........"],
    "π": ["........", "#######.", ".##.##..", ".##.##..", ".##.##..",
          ".##.##..", ".##.##..", "........"],
    "Σ": ["#######.", "##...##.", ".##.....", "..##....", ".##.....",
          "##...##.", "#######.", "........"],
    "σ": ["........", "........", ".######.", "##.##...", "##.##...",
          "##.##...", ".###....", "........"],
    "τ": ["........", ".###.##.", "##.###..", "...##...", "...##...",
          "...##...", "...###..", "........"],
    "Φ": ["######..", "..##....", ".####...", "##..##..", "##..##..",
          ".####...", "..##....", "######.."],
    "Θ": ["..###...", ".##.##..", "##...##.", "#######.", "##...##.",
          ".##.##..", "..###...", "........"],
    "Ω": ["..###...", ".##.##..", "##...##.", "##...##.", ".##.##..",
          ".##.##..", "###.###.", "........"],
    "δ": ["..####..", ".##.....", "..##....", ".#####..", "##..##..",
          "##..##..", ".####...", "........"],
    "φ": ["......##", ".....##.", ".######.", "##.##.##", "##.##.##",
          ".######.", ".##.....", "##......"],
    "ε": ["..####..", ".##.....", "##......", "######..", "##......",
          ".##.....", "..####..", "........"],
}

# The console font draws every double-line box piece with single lines;
# these are drawn by rule instead. Arms (up, down, left, right): 0 none,
# 1 single, 2 double.
BOX = {
    "╡": (1, 1, 2, 0), "╢": (2, 2, 1, 0), "╖": (0, 2, 1, 0), "╕": (0, 1, 2, 0),
    "╣": (2, 2, 2, 0), "║": (2, 2, 0, 0), "╗": (0, 2, 2, 0), "╝": (2, 0, 2, 0),
    "╜": (2, 0, 1, 0), "╛": (1, 0, 2, 0), "╞": (1, 1, 0, 2), "╟": (2, 2, 0, 1),
    "╚": (2, 0, 0, 2), "╔": (0, 2, 0, 2), "╩": (2, 0, 2, 2), "╦": (0, 2, 2, 2),
    "╠": (2, 2, 0, 2), "═": (0, 0, 2, 2), "╬": (2, 2, 2, 2), "╧": (1, 0, 2, 2),
    "╨": (2, 0, 1, 1), "╤": (0, 1, 2, 2), "╥": (0, 2, 1, 1), "╙": (2, 0, 0, 1),
    "╘": (1, 0, 0, 2), "╒": (0, 1, 0, 2), "╓": (0, 2, 0, 1), "╫": (2, 2, 1, 1),
    "╪": (1, 1, 2, 2),
}


def box_glyph(up, down, left, right):
    """A box piece on the console font's grid: a single line is columns 3-4
    or row 4; a double line is columns 2-3 and 5-6, or rows 3 and 5."""
    ink = set()
    # Double arms: the outline of the channel that runs along their middle.
    channel = set()
    if up == 2: channel |= {(4, y) for y in range(0, 5)}
    if down == 2: channel |= {(4, y) for y in range(4, 8)}
    if left == 2: channel |= {(x, 4) for x in range(0, 5)}
    if right == 2: channel |= {(x, 4) for x in range(4, 8)}
    vsingle, hsingle = 1 in (up, down), 1 in (left, right)
    for y in range(8):
        for x in range(8):
            if (x, y) in channel:
                continue
            if any(abs(cx - x) <= 2 and abs(cy - y) <= 1 for cx, cy in channel):
                # Beside single lines, a double arm keeps to its own side.
                if vsingle and not (left == 2 and x <= 4 or right == 2 and x >= 3):
                    continue
                if hsingle and not (up == 2 and y <= 4 or down == 2 and y >= 4):
                    continue
                ink.add((x, y))
    vdouble = 2 in (up, down)
    hdouble = 2 in (left, right)
    both_v = up == 2 and down == 2
    both_h = left == 2 and right == 2
    if left == 1:
        end = (3 if both_v else 6) if vdouble else 4
        ink |= {(x, 4) for x in range(0, end + 1)}
    if right == 1:
        start = (5 if both_v else 2) if vdouble else 3
        ink |= {(x, 4) for x in range(start, 8)}
    if up == 1:
        end = (3 if both_h else 5) if hdouble else 4
        ink |= {(x, y) for y in range(0, end + 1) for x in (3, 4)}
    if down == 1:
        start = (5 if both_h else 3) if hdouble else 4
        ink |= {(x, y) for y in range(start, 8) for x in (3, 4)}
    return bytes(sum(0x80 >> x for x in range(8) if (x, y) in ink) for y in range(8))


# The console font draws these two pointers under their other names.
SAME = {"►": "▶", "◄": "◀"}


def cp437(code):
    if code < 32:
        return LOW[code]
    if code == 127:
        return "⌂"
    if code < 128:
        return chr(code)
    return bytes([code]).decode("cp437")


def read_psf(path):
    data = gzip.open(path).read()
    if data[:2] != b"\x36\x04":
        sys.exit("not a PSF1 font: " + path)
    mode, height = data[2], data[3]
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
    table = {}
    if mode & 2:  # Unicode table: per glyph, code points up to 0xFFFF
        pos, glyph = 4 + count * height, 0
        seq = False
        while glyph < count and pos + 1 < len(data):
            u = data[pos] | data[pos + 1] << 8
            pos += 2
            if u == 0xFFFF:
                glyph, seq = glyph + 1, False
            elif u == 0xFFFE:
                seq = True
            elif not seq:
                table.setdefault(chr(u), glyphs[glyph])
    return height, table


def main():
    height, table = read_psf(sys.argv[1] if len(sys.argv) > 1 else SOURCE)
    if height != 8:
        sys.exit("expected an 8-pixel font")
    out = []
    for code in range(256):
        ch = cp437(code)
        if ch in DRAWN:
            rows = bytes(int(r.replace("#", "1").replace(".", "0"), 2) for r in DRAWN[ch])
        elif ch in BOX:
            rows = box_glyph(*BOX[ch])
        elif code in (0, 32, 255):
            rows = bytes(8)
        elif SAME.get(ch, ch) in table:
            rows = table[SAME.get(ch, ch)]
        else:
            sys.exit("no glyph for code %d (U+%04X)" % (code, ord(ch)))
        out.append(rows)
    print("// The built-in 8 x 8 font: 256 code page 437 glyphs, 8 rows each, the")
    print("// top row first and the leftmost pixel in the high bit. Converted by")
    print("// tools/fonts/make_font8x8.py from Uni2-VGA8.psf.gz (Debian package")
    drawn = [c for c in range(256) if cp437(c) in DRAWN or cp437(c) in BOX]
    print("// console-setup-linux). Drawn here instead, because that font lacks")
    print("// them or draws them otherwise: codes %s." % ", ".join(map(str, drawn)))
    for code, rows in enumerate(out):
        hexes = ", ".join("0x%02X" % b for b in rows)
        print("    %s,  // %3d" % (hexes, code))


if __name__ == "__main__":
    main()
