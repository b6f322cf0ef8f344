#!/usr/bin/env bash
# Runs the real game in a virtual X display: four starts at the same moment leave one game (the
# others end with 0), and SIGTERM, a logout's or `kill`'s request to end, ends the game as its
# close button does: with 0, its socket removed, the lock free for the next start.
# Usage: starts_and_sigterm.sh BIN_DIR
set -u
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/screens.bash"
in_xvfb 1024x768 "$0" "$@"
game_env
pids=()
stop_all() { kill -KILL "${pids[@]}" 2>/dev/null; wait 2>/dev/null; }

at_most_one_runs() {
  local n=0 p
  for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done
  [ "$n" -le 1 ]
}
sockets() { find "$work" -maxdepth 1 -type s | wc -l; }

# SIGTERM to the game PID: it ends with 0 and leaves no socket behind.
terminate() {  # PID WHAT
  kill -TERM "$1"
  wait_exit "$1"
  check "$rc" 0 "$2: SIGTERM ends the game with 0"
  check "$(sockets)" 0 "$2: no socket is left behind"
}

# 1. Four starts at once.
for i in 1 2 3 4; do "$bin/shooter_win480" & pids+=($!); done
find_window 360 480 >/dev/null || { echo "FAIL: no 360x480 window"; stop_all; exit 1; }
wait_for at_most_one_runs
game=""
for p in "${pids[@]}"; do
  if kill -0 "$p" 2>/dev/null; then
    game="$p"
  else
    wait_exit "$p"
    check "$rc" 0 "a start beside the running game ends with 0"
  fi
done
[ -n "$game" ] || { check "none" "one" "games running after four starts at once"; stop_all; exit 1; }
check "$(sockets)" 1 "the running game listens for raise requests"
terminate "$game" "first game"

# 2. The lock is free again: the next start runs, and SIGTERM ends it the same way.
"$bin/shooter_win480" & pids+=($!)
find_window 360 480 >/dev/null || { echo "FAIL: the next start opens no window"; stop_all; exit 1; }
terminate "$!" "next game"

stop_all
exit "$fail"
