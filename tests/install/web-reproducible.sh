#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# The browser edition is the same bytes from any folder: the source copied
# into two folders of different depths, each built with emscripten into a
# build folder of its own, gives two pages whose files are the same byte for
# byte, and none of them names a folder of the build.
#
#   web-reproducible.sh SOURCE FONT_DIR WORKDIR
#
# FONT_DIR holds the host build's stroke fonts. Exit code 0 when the pages
# are the same, 1 when not, 77 (skipped) without emscripten or the fonts.
# WORKDIR is removed at the end unless something failed.
set -u

source=$1
fonts=$2
work=$3
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

if ! command -v emcc >/dev/null 2>&1 || [ ! -f "$toolchain" ]; then
  echo "skipped: emscripten is not installed"
  exit 77
fi
if [ ! -f "$fonts/TRIP.CHR" ]; then
  echo "skipped: no stroke fonts in $fonts (build the release preset first)"
  exit 77
fi
. "$(dirname "$0")/deb-common.sh"
start_work

# Builds a copy of the source in $1 into $1/build, the page into $1/page.
page() {
  mkdir -p "$1/src"
  (cd "$source" && tar -c --exclude=./.git --exclude=./build --exclude='./build-*' .) |
    tar -x -C "$1/src"
  if ! { cmake -S "$1/src" -B "$1/build" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX=/usr -DMOZ_WEB_FONT_DIR="$fonts" -DMOZ_WEB_PAGE_DIR="$1/page" &&
         cmake --build "$1/build" -j 4; } >"$1.log" 2>&1; then
    tail -n 40 "$1.log"
    fail "the page in $1 could not be built"
    exit 1
  fi
}
page "$work/a"
page "$work/deeper/folder/b"

count=0
for file in "$work/a/page"/*; do
  name=$(basename "$file")
  count=$((count + 1))
  cmp "$file" "$work/deeper/folder/b/page/$name" || fail "$name differs between the two builds"
  grep -lF "$work" "$file" >/dev/null && fail "$name names the build's folder $work"
done
[ "$(ls "$work/deeper/folder/b/page" | wc -l)" -eq "$count" ] || fail "the two pages hold different files"
[ "$status" -eq 0 ] && echo "two builds of the page in different folders are the same: $count files"
exit "$status"
