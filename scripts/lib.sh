# Shared by the scripts: quiet configure and build of one preset.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${JOBS:-$(nproc)}

# build_preset NAME [TARGET...]: configure (first time) and build the targets, or everything;
# the log is shown only on failure.
build_preset() {
  local preset=$1 log
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  log="$root/build/$preset.log"
  mkdir -p "$root/build"
  if ! { cmake --preset "$preset" -S "$root" && cmake --build "$root/build/$preset" -j "$jobs" "${targets[@]}"; } >"$log" 2>&1; then
    tail -n 80 "$log" >&2
    echo "build of '$preset' failed (whole log: $log)" >&2
    return 1
  fi
}

# start_display: a private Xvfb for this run on the first free display from :90
# (Wine misbehaves on :0, which Xvfb's own choice would give).
start_display() {
  local n
  for n in $(seq 90 250); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    # Another run may have taken the number in between: then Xvfb has exited.
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      return 0
    fi
  done
  echo "could not start Xvfb" >&2
  return 1
}

stop_display() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
