#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# The replay tool's command line with scripts it must refuse: each gives
# exit code 2 and one short line on standard error, naming the line.
#   replay-bad-scripts.sh REPLAY WORK_DIR
set -eu
replay=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
failed=0

# expect NAME EXPECTED_STDERR SCRIPT_PATH [OPTION...]: the run must fail with
# exit code 2 and exactly this standard error.
expect() {
  name=$1 want=$2 path=$3
  shift 3
  set +e
  ${MOZ_RUN:-} "$replay" -q -o "$work/out" "$@" "$path" >"$work/$name.out" 2>"$work/$name.err"
  code=$?
  set -e
  got=$(head -c 300 "$work/$name.err")
  if [ "$code" -ne 2 ] || [ "$got" != "$want" ]; then
    echo "$name: exit code $code, standard error ($(wc -c <"$work/$name.err") bytes):" >&2
    echo "  $got" >&2
    echo "expected exit code 2 and:" >&2
    echo "  $want" >&2
    failed=1
  fi
}

mkdir "$work/a-folder"
expect folder "mozaikon-replay: cannot read $work/a-folder: Is a directory" "$work/a-folder"
expect missing "mozaikon-replay: cannot read $work/none: No such file or directory" "$work/none"

printf 'Enter\nEnter *999999999\n' >"$work/repeat.keys"
expect repeat "mozaikon-replay: $work/repeat.keys: line 2: \"*999999999\" types more than 100000 presses, the most one line may" "$work/repeat.keys"

printf 'Enter @18446744073709552\n' >"$work/time.keys"
expect time "mozaikon-replay: $work/time.keys: line 1: \"@18446744073709552\" is past the last time a script may use, 10000000000000000 ms" "$work/time.keys"

# A one-line file of 5 MB: the message quotes 40 characters of it.
head -c 5000000 /dev/zero | tr '\0' 'x' >"$work/long.keys"
expect long "mozaikon-replay: $work/long.keys: line 1: unknown key \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\"" "$work/long.keys"

# Recordings: one of another version, options that do not go with one.
printf 'mozaikon-recording 2\nend 0 @0 0\n' >"$work/v2.rec"
expect version "mozaikon-replay: $work/v2.rec: a recording of version \"2\", which this game cannot play (it plays \"mozaikon-recording 1\")" "$work/v2.rec"
# A damaged header is no recording, not a key script; nor is a file over
# the one limit both the game and the tool keep (64 MiB).
printf 'mozaikon-recnrding 1\nend 0 @0 0\n' >"$work/header.rec"
expect header "mozaikon-replay: $work/header.rec: not a recording (its first line is not \"mozaikon-recording 1\")" "$work/header.rec"
# A recording cut to nothing while it was written, then written on, begins
# with NUL bytes: a damaged recording, not a key script with an unknown key.
printf '\000\000\000key 4 @20 13\nend 4 @30 0\n' >"$work/nul.rec"
expect nul "mozaikon-replay: $work/nul.rec: a damaged recording (it begins with NUL bytes, as a recording cut short while it was written does)" "$work/nul.rec"
head -c 67108865 /dev/zero >"$work/large.keys"
expect large "mozaikon-replay: cannot read $work/large.keys: longer than 64 MiB" "$work/large.keys"
rm "$work/large.keys"
printf 'mozaikon-recording 1\nkey 1 @500 13\n' >"$work/cut.rec"
expect time-of-day "mozaikon-replay: a recording brings its own time of day: -t does not go with it
(see mozaikon-replay --help)" "$work/cut.rec" -t 10:00
expect mark "mozaikon-replay: \"menu\" has no time (NAME@MS)
(see mozaikon-replay --help)" "$work/cut.rec" --mark menu

# The scale is a whole number, written in digits only.
for scale in 2x 8.9 " 3" +4 -1 0 9 4294967298 ""; do
  expect "scale$scale" "mozaikon-replay: -s takes a whole number from 1 to 8, not \"$scale\"
(see mozaikon-replay --help)" "$work/cut.rec" -s "$scale"
done

[ "$failed" -eq 0 ] || exit 1
[ ! -e "$work/out" ] || { echo "a refused script still made the output folder" >&2; exit 1; }

# A recording cut short plays as far as it is whole (the title, then the
# main menu after its key), says where it stopped, and exits with 1.
set +e
${MOZ_RUN:-} "$replay" -o "$work/cut" --mark menu@500 "$work/cut.rec" >"$work/cut.out" 2>"$work/cut.err"
code=$?
set -e
want="mozaikon-replay: $work/cut.rec: line 3: the end line is missing (the recording is cut short); played as far as line 2"
if [ "$code" -ne 1 ] || [ "$(cat "$work/cut.err")" != "$want" ] ||
   ! grep -qx "mark menu: $work/cut/menu.png (frame 2 at 500 ms)" "$work/cut.out" ||
   ! grep -qx "exit code: 252 (the recording stopped short) after 500 ms" "$work/cut.out"; then
  echo "cut: exit code $code, standard error: $(cat "$work/cut.err"); output:" >&2
  cat "$work/cut.out" >&2
  exit 1
fi
# A full disk (a file size limit of 4 KiB stands in for it: the title's
# picture fits, the menu's does not): every picture that could not be
# written is said and taken away, and the tool exits with 1.
printf 'mark title\nEnter\nmark menu\n' >"$work/menu.keys"
set +e
(trap '' XFSZ; ulimit -f 8; exec ${MOZ_RUN:-} "$replay" -a -o "$work/full" "$work/menu.keys" >"$work/full.out" 2>"$work/full.err")
code=$?
set -e
said=$(sed -n 's/^\(frame\|mark [a-z]*\): \(.*\) (frame .*/\2/p' "$work/full.out" | sort)
left=$(find "$work/full" -type f | sort)
if [ "$code" -ne 1 ] || [ "$said" != "$left" ] || ! grep -q "cannot write $work/full/menu.png: File too large" "$work/full.err"; then
  echo "full disk: exit code $code; written: $said; left: $left; standard error:" >&2
  cat "$work/full.err" >&2
  exit 1
fi

# A mark past the end of the run shows the last screen, and says so.
${MOZ_RUN:-} "$replay" -q -o "$work/late" --mark late@90000 "$work/menu.keys" >"$work/late.out" 2>"$work/late.err"
want='mozaikon-replay: the mark "late" at 90000 ms lies past the end of the run, at 0 ms: it shows the last screen'
if [ "$(cat "$work/late.err")" != "$want" ] || [ ! -s "$work/late/late.png" ]; then
  echo "late mark: standard error: $(cat "$work/late.err")" >&2
  exit 1
fi

echo "mozaikon-replay: 9 bad scripts and recordings refused with exit code 2 and one short line each; a cut recording played as far as it is whole"
