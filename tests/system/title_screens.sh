#!/usr/bin/env bash
# Every deliverable in a virtual X display of its own: the title picture in the playfield (black
# around it), Enter leaves the title, T brings it back, Esc ends the program with exit code 0.
# Usage: title_screens.sh BIN_DIR
set -u
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/screens.bash"

# One deliverable, inside its virtual display: title_screens.sh BIN_DIR one NAME W H L FULLSCREEN
if [ "${2:-}" = "one" ]; then
  name="$3"; W="$4"; H="$5"; L="$6"; full="$7"
  top=$(( (H - 480) / 2 ))
  game_env

  "$bin/$name" & pid=$!
  win=$(find_window "$W" "$H") || { echo "FAIL: $name: no ${W}x${H} window"; kill "$pid"; exit 1; }
  wait_shot title shows_title title
  check "$(identify -format '%wx%h' "$work/title.png")" "${W}x${H}" "screen size"
  check "$(title_diff title)" "0" "the title picture at ($L, $top)"
  if [ "$L" -gt 0 ]; then
    check "$(max_in title "${L}x${H}+0+0")" "0" "black left of the playfield"
    check "$(max_in title "$((W - L - 360))x${H}+$((L + 360))+0")" "0" "black right of the playfield"
  fi
  if [ "$top" -gt 0 ]; then
    check "$(max_in title "360x${top}+${L}+0")" "0" "black above the title"
    check "$(max_in title "360x${top}+${L}+$((top + 480))")" "0" "black below the title"
  fi

  xdotool windowfocus --sync "$win" 2>/dev/null
  hold_key Return shot_and game left_title game
  diff=$(title_diff game)
  check "$([ "$diff" -gt 1000 ] && echo left)" "left" "Enter leaves the title ($diff pixels changed)"

  xdotool key T
  wait_shot back shows_title back
  check "$(title_diff back)" "0" "T returns to the title"

  xdotool key Escape
  wait_exit "$pid"
  check "$rc" "0" "Esc ends the program with 0"
  kill "$pid" 2>/dev/null
  exit "$fail"
fi

fail=0
#        name               W   H   L   fullscreen
while read -r name W H L full; do
  if [ "$full" = 1 ]; then screen="${W}x${H}"; else screen="1024x768"; fi
  in_own_xvfb "$screen" "$0" "$bin" one "$name" "$W" "$H" "$L" "$full" || fail=1
done <<'LIST'
shooter_fs800      800 600 220 1
shooter_fs640      640 480 140 1
shooter_win480     360 480 0   0
shooter_win600     360 600 0   0
shooter_fs800_sys  800 600 220 1
shooter_win600_sys 360 600 0   0
LIST
exit "$fail"
