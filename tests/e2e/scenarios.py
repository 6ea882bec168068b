# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

"""The key scripts of the end-to-end runs, shared by the window's
(run_e2e.py) and the web page's (tests/devices/web/run_web.py): the keys typed, the
pictures expected at marks, and the script that makes the replay tool draw
those pictures for the same keys.
"""

# A scenario is a list of steps, each (KIND, NAME) or (KIND, NAME, WHEN):
#   ("mark", NAME)  wait until the window shows the replay's picture NAME,
#                   then capture it with import and compare it
#   ("key", NAME)   type a key
#   ("soon", NAME)  type a key as soon as the window has changed from the
#                   last picture (the replay types it 1 ms after the key before)
#   ("resize", "WxH")  resize the window; the picture scales by a whole
#                   factor and is centred, and the captures follow it
#   ("see", NAME, WHEN)  wait until the window shows the replay's picture of
#                   the screen at WHEN ("+MS": after the previous key), read
#                   quickly so that the next key can follow at once
# WHEN on a key is its replay time ("+MS").
SCREENS = [
    ("mark", "title"), ("key", "Enter"),
    ("mark", "menu"), ("key", "Down"),
    ("mark", "menu-down"),
    # Twice the size, letterboxed by 20 rows above and below, and back.
    ("resize", "1280x1000"), ("mark", "menu-down-large"), ("key", "Enter"),
    ("mark", "help"), ("key", "Escape"),
    ("mark", "menu-after-help"), ("resize", "640x480"),
    ("key", "Down"), ("key", "Down"), ("key", "Enter"),
    ("mark", "credits"), ("key", "Space"),
    ("mark", "menu-after-credits"), ("key", "Enter"),
    # "1. Very Slow" at once, and "q" during the first fall step's wait.
    ("mark", "speed"), ("key", "Enter"), ("soon", "q"),
    ("mark", "score"), ("key", "Enter"),
    ("mark", "menu-after-game"), ("key", "Down"), ("key", "Down"), ("key", "Down"),
    ("key", "Enter"),
]

# A game with a turn, in a fresh program so that its replay times count
# from the game's start: one space during the first wait turns the first
# piece once (a space that arrived twice would turn it twice); the piece is
# shown turned in row 2 from 500 ms to 900 ms, and a "q" then ends the game
# with the piece in row 3.
TURN = [
    ("mark", "title"), ("key", "Enter"),
    ("mark", "menu"), ("key", "Enter"),
    ("mark", "speed"), ("key", "Enter"), ("soon", "Space"),
    ("see", "turned", "+699"), ("key", "q", "+599"),
    ("mark", "score-turned"), ("key", "Enter"),
    ("mark", "menu-after-game"), ("key", "Down"), ("key", "Down"), ("key", "Down"),
    ("key", "Enter"),
]


def replay_script(steps):
    """The replay tool's key script for a scenario's steps."""
    lines = []
    for kind, name, *when in steps:
        if kind == "mark":
            lines.append(f"mark {name}")
        elif kind == "see":
            lines.append(f"mark {name} {when[0]}")
        elif kind == "soon":
            lines.append(f"{name} +1")
        elif kind == "resize":
            continue
        else:
            lines.append(" ".join([name] + when))
    return "\n".join(lines) + "\n"
