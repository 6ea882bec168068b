#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# make dist's tarball is the same bytes from any clone: two clones of the
# commit, one of them with git's tar.umask set otherwise, give the same
# mozaikon-VERSION.tar.gz, with every path under mozaikon-VERSION/ and no
# Debian packaging but its copyright file, and the .orig copy beside it.
#
#   dist.sh SOURCE WORKDIR
#
# Exit code 0 when all pass, 1 on a failure, 77 (skipped) outside a git
# checkout. WORKDIR is removed at the end unless something failed.
set -u
source=$1
work=$2
commit=$(git -C "$source" rev-parse -q --verify HEAD 2>/dev/null) || {
  echo "skipped: $source is not a git checkout"
  exit 77
}
. "$(dirname "$0")/deb-common.sh"
start_work

for clone in a deeper/b; do
  git clone -q --no-checkout "$source" "$work/$clone" && git -C "$work/$clone" checkout -q "$commit" ||
    { fail "cannot clone $source"; exit 1; }
done
git -C "$work/deeper/b" config tar.umask 0077
for clone in a deeper/b; do
  sh "$work/$clone/scripts/make-dist" "$work/$clone/out" >"$work/dist.log" 2>&1 ||
    { cat "$work/dist.log"; fail "make-dist failed in $clone"; exit 1; }
done
set -- "$work/a/out"/mozaikon-*.tar.gz
tarball=$1
name=$(basename "$tarball" .tar.gz)
version=${name#mozaikon-}
cmp "$tarball" "$work/deeper/b/out/$name.tar.gz" || fail "the two clones give different tarballs"
cmp "$tarball" "$work/a/out/mozaikon_$version.orig.tar.gz" || fail "the .orig copy differs"

tar -tzvf "$tarball" >"$work/listing"
outside=$(awk '{ print $6 }' "$work/listing" | grep -v "^$name/")
[ -z "$outside" ] || fail "paths outside $name/: $outside"
awk '{ print $6 }' "$work/listing" | grep -qx "$name/CMakeLists.txt" || fail "no $name/CMakeLists.txt"
packaging=$(awk '{ print $6 }' "$work/listing" | grep "^$name/debian/." | grep -vx "$name/debian/copyright")
[ -z "$packaging" ] || fail "the tarball holds Debian packaging: $packaging"
wide=$(awk '$1 !~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x|lrwxrwxrwx)$/' "$work/listing")
[ -z "$wide" ] || fail "modes other than 0644, 0755 or a link: $wide"
[ "$status" -eq 0 ] && echo "$name.tar.gz: the same from two clones, $(wc -c <"$tarball") bytes"
exit "$status"
