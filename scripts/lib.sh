# Shared by the scripts: quiet configure and build of one preset.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

# build_preset NAME: configure (first time) and build; the log is shown only on failure.
build_preset() {
  local preset=$1 log
  log="$root/build/$preset.log"
  mkdir -p "$root/build"
  if ! { cmake --preset "$preset" -S "$root" && cmake --build "$root/build/$preset" -j "$jobs"; } >"$log" 2>&1; then
    tail -n 80 "$log" >&2
    echo "build of '$preset' failed (whole log: $log)" >&2
    return 1
  fi
}

# start_display: a private Xvfb for this run; Xvfb picks a free display number itself.
start_display() {
  local fifo n
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  n=$(timeout 20 head -n 1 "$fifo")
  rm -f "$fifo"
  if [ -z "$n" ]; then
    echo "could not start Xvfb" >&2
    return 1
  fi
  export DISPLAY=":$n"
}

stop_display() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
