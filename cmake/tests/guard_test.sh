#!/usr/bin/env bash
# The test programs' main: a test case without a check fails the run, and so does a run in
# which no test case ran. Usage: guard_test.sh GUARD_PROBE
set -u
probe=$1
fail=0
# expect CODE LINE ARGS...: the exit status is CODE (0, or 1 for any failure), and LINE (unless
# empty) is among the output.
expect() {
  local want=$1 line=$2 out code bad=0
  shift 2
  out=$("$probe" --no-intro --no-version "$@" 2>&1)
  code=$?
  [ "$code" -ne 0 ] && code=1
  [ "$code" = "$want" ] || { echo "$*: exit $code, expected $want"; bad=1; }
  [ -z "$line" ] || grep -qFx -- "$line" <<<"$out" || { echo "$*: no line \"$line\""; bad=1; }
  [ $bad = 0 ] || { printf '%s\n' "--- output:" "$out"; fail=1; }
}
expect 0 "" --test-case=checks
expect 0 "" "--test-case=checks in a subcase"
expect 1 'test case "no check" ended without a check: failed' "--test-case=no check"
expect 1 'test case "warnings only" ended without a check: failed' "--test-case=warnings only"
expect 1 'test case "no check" ended without a check: failed'
expect 1 "no test case ran: failed" --test-case=nothing
expect 1 "no test case ran: failed" "--test-case=skipped unless asked"
GUARD_PROBE_CHILD=1 expect 0 "" "--test-case=skipped unless asked"
expect 0 "" --list-test-cases
exit $fail
