#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# make-screens twice gives the same files (pictures and the animated one),
# byte for byte.
#   screens-deterministic.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -eu
src=$1 build=$2 work=$3
rm -rf "$work"
"$src/scripts/make-screens" "$build" "$work/a" >/dev/null
"$src/scripts/make-screens" "$build" "$work/b" >/dev/null
for f in "$work"/a/*; do
  if ! cmp -s "$f" "$work/b/${f##*/}"; then
    echo "two runs of make-screens gave different ${f##*/}" >&2
    exit 1
  fi
done
[ -f "$work/a/game.gif" ] || { echo "make-screens wrote no game.gif" >&2; exit 1; }
echo "make-screens: the same $(ls "$work"/a | wc -l) files twice"
