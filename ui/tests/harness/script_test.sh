#!/usr/bin/env bash
# Two scripted runs of the harness program: the built-in state (write, native facts, dump, log,
# quit), then a data folder's stored state with a size and a dump at that size.
# Usage: script_test.sh WINE_RUN PREFIX PROGRAM
set -u
fail=0
expect() {
  if ! grep -qFx -- "$1" <<<"$out"; then
    echo "missing line: $1"
    fail=1
  fi
}
refuse() {
  if grep -q -- "$1" <<<"$out"; then
    echo "unexpected line: $1"
    fail=1
  fi
}

out=$(printf '%s\n' "write current-tab 2" "write always-on-top true" "write settings-open true" \
  "write no-such-thing 1" "native" "dump" "log" "quit" | timeout 60 "$1" "$2" "$3" | tr -d '\r')
expect "topmost 1"
expect "visible 1"
expect "position 200 120"
expect "error unknown property no-such-thing"
expect "fit-height"
grep -q '^title\.close ' <<<"$out" || { echo "no title.close in the dump"; fail=1; }
[ "$(grep -cx ok <<<"$out")" = 7 ] || { echo "expected 7 ok lines"; fail=1; }
[ $fail = 0 ] || printf '%s\n' "--- output:" "$out"
first=$fail

# A data folder on the Library tab with three history entries, one of them a favourite.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
printf '%s\n' 'language = "ko"' 'theme = "dark"' '' '[window]' 'color = "#00AAFF"' 'tab = 2' >"$data/settings.toml"
printf '%s\n' 'history = ["#112233", "#445566", "#778899"]' 'favorites = ["#112233"]' >"$data/library.toml"
before=$(ls -lA --time-style=full-iso "$data")
out=$(printf '%s\n' "size 420 640" "size 0 10" "size 300" "language xx" "language en" "dump" "log" "quit" |
  timeout 60 "$1" "$2" "$3" --core "Z:$data" | tr -d '\r')
expect "root 0 0 420 640"
expect "error size needs two positive numbers"
expect "error unknown language xx"
grep -q '^library\.history\.cell\.2 ' <<<"$out" || { echo "no third history cell in the dump"; fail=1; }
grep -q '^library\.favorites\.cell\.0 ' <<<"$out" || { echo "no favourite cell in the dump"; fail=1; }
refuse '^library\.history\.cell\.3 '
refuse '^settings-changed'  # the harness's own choices are not callbacks
[ "$(grep -cx ok <<<"$out")" = 5 ] || { echo "expected 5 ok lines"; fail=1; }
[ "$before" = "$(ls -lA --time-style=full-iso "$data")" ] || { echo "the data folder was written"; fail=1; }
[ $fail = $first ] || printf '%s\n' "--- output with --core:" "$out"

out=$(timeout 60 "$1" "$2" "$3" --bogus </dev/null | tr -d '\r')
expect "error usage: ui_harness_program [--core <data-folder>]"
timeout 60 "$1" "$2" "$3" --bogus </dev/null >/dev/null
[ $? = 2 ] || { echo "a bad option does not exit with 2"; fail=1; }
exit $fail
