#!/usr/bin/env bash
# The test programs' main: a test case or a subcase without a check fails the run, and so does
# a run in which no test case ran. Usage: guard_test.sh GUARD_PROBE
set -u
probe=$1
fail=0
# expect CODE LINES ARGS...: the exit status is CODE (0, or 1 for any failure); each line of
# LINES is among the output, except that one starting with "!" names a text no line may hold.
# Whatever the run, no "Status: SUCCESS!" stands above a failure line.
expect() {
  local want=$1 lines=$2 out code bad=0 line
  shift 2
  out=$("$probe" --no-intro --no-version "$@" 2>&1)
  code=$?
  [ "$code" -ne 0 ] && code=1
  [ "$code" = "$want" ] || { echo "$*: exit $code, expected $want"; bad=1; }
  while IFS= read -r line; do
    case $line in
      "") ;;
      !*) ! grep -qF -- "${line#!}" <<<"$out" || { echo "$*: a line holds \"${line#!}\""; bad=1; } ;;
      *) grep -qFx -- "$line" <<<"$out" || { echo "$*: no line \"$line\""; bad=1; } ;;
    esac
  done <<<"$lines"
  if sed -n '/Status: SUCCESS!/,$p' <<<"$out" | grep -qE ': failed$'; then
    echo "$*: \"Status: SUCCESS!\" above a failure"; bad=1
  fi
  [ $bad = 0 ] || { printf '%s\n' "--- output:" "$out"; fail=1; }
}
unchecked='!without a check'
expect 0 "" --test-case=checks
expect 0 "" "--test-case=checks in a subcase"
expect 1 'test case "no check" ended without a check: failed' "--test-case=no check"
expect 1 'test case "warnings only" ended without a check: failed' "--test-case=warnings only"
expect 1 'test case "no check" ended without a check: failed'
expect 1 "no test case ran: failed" --test-case=nothing
expect 1 "no test case ran: failed" "--test-case=skipped unless asked"
GUARD_PROBE_CHILD=1 expect 0 "" "--test-case=skipped unless asked"
expect 0 "" --list-test-cases

# Subcases.
expect 1 'subcase "empty" of test case "one empty subcase" ended without a check: failed
[doctest] Status: FAILURE!' "--test-case=one empty subcase"
expect 1 'subcase "warned" of test case "warnings in a subcase" ended without a check: failed' \
  "--test-case=warnings in a subcase"
expect 1 'subcase "outer/empty" of test case "empty leaf" ended without a check: failed
!subcase "outer" of' "--test-case=empty leaf"
expect 0 "" "--test-case=checks in the children"
expect 1 'subcase "outer/inner" of test case "checked case and empty subcase" ended without a check: failed
!subcase "outer" of' "--test-case=checked case and empty subcase"
expect 1 "$unchecked" "--test-case=subcases that fail"
# Filters: a subcase left out is not one that ran without a check.
expect 0 "" "--test-case=one empty subcase" -sc=checking
expect 0 "" "--test-case=empty leaf" -sce=empty
expect 1 'subcase "outer/empty" of test case "empty leaf" ended without a check: failed' \
  "--test-case=empty leaf" -sc=outer,checking,empty
expect 1 'test case "one empty subcase" ended without a check: failed
!subcase "' "--test-case=one empty subcase" -sc=empty
expect 1 'subcase "outer" of test case "checked case and empty subcase" ended without a check: failed' \
  "--test-case=checked case and empty subcase" -sce=inner
exit $fail
