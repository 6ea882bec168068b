#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Starts each game program in turn under a private Xvfb, waits for its title
# screen, captures it, then presses a key and "4. Quit" (Down three times and
# Enter) and expects the program to end with exit code 0. Every title must equal
# the first program's, the build tree's own game with its fonts beside it,
# so an installed copy that misses its fonts shows up as a different picture.
#
#   run-installed.sh WORKDIR REFERENCE GAME...
#
# Exit code 0 when all pass, 1 on a failure, 77 (skipped) when the X tools
# are missing or the reference game cannot open a window here at all.
# Every process it starts is ended by its own id, whatever happens.
set -u

work=$1
shift
reference=$1

for tool in Xvfb xdotool import cmp; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$game_pid" ] && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  game_pid=""
  xvfb_pid=""
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE

# Polls `$@` every 0.1 s until it succeeds or `seconds` pass.
within() {
  deadline=$(($(date +%s) + $1))
  shift
  while :; do
    "$@" && return 0
    [ "$(date +%s)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}
running() { kill -0 "$game_pid" 2>/dev/null; }
ended() { ! running; }
display_known() { [ -s "$work/display" ]; }
window_found() {
  window=$(xdotool search --pid "$game_pid" 2>/dev/null | head -n 1)
  [ -n "$window" ]
}

# -noreset: the server stays up between the programs, one after the other.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! within 20 display_known; then
  echo "FAIL: Xvfb did not start"
  cat "$work/xvfb.log"
  exit 1
fi
DISPLAY=:$(cat "$work/display")
export DISPLAY
# The game remembers its window there: not in the tester's own folder.
XDG_CONFIG_HOME="$work/config"
export XDG_CONFIG_HOME

# Captures the window's pixels as raw RGB (no time stamps) into $1.
capture() { import -window "$window" -depth 8 "rgb:$1" 2>/dev/null; }

# Waits until the picture stays the same for a second: the title is drawn.
title_settled() {
  capture "$shot.a" || return 1
  sleep 1
  capture "$shot.b" || return 1
  cmp -s "$shot.a" "$shot.b"
}

status=0
n=0
for game in "$@"; do
  n=$((n + 1))
  shot="$work/title-$n"
  echo "== $game"
  if [ ! -x "$game" ]; then
    echo "FAIL: no program at $game"
    status=1
    continue
  fi
  "$game" >"$work/out-$n" 2>"$work/err-$n" &
  game_pid=$!
  if ! within 20 window_found; then
    if ended; then
      wait "$game_pid"
      rc=$?
      game_pid=""
      echo "ended with $rc before opening a window:"
      cat "$work/err-$n"
      if [ "$n" -eq 1 ]; then
        echo "skipped: the game cannot open a window on this display"
        exit 77
      fi
    else
      echo "FAIL: no window after 20 s"
    fi
    status=1
  else
    if ! within 20 title_settled; then
      echo "FAIL: the title did not settle"
      status=1
    fi
    mv "$shot.b" "$shot.rgb" 2>/dev/null
    rm -f "$shot.a"
    if [ "$n" -gt 1 ] && ! cmp -s "$work/title-1.rgb" "$shot.rgb"; then
      geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
      for i in 1 "$n"; do
        convert -size "$geometry" -depth 8 "rgb:$work/title-$i.rgb" "$work/title-$i.png" 2>/dev/null
      done
      echo "FAIL: its title differs from the build tree's (see $work/title-1.png and $shot.png)"
      status=1
    fi
    # Any key leaves the title; Down three times and Enter choose "4. Quit".
    # The keys go to the focused window as real key presses, each one
    # released again even when the window closes under it; a key left
    # held would repeat into the next program.
    timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1
    xdotool key space
    sleep 0.3
    xdotool key --delay 100 Down Down Down Return
    if within 20 ended; then
      wait "$game_pid"
      rc=$?
      game_pid=""
      if [ "$rc" -ne 0 ]; then
        echo "FAIL: exit code $rc after 4. Quit"
        status=1
      fi
    else
      echo "FAIL: still running 20 s after 4. Quit"
      status=1
    fi
  fi
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=""
  fi
  [ -s "$work/err-$n" ] && { echo "its standard error:"; cat "$work/err-$n"; }
done

[ "$status" -eq 0 ] && echo "all started, showed the same title and quit with 0"
exit "$status"
