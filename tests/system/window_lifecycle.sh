#!/usr/bin/env bash
# Runs the real game in a virtual X display: the window and its client size, the single-instance
# guard, Esc and the close button both ending the program with exit code 0.
# Usage: window_lifecycle.sh BIN_DIR
set -u
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$here/../lsan.supp:print_suppressions=0"
export XDG_RUNTIME_DIR="$(mktemp -d)"
title="ZODOZAVADER SF SHOOTING GAME"
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3 (got '$1', want '$2')"; fail=1; else echo "ok: $3"; fi; }

wait_window() {  # prints the window id of the game, waiting up to 20 s
  for _ in $(seq 1 200); do
    id=$(xdotool search --name "^${title}\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

wait_exit() {  # waits for pid up to $2 tenths of a second; sets rc to its exit code or "running"
  rc=running
  for _ in $(seq 1 "$2"); do
    if ! kill -0 "$1" 2>/dev/null; then wait "$1"; rc=$?; return; fi
    sleep 0.1
  done
}

# 1. The window, the second instance and Esc.
"$bin/shooter_win480" & pid=$!
win=$(wait_window) || { echo "FAIL: no window"; kill "$pid"; exit 1; }
sleep 1
geom=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
check "$geom" "360x480" "shooter_win480 client area"
"$bin/shooter_win480"; check "$?" "0" "second instance exits with 0"
check "$(kill -0 "$pid" 2>/dev/null && echo alive)" "alive" "first instance keeps running"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.3
xdotool key --clearmodifiers Escape
wait_exit "$pid" 20
check "$rc" "0" "Esc ends the game with 0 within 2 s"

# 2. The close button.
"$bin/shooter_win480" & pid=$!
win=$(wait_window) || { echo "FAIL: no window"; kill "$pid"; exit 1; }
sleep 1
"$bin/x11_close" "$win"
wait_exit "$pid" 20
check "$rc" "0" "the close button ends the game with 0 within 2 s"

kill "$pid" 2>/dev/null
exit "$fail"
