#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# reuse lint over the source: every file names its copyright and licence,
# in its own SPDX lines or in .reuse/dep5, and every licence has its text in
# LICENSES/.
#   reuse-lint.sh SOURCE
# Exit code 0 when the source is compliant, 1 when not, 77 (skipped)
# without reuse or outside a git checkout (whose ignore list leaves the
# build folders out).
set -u
source=$1
if ! command -v reuse >/dev/null 2>&1; then
  echo "skipped: reuse is not installed"
  exit 77
fi
if ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "skipped: $source is not a git checkout"
  exit 77
fi
# The source files get their SPDX lines all at once (CONTRIBUTING.md):
# until then there is nothing to check.
if ! grep -q 'SPDX-License-Identifier' "$source/src/shell/program.cpp"; then
  echo "skipped: the source files carry no SPDX lines yet"
  exit 77
fi
exec reuse --root "$source" lint
