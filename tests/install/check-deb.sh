#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Checks the Debian package that deb-build.sh built (make package's, from
# debian/) as a fresh machine would meet it: its control fields, that every
# library the program links directly comes from a package it depends on,
# that apt can resolve those dependencies, that every file lies under /usr
# with the program in /usr/games, that it holds its copyright file and the
# changelog of this version, that the program is hardened (immediate
# binding, full RELRO, PIE, stack protector), and, unpacked into a throwaway
# root, that the game starts there, shows the build tree's title and quits
# with 0 (run-installed.sh).
#
#   check-deb.sh BUILD PACKAGES WORKDIR RUN_INSTALLED
#
# Exit code 0 when all pass, 1 on a failure, 77 (skipped) without the
# packaging tools or the package, or when the game cannot be started here.
# WORKDIR is removed at the end unless something failed.
set -u

build=$1
packages=$2
work=$3
run_installed=$4

. "$(dirname "$0")/deb-common.sh"
require_tools dpkg-deb dpkg readelf
set -- "$packages"/mozaikon_*.deb
[ -f "$1" ] || { echo "skipped: no package in $packages (install.deb_build)"; exit 77; }
start_work
deb=$1
echo "== $(basename "$deb")"
dpkg-deb -f "$deb"

# Control fields.
[ "$(dpkg-deb -f "$deb" Package)" = mozaikon ] || fail "the package is not called mozaikon"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package names no maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
# True when the Depends field names package $1 (with or without a version,
# alone or first of alternatives).
depends_on() {
  echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (|].*//' | grep -Fqx "$1"
}
# These it always needs; the rest follows from what the program links.
for pkg in libc6 libstdc++6 libsdl2-2.0-0; do
  depends_on "$pkg" || fail "Depends does not name $pkg: $depends"
done

# The package that ships a library file, by its path as the loader found it
# (with /lib and /usr/lib the same folder, either may be the one recorded).
owner_of() {
  for candidate in "$1" "/usr$1" "$(readlink -f "$1")"; do
    found=$(dpkg -S "$candidate" 2>/dev/null | sed -n '1s/:.*//p')
    [ -n "$found" ] && { echo "$found"; return; }
  done
}

# Every library the program needs directly belongs to a package it depends on.
dpkg-deb -x "$deb" "$work/root"
game="$work/root/usr/games/mozaikon"
if [ ! -x "$game" ]; then
  fail "the package holds no /usr/games/mozaikon"
else
  for lib in $(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$game" | awk -v lib="$lib" '$1 == lib && $3 ~ /^\// { print $3; exit }')
    if [ -z "$path" ]; then
      fail "$lib, which the program needs, is not on this machine"
      continue
    fi
    owner=$(owner_of "$path")
    if [ -z "$owner" ]; then
      fail "no package owns $path ($lib)"
    elif ! depends_on "$owner"; then
      fail "the program needs $lib from $owner, which Depends does not name"
    fi
  done
fi

# apt can install it with what it declares (a simulation: nothing changes).
if command -v apt-get >/dev/null 2>&1; then
  if ! apt-get install -s -q "$deb" >"$work/apt.log" 2>&1; then
    cat "$work/apt.log"
    fail "apt cannot resolve the package's dependencies"
  fi
fi

# Its files: the whole installed set, all of it under /usr.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$work/files"
outside=$(grep -v '^/usr\(/\|$\)' "$work/files")
[ -z "$outside" ] && [ -s "$work/files" ] || fail "files outside /usr: $outside"
for f in /usr/games/mozaikon /usr/games/mozaikon-replay /usr/share/applications/mozaikon.desktop \
    /usr/share/metainfo/io.github.darakelmon.mozaikon.metainfo.xml /usr/share/man/man6/mozaikon.6.gz \
    /usr/share/man/man6/mozaikon-replay.6.gz \
    /usr/share/icons/hicolor/48x48/apps/mozaikon.png /usr/share/icons/hicolor/256x256/apps/mozaikon.png \
    /usr/share/doc/mozaikon/copyright /usr/share/doc/mozaikon/changelog.gz \
    /usr/share/doc/mozaikon/changelog.Debian.gz /usr/share/lintian/overrides/mozaikon; do
  grep -qx "$f" "$work/files" || fail "the package does not hold $f"
done
for font in "$build"/fonts/*; do
  [ -f "$font" ] || continue
  grep -qx "/usr/share/games/mozaikon/fonts/$(basename "$font")" "$work/files" ||
    fail "the package does not hold the font $(basename "$font")"
done
if command -v file >/dev/null 2>&1 && [ -x "$game" ]; then
  file "$game" | grep -q 'not stripped' && fail "the packaged program is not stripped"
fi
in_bin=$(grep '^/usr/bin\(/\|$\)' "$work/files")
[ -z "$in_bin" ] || fail "a game belongs in /usr/games, not: $in_bin"

# Hardened as Debian builds: BIND_NOW with RELRO, a PIE, the stack protector.
for program in "$game" "$work/root/usr/games/mozaikon-replay"; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  readelf -W -d "$program" >"$work/dynamic"
  readelf -W -l "$program" >"$work/segments"
  readelf -W --dyn-syms "$program" >"$work/symbols"
  grep -q '(FLAGS).*BIND_NOW' "$work/dynamic" || fail "$name is not linked with -z now (BIND_NOW)"
  grep -q 'GNU_RELRO' "$work/segments" || fail "$name has no RELRO segment"
  grep -q '(FLAGS_1).*PIE' "$work/dynamic" || fail "$name is not a PIE"
  grep -q ' __stack_chk_fail' "$work/symbols" || fail "$name is built without the stack protector"
  grep -q ' __[a-z]*_chk@' "$work/symbols" || fail "$name calls no fortified C library function"
done

# The copyright file in Debian's machine-readable format, with the project's
# licence and the two fonts' origins; the changelog of this very version.
copyright="$work/root/usr/share/doc/mozaikon/copyright"
if [ -f "$copyright" ]; then
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  for field in 'License: Expat' 'License: hershey-license' 'License: public-domain'; do
    grep -q "^$field" "$copyright" || fail "the copyright file has no '$field' stanza"
  done
fi
changelog="$work/root/usr/share/doc/mozaikon/changelog.Debian.gz"
if [ -f "$changelog" ]; then
  version=$(dpkg-deb -f "$deb" Version)
  first=$(gzip -dc "$changelog" | head -n 1)
  case "$first" in
    "mozaikon ($version) "*) ;;
    *) fail "the Debian changelog starts with '$first', not the entry of $version" ;;
  esac
fi
upstream="$work/root/usr/share/doc/mozaikon/changelog.gz"
if [ -f "$upstream" ]; then
  gzip -dc "$upstream" | grep -q "^## ${version%-*} (" ||
    fail "the upstream changelog (CHANGELOG.md) has no entry of ${version%-*}"
fi
licences=$(grep '^/usr/share/doc/mozaikon/LICENSE' "$work/files")
[ -z "$licences" ] || fail "licence texts beside the copyright file: $licences"

# Started from the throwaway root, as the package installs it.
if [ -x "$game" ]; then
  sh "$run_installed" "$work/run" "$build/mozaikon" "$game"
  rc=$?
  if [ "$rc" -eq 77 ] && [ "$status" -eq 0 ]; then
    echo "the package checks passed; the game was not started"
    exit 77
  fi
  [ "$rc" -eq 0 ] || status=1
fi

[ "$status" -eq 0 ] && echo "the package is complete, declares what it needs and runs from its root"
exit "$status"
