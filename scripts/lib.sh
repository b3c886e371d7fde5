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

# start_display: a private Xvfb for this run unless one is given in SHADELOOM_DISPLAY.
start_display() {
  local n
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
      done
      export DISPLAY=":$n"
      return 0
    fi
  done
  echo "no free X display number" >&2
  return 1
}

stop_display() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
