#!/bin/sh
# scripts/test-summary on real CTest runs of two small projects: one whose
# tests all pass or are skipped, one with failures, a time-out and a skip. The summary must give the right counts and result,
# keep to 80 columns, list the failed tests by name at the end, and exit
# with 1 exactly when something failed.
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

# A project of tests, one a line "NAME COMMAND..."; a test whose command is
# "exit 77" is skipped, one that sleeps 5 s times out after 1 s.
project() {
  dir=$work/$1
  mkdir -p "$dir"
  {
    echo 'cmake_minimum_required(VERSION 3.25)'
    echo 'project(t NONE)'
    echo 'enable_testing()'
    while read -r name command; do
      echo "add_test(NAME $name COMMAND sh -c \"$command\")"
      echo "set_tests_properties($name PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1)"
    done
  } >"$dir/CMakeLists.txt"
  cmake -S "$dir" -B "$dir/build" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
}

printf '%s\n' 'passes true' 'also_passes true' 'skipped exit 77' | project good
printf '%s\n' 'passes true' 'a_rather_long_test_name_that_goes_on_and_on_to_well_beyond_eighty_columns_of_text false' \
  'skipped exit 77' 'times_out sleep 5' 'not_found /no/such/program' | project bad

# Runs "test-summary run" in $1's build folder; always exit code 0.
run() {
  (cd "$work/$1/build" && "$summary" run "$work/$1.log" ctest) >"$work/$1.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "test-summary run gave $rc for the $1 project"
  grep -q 'tests passed, .* failed out of' "$work/$1.out" || fail "CTest's closing line is not shown"
}
run good
run bad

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

[ "$status" -eq 0 ] && rm -rf "$work" && echo "the summary counts, lists and exits as it should"
exit "$status"
