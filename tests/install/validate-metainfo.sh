#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# The metainfo as the pedantic validator sees it: nothing to say, no error,
# warning, info or pedantic line. One line is let pass: AppStream before 1.0
# (Debian 12's) does not know the <developer> tag that 1.0 asks for in place
# of <developer_name>, and says so as an info.
#   validate-metainfo.sh FILE
# Exit code 77 (skipped) without appstreamcli.
set -u
command -v appstreamcli >/dev/null || { echo "appstreamcli is not installed"; exit 77; }
out=$(appstreamcli validate --pedantic --no-net "$1" 2>&1)
status=$?
printf '%s\n' "$out"
said=$(printf '%s\n' "$out" | grep -E '^[EWIP]: ' | grep -Ev '^I: [^ ]+: unknown-tag developer$')
if [ "$status" -ne 0 ] || [ -n "$said" ]; then
  echo "FAIL: the validator has something to say about $1"
  exit 1
fi
