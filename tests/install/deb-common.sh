# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Sourced by the package tests (check-deb.sh, deb-release.sh), with $work
# set ($build too for require_tools): the skip rules, a fresh work folder
# kept after a failure, and `fail`, which notes a failure and goes on.

# Skips the test (exit 77) when one of the tools is missing or the game is
# not built in $build.
require_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  if [ ! -x "$build/mozaikon" ]; then
    echo "skipped: the game is not built"
    exit 77
  fi
}

# A fresh $work, removed at the end when all passed and kept after a
# failure, for its pictures and logs.
start_work() {
  rm -rf "$work"
  mkdir -p "$work"
  status=0
  trap finish EXIT
  trap 'status=1; exit 1' INT TERM HUP PIPE
}
finish() {
  if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "kept $work for a look"; fi
}
fail() {
  echo "FAIL: $*"
  status=1
}
