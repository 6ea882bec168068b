#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# The Debian packages that deb-build.sh built into PACKAGES, as a packager
# looks at them:
#
#   deb-release.sh lintian PACKAGES WORKDIR
#       lintian (--pedantic) finds no error or warning in the source package
#       or the .deb; what else it says is shown.
#   deb-release.sh reproducible PACKAGES WORKDIR
#       the source package, unpacked in another folder and built there
#       (dpkg-buildpackage -b, under umask 077), gives the same .deb byte for
#       byte: make package's .deb is the source package's.
#
# Exit code 0 when all pass, 1 on a failure, 77 (skipped) without the
# tools or the packages. WORKDIR is removed at the end unless something failed.
set -u

mode=$1
packages=$2
work=$3

. "$(dirname "$0")/deb-common.sh"
case "$mode" in
  lintian) need="lintian" ;;
  reproducible) need="dpkg-source dpkg-buildpackage cmp" ;;
  *) echo "usage: $0 lintian|reproducible PACKAGES WORKDIR" >&2; exit 2 ;;
esac
for tool in $need; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
set -- "$packages"/mozaikon_*.dsc
dsc=$1
set -- "$packages"/mozaikon_*.deb
deb=$1
[ -f "$dsc" ] && [ -f "$deb" ] || { echo "skipped: no packages in $packages (install.deb_build)"; exit 77; }
start_work

if [ "$mode" = lintian ]; then
  echo "== lintian $(lintian --version | sed 's/^[^0-9]*//') on $(basename "$dsc") and $(basename "$deb")"
  lintian --pedantic --display-info --fail-on error,warning "$dsc" "$deb" >"$work/lintian.log" 2>&1
  rc=$?
  grep -v '^running with root privileges' "$work/lintian.log"
  [ "$rc" -eq 0 ] && echo "lintian: no error, no warning" || fail "lintian found errors or warnings (exit code $rc)"
  exit "$status"
fi

mkdir -p "$work/deeper/than/before"
(cd "$work/deeper/than/before" && dpkg-source -x "$dsc" src) >"$work/source.log" 2>&1 ||
  { cat "$work/source.log"; fail "dpkg-source cannot unpack $(basename "$dsc")"; exit 1; }
(umask 077 && cd "$work/deeper/than/before/src" &&
  DEB_BUILD_OPTIONS="nocheck parallel=${MOZ_DEB_JOBS:-4}" dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log"; fail "the source package does not build"; exit 1; }
again=$work/deeper/than/before/$(basename "$deb")
if cmp "$deb" "$again"; then
  echo "$(basename "$deb"): the same $(wc -c <"$deb") bytes from the source package, in another folder, under umask 077"
else
  fail "the .deb built from the source package differs from make package's"
  for f in "$deb" "$again"; do
    echo "-- $f"
    dpkg-deb --fsys-tarfile "$f" | tar -tvf - --full-time --utc
  done
fi
exit "$status"
