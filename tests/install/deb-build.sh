#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# Builds the Debian packages as make package does (scripts/make-package,
# from debian/), without the unit tests (the suite runs them) and without
# lintian (install.deb_lintian), into OUT for the package tests.
#   deb-build.sh SOURCE OUT
# Exit code 77 (skipped) without the packaging tools or outside a git checkout.
set -u
source=$1
out=$2
for tool in dpkg-buildpackage dpkg-source dh git; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
git -C "$source" rev-parse -q --verify HEAD >/dev/null 2>&1 || { echo "skipped: $source is not a git checkout"; exit 77; }
NO_LINTIAN=1 DEB_BUILD_OPTIONS="nocheck parallel=${MOZ_DEB_JOBS:-4}" sh "$source/scripts/make-package" "$out"
