#!/usr/bin/env bash
# A start that cannot open its window: with no display, a display nobody serves, an unknown or a
# windowless video driver, or the old headless switch, the real program says so on stderr (and in
# an error box where one can be shown), ends with status 1 and leaves the single-instance lock
# free: the next, correct start opens its window.
# Usage: no_display.sh BIN_DIR
set -u
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$here/../lsan.supp:print_suppressions=0"
export XDG_RUNTIME_DIR="$(mktemp -d)"
work="$(mktemp -d)"
trap 'rm -rf "$XDG_RUNTIME_DIR" "$work"' EXIT
game="$bin/shooter_win480"
title="ZODOZAVADER SF SHOOTING GAME"
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3 (got '$1', want '$2')"; fail=1; else echo "ok: $3"; fi; }

wait_exit() {  # waits for pid up to $2 tenths of a second; sets rc to its exit code or "running"
  rc=running
  for _ in $(seq 1 "$2"); do
    if ! kill -0 "$1" 2>/dev/null; then wait "$1"; rc=$?; return; fi
    sleep 0.1
  done
}

wait_window() {  # prints the id of the first window named $1, waiting up to 30 s
  for _ in $(seq 1 300); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# A correct start: the window comes, Esc ends the game with 0.
starts_normally() {
  "$game" & local pid=$!
  local win
  if win=$(wait_window "$title"); then
    check ok ok "$1: the next start opens its window"
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key --clearmodifiers Escape
    wait_exit "$pid" 300
    [ "$rc" = running ] && { xdotool key --window "$win" Escape; wait_exit "$pid" 300; }
    check "$rc" 0 "$1: the next start ends with 0 on Esc"
  else
    check "no window" "a window" "$1: the next start opens its window"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# The game started with the given environment changes ends with 1 and a plain message; an error
# box, where one shows, is closed as a user would.
refused() {
  local what="$1"
  shift
  env "$@" "$game" >"$work/out" 2>&1 & local pid=$!
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    box=$(xdotool search --name "^エラー発生\$" 2>/dev/null | head -n 1)
    if [ -n "$box" ]; then echo "ok: $what: the error box shows"; "$bin/x11_close" "$box"; fi
    sleep 0.1
  done
  wait_exit "$pid" 300
  [ "$rc" = running ] && kill "$pid" 2>/dev/null
  check "$rc" 1 "$what: exit status"
  if grep -q "cannot open the game window" "$work/out"; then
    echo "ok: $what: says so ($(grep "cannot open" "$work/out"))"
  else
    echo "FAIL: $what: no plain message; stderr was:"; cat "$work/out"; fail=1
  fi
  starts_normally "$what"
}

# A display number no X server listens on.
n=4711
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done

refused "no display" -u DISPLAY -u WAYLAND_DISPLAY
refused "a display nobody serves" DISPLAY=":$n"
refused "an unknown video driver" SDL_VIDEODRIVER=bogus
refused "the dummy video driver" SDL_VIDEODRIVER=dummy
refused "the old headless switch without a display" -u DISPLAY -u WAYLAND_DISPLAY SHOOTER_HEADLESS=1
# The old switch no longer hides a game that has a display.
SHOOTER_HEADLESS=1 starts_normally "the old headless switch with a display"
exit "$fail"
