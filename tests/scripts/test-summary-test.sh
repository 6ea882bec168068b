#!/bin/sh

# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# scripts/test-summary on real CTest runs of two small projects: one whose
# tests all pass or are skipped, one with failures, a time-out and a skip.
# A run shows a line a finished label and the failures in full, nothing of
# the passing tests, and keeps everything in its log. The summary must give
# the right counts and result, keep to 80 columns, list the failed tests by
# name at the end, and exit with 1 exactly when something failed.
#
#   test-summary-test.sh SCRIPT WORKDIR
set -u
summary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$2
rm -rf "$work"
mkdir -p "$work"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# A project of tests, one a line "NAME LABEL COMMAND..."; a test whose
# command is "exit 77" is skipped, one that sleeps 5 s times out after 1 s.
project() {
  dir=$work/$1
  mkdir -p "$dir"
  {
    echo 'cmake_minimum_required(VERSION 3.25)'
    echo 'project(t NONE)'
    echo 'enable_testing()'
    while read -r name label command; do
      echo "add_test(NAME $name COMMAND sh -c \"$command\")"
      echo "set_tests_properties($name PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1 LABELS $label)"
    done
  } >"$dir/CMakeLists.txt"
  cmake -S "$dir" -B "$dir/build" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
}

printf '%s\n' 'passes fast true' 'also_passes fast true' 'skipped slow exit 77' | project good
printf '%s\n' 'passes fast true' \
  'a_rather_long_test_name_that_goes_on_and_on_to_well_beyond_eighty_columns_of_text fast echo boom; false' \
  'skipped slow exit 77' 'times_out slow sleep 5' 'not_found slow /no/such/program' | project bad

# Runs "test-summary run" in $1's build folder with COMMAND ($2...); always
# exit code 0, the whole output in the log.
run() {
  project=$1
  shift
  (cd "$work/$project/build" && "$summary" run "$work/$project.log" "$@") >"$work/$project.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "test-summary run gave $rc for the $project project"
  grep -q 'tests passed, .* failed out of' "$work/$project.log" || fail "CTest's closing line is not in the log"
}
# What the run showed, and what it must not show.
shown() { grep -qE "$2" "$work/$1.out" || fail "the $1 run does not show: $2"; }
hidden() { ! grep -qE "$2" "$work/$1.out" || fail "the $1 run shows: $2"; }
run good ctest
shown good '^[^ ]+: label fast done: 2 passed, 0 skipped, 0 failed'
shown good '^[^ ]+: label slow done: 0 passed, 1 skipped, 0 failed'
hidden good 'Test +#|tests passed'
run bad ctest
shown bad 'Test +#[0-9]+: a_rather_long_test_name.*Failed'
shown bad '^boom$'
shown bad 'Test +#[0-9]+: times_out .*Timeout'
shown bad '^[^ ]+: label slow done: 0 passed, 1 skipped, 2 failed'
hidden bad 'Test +#[0-9]+: passes |tests passed'
grep -q 'Test *#[0-9]*: passes ' "$work/bad.log" || fail "the passing test's line is not in the log"

# Reports on $@ into $work/report and sets $rc.
report() {
  "$summary" report "$@" >"$work/report" 2>&1
  rc=$?
  cat "$work/report"
  wide=$(awk 'length > 80' "$work/report")
  [ -z "$wide" ] || fail "lines wider than 80 columns: $wide"
}
expect() { grep -qE "$1" "$work/report" || fail "the summary does not say: $1"; }

echo "== all passed"
report "first run" "$work/good.log" "second run" "$work/good.log"
[ "$rc" -eq 0 ] || fail "exit code $rc when everything passed"
expect '^first run +3 tests +2 passed +1 skipped +0 failed'
expect '^RESULT: PASSED: 6 tests in 2 runs, none failed\.$'
expect 'skipped in the first run: skipped'

echo "== failures"
report "first run" "$work/good.log" "second run" "$work/bad.log"
[ "$rc" -eq 1 ] || fail "exit code $rc when tests failed"
expect '^second run +5 tests +1 passed +1 skipped +3 failed'
expect '^RESULT: FAILED: 3 of 8 tests failed\.$'
# After the result, only the list: its heading, then one indented test a line.
sed -n '/^RESULT:/,$p' "$work/report" | sed 1d >"$work/list"
head -n 1 "$work/list" | grep -qx 'Failed tests:' || fail "the failed tests are not listed after the result"
[ -z "$(sed 1d "$work/list" | grep -v '^  ')" ] || fail "something other than failed tests at the end"
expect '^  times_out \(Timeout, second run\)$'
expect '^  not_found \(Failed, second run\)$'
expect '^  a_rather_long_test_name'

echo "== a run that did not finish, and one that never ran"
head -n 3 "$work/good.log" >"$work/cut.log"
echo 0 >"$work/cut.log.rc"
report "first run" "$work/cut.log" "second run" "$work/missing.log"
[ "$rc" -eq 1 ] || fail "exit code $rc for runs that did not finish"
expect 'the first run did not finish'
expect 'the second run did not run'

echo "== a run whose ctest failed for another reason"
echo 8 >"$work/good.log.rc"
report "first run" "$work/good.log"
[ "$rc" -eq 1 ] || fail "exit code $rc when ctest itself failed"
expect 'the first run ended with exit code 8 from ctest'

echo "== a run of another program that fails"
mkdir -p "$work/other/build"
(cd "$work/other/build" && "$summary" run "$work/other.log" sh -c 'echo oops; exit 3') >"$work/other.out" 2>&1
shown other '^oops$'
[ "$(cat "$work/other.log.rc")" = 3 ] || fail "the other program's exit code is not kept"

[ "$status" -eq 0 ] && rm -rf "$work" && echo "the summary counts, lists and exits as it should"
exit "$status"
