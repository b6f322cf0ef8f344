#!/usr/bin/env bash
# Runs the real game in a virtual X display: the window and its client size, the single-instance
# guard, Esc and the close button both ending the program with exit code 0.
# Usage: window_lifecycle.sh BIN_DIR
set -u
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/screens.bash"
in_xvfb 1024x768 "$0" "$@"
game_env
full=0

# Starts shooter_win480 and waits until its 360 x 480 window shows the title.
start_game() {
  "$bin/shooter_win480" & pid=$!
  win=$(find_window 360 480) || { echo "FAIL: no 360x480 window"; kill "$pid"; exit 1; }
  echo "ok: shooter_win480 client area 360x480"
  wait_shot title is_lit title 360x480+0+0
}

# 1. The window, the second instance and Esc.
start_game
"$bin/shooter_win480" & wait_exit "$!"
check "$rc" "0" "second instance exits with 0"
check "$(kill -0 "$pid" 2>/dev/null && echo alive)" "alive" "first instance keeps running"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --clearmodifiers Escape
wait_exit "$pid"
check "$rc" "0" "Esc ends the game with 0"

# 2. The close button.
start_game
"$bin/x11_close" "$win"
wait_exit "$pid"
check "$rc" "0" "the close button ends the game with 0"

kill "$pid" 2>/dev/null
exit "$fail"
