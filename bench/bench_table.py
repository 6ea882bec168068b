# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""What the benchmark drivers share: a percentile of measured values, and
the figures printed as one Markdown table."""


def percentile(values, q):
    """The value at fraction `q` (0..1) of the sorted values, nearest rank."""
    v = sorted(values)
    return v[min(len(v) - 1, round(q * (len(v) - 1)))]


def print_table(heads, rows):
    """Prints the rows under their heads, each column as wide as its widest cell."""
    widths = [max(len(str(r[i])) for r in list(rows) + [heads]) for i in range(len(heads))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(heads))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))
