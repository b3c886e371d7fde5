#!/usr/bin/env bash
# One scripted run of the harness program: write, native facts, dump, log, quit.
# Usage: script_test.sh WINE_RUN PREFIX PROGRAM
set -u
out=$(printf '%s\n' "write current-tab 2" "write always-on-top true" "write settings-open true" \
  "write no-such-thing 1" "native" "dump" "log" "quit" | timeout 60 "$1" "$2" "$3" | tr -d '\r')
fail=0
expect() {
  if ! grep -qx -- "$1" <<<"$out"; then
    echo "missing line: $1"
    fail=1
  fi
}
expect "topmost 1"
expect "visible 1"
expect "position 200 120"
expect "error unknown property no-such-thing"
expect "fit-height.*"
grep -q '^title\.close ' <<<"$out" || { echo "no title.close in the dump"; fail=1; }
[ "$(grep -cx ok <<<"$out")" = 7 ] || { echo "expected 7 ok lines"; fail=1; }
[ $fail = 0 ] || printf '%s\n' "--- output:" "$out"
exit $fail
