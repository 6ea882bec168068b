#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""Writes the browser edition's notices: for each part compiled into the
page, the stanzas of a machine-readable Debian copyright file that cover
it, and the licence texts they name, as that file gives them.

  notices.py OUT PART...

Each PART is TITLE=COPYRIGHT_FILE:PATTERN[,PATTERN...]: the stanzas of
COPYRIGHT_FILE whose Files field holds one of the PATTERNs (or, for a
PATTERN that ends in "/**", a path under that folder) are taken, with the
licence paragraphs they name.
"""
import re
import sys


def paragraphs(path):
    """The file's paragraphs, each as a list of its lines."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return [p.splitlines() for p in re.split(r"\n\s*\n", text.strip()) if p.strip()]


def field(paragraph, name):
    """The value of a field: its first line and its continuation lines."""
    for i, line in enumerate(paragraph):
        if line.lower().startswith(name.lower() + ":"):
            lines = [line.split(":", 1)[1].strip()]
            for more in paragraph[i + 1:]:
                if not more.startswith((" ", "\t")):
                    break
                lines.append(more.strip())
            return lines
    return None


def covers(files, patterns):
    for f in files:
        for p in patterns:
            if f == p or (p.endswith("/**") and f.startswith(p[:-2])):
                return True
    return False


def licence_names(expression):
    """The licences a License field's first line names."""
    names = re.split(r"\s+(?:or|and)\s+", expression.strip())
    return [re.sub(r"\s+with\s+.*\s+exception$", "", n).strip(" ()") for n in names if n]


def part(title, path, patterns):
    stanzas = paragraphs(path)
    standalone = {field(p, "License")[0].strip(): p for p in stanzas
                  if field(p, "License") and not field(p, "Files")}
    chosen = [p for p in stanzas if field(p, "Files") and
              covers(" ".join(field(p, "Files")).split(), patterns)]
    if not chosen:
        raise SystemExit(f"notices.py: no stanza of {path} covers {', '.join(patterns)}")
    names = []
    for p in chosen:
        licence = field(p, "License")
        if len(licence) > 1 and licence[1]:
            continue  # the stanza carries its own text
        for name in licence_names(licence[0]):
            if name not in names:
                names.append(name)
    out = [f"== {title}", f"   (from {path})", ""]
    for p in chosen + [standalone[n] for n in names if n in standalone]:
        out += p + [""]
    missing = [n for n in names if n not in standalone]
    if missing:
        raise SystemExit(f"notices.py: {path} gives no text for {', '.join(missing)}")
    return out


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = ["What the page is compiled from, and under which licences. Each part",
           "quotes the machine-readable copyright file of the Debian package it",
           "comes from: the stanzas that cover it and the licence texts they name.",
           ""]
    for item in argv[1:]:
        title, rest = item.split("=", 1)
        path, patterns = rest.rsplit(":", 1)
        out += part(title, path, patterns.split(","))
    with open(argv[0], "w", encoding="utf-8") as f:
        f.write("\n".join(out).rstrip("\n") + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
