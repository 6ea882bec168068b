#!/bin/sh
# The replay tool's command line with scripts it must refuse: each gives
# exit code 2 and one short line on standard error, naming the line.
#   replay-bad-scripts.sh REPLAY WORK_DIR
set -eu
replay=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
failed=0

# expect NAME EXPECTED_STDERR SCRIPT_PATH: the run must fail with exit code 2
# and exactly this standard error.
expect() {
  set +e
  "$replay" -q -o "$work/out" "$3" >"$work/$1.out" 2>"$work/$1.err"
  code=$?
  set -e
  got=$(head -c 300 "$work/$1.err")
  if [ "$code" -ne 2 ] || [ "$got" != "$2" ]; then
    echo "$1: exit code $code, standard error ($(wc -c <"$work/$1.err") bytes):" >&2
    echo "  $got" >&2
    echo "expected exit code 2 and:" >&2
    echo "  $2" >&2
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

[ "$failed" -eq 0 ] || exit 1
[ ! -e "$work/out" ] || { echo "a refused script still made the output folder" >&2; exit 1; }
echo "mozaikon-replay: 5 bad scripts refused with exit code 2 and one short line each"
