#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# The Debian package as a packager looks at it, built from the build tree
# into a folder of its own:
#
#   deb-release.sh lintian BUILD SOURCE WORKDIR
#       lintian (Debian's package checker) finds no error, warning, note or
#       pedantic remark beyond the package's own overrides, which are shown.
#   deb-release.sh reproducible BUILD SOURCE WORKDIR
#       packages built a second apart, under the umasks 022, 002 and 077,
#       are the same byte for byte, and with SOURCE_DATE_EPOCH unset every file in
#       them is dated the source's last commit.
#
# Exit code 0 when all pass, 1 on a failure, 77 (skipped) without the tools
# or the built game. WORKDIR is removed at the end unless something failed.
set -u

mode=$1
build=$2
source=$3
work=$4

tools="cpack dpkg-deb"
case "$mode" in
  lintian) tools="$tools lintian" ;;
  reproducible) tools="$tools cmp tar" ;;
  *) echo "usage: $0 lintian|reproducible BUILD SOURCE WORKDIR" >&2; exit 2 ;;
esac
. "$(dirname "$0")/deb-common.sh"
require_tools $tools
start_work

# Builds the package into $work/$1 and sets $deb to it.
package() {
  if ! (cd "$build" && cpack -G DEB -B "$work/$1" --config "$build/CPackConfig.cmake") \
      >"$work/$1.log" 2>&1; then
    cat "$work/$1.log"
    fail "cpack could not build the package"
    exit 1
  fi
  set -- "$work/$1"/*.deb
  if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
    fail "expected one .deb, found: $*"
    exit 1
  fi
  deb=$1
}

if [ "$mode" = lintian ]; then
  package pkg
  echo "== lintian $(lintian --version | sed 's/^[^0-9]*//') on $(basename "$deb")"
  # Root gets a note on standard error that it is not recommended; that is
  # all. Overrides that are shown count against --fail-on, so the verdict
  # comes from a run that does not show them.
  lintian --fail-on error,warning,info,pedantic --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1
  rc=$?
  lintian --display-info --pedantic --show-overrides "$deb" 2>&1 | grep -v '^running with root privileges'
  if [ "$rc" -ne 0 ]; then
    grep -v '^running with root privileges' "$work/lintian.log"
    fail "lintian found errors, warnings or notes (exit code $rc)"
  else
    echo "lintian: no errors, no warnings, no notes"
  fi
  exit "$status"
fi

# Reproducible: the times come from the last commit, not from the build.
unset SOURCE_DATE_EPOCH
(umask 022 && package one) || { status=1; exit 1; }
first=$work/one/$(basename "$(ls "$work"/one/*.deb)")
# The same bytes a second later, and under umasks that take the group's and
# everybody's rights away (077: folders would be 0700).
for mask in 002 077; do
  sleep 1.1
  (umask "$mask" && package "umask-$mask") || { status=1; exit 1; }
  second=$work/umask-$mask/$(basename "$first")
  if cmp "$first" "$second"; then
    echo "the package built under umask $mask is the same, $(wc -c <"$first") bytes"
  else
    fail "the package built under umask $mask differs from the one under 022"
    for f in "$first" "$second"; do
      echo "-- $f"
      dpkg-deb --fsys-tarfile "$f" | tar -tvf - --full-time --utc
    done
  fi
done

commit_time=$(git -C "$source" log -1 --format=%ct 2>/dev/null)
case "$commit_time" in
  ''|*[!0-9]*)
    echo "not a git checkout: the files' dates are not checked" ;;
  *)
    stamp=$(date -u -d "@$commit_time" '+%Y-%m-%d %H:%M:%S')
    dpkg-deb --fsys-tarfile "$first" | tar -tvf - --full-time --utc >"$work/listing"
    others=$(grep -vF " $stamp " "$work/listing")
    if [ -n "$others" ]; then
      fail "files not dated the last commit ($stamp):"
      echo "$others"
    else
      echo "every file is dated the last commit, $stamp UTC"
    fi ;;
esac
exit "$status"
