#!/usr/bin/env bash
# A start that cannot open its window: with no display, a display nobody serves, an unknown or a
# windowless video driver, or the old headless switch, the real program says so on stderr (and in
# an error box where one can be shown), ends with status 1 and leaves the single-instance lock
# free: the next, correct start opens its window.
# Usage: no_display.sh BIN_DIR
set -u
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/screens.bash"
in_xvfb 1024x768 "$0" "$@"
game_env
game="$bin/shooter_win480"

# A correct start: the window comes, Esc ends the game with 0.
starts_normally() {
  "$game" 2>"$work/next_err" & local pid=$!
  local win
  if win=$(find_window 360 480); then
    check ok ok "$1: the next start opens its window"
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key --clearmodifiers Escape
    wait_exit "$pid"
    [ "$rc" = running ] && { xdotool key --window "$win" Escape; wait_exit "$pid"; }
    check "$rc" 0 "$1: the next start ends with 0 on Esc"
  else
    check "no window" "a window" "$1: the next start opens its window"
    cat "$work/next_err"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# True once the game has ended; an error box, where one shows, is closed as a user would.
ended_closing_boxes() {  # WHAT
  local box
  box=$(xdotool search --name "^エラー発生\$" 2>/dev/null | head -n 1)
  if [ -n "$box" ]; then echo "ok: $1: the error box shows"; "$bin/x11_close" "$box"; fi
  ! kill -0 "$pid" 2>/dev/null
}

# The game started with the given environment changes ends with 1 and a plain message; an error
# box, where one shows, is closed as a user would.
refused() {
  local what="$1"
  shift
  env "$@" "$game" >"$work/out" 2>&1 & pid=$!
  wait_for ended_closing_boxes "$what"
  wait_exit "$pid"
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
