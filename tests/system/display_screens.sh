#!/usr/bin/env bash
# Screenshots of the real game in a virtual X display: the windowed picture fills its 360 x 480
# client area; the fullscreen 800 x 600 screens show the playfield from x 220 to 580 with black
# outside it, also when the desktop's shape differs from the picture's (black bars).
# Usage: display_screens.sh BIN_DIR
set -u
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/screens.bash"
if [ -z "${INSIDE_XVFB:-}" ]; then
  for screen in 1024x768 800x600 1280x720; do
    export SCREEN="$screen"
    in_own_xvfb "$screen" "$0" "$@" || fail=1
  done
  exit "$fail"
fi
game_env

# Starts a deliverable, waits for its W x H window to show a picture, keeps that screenshot as NAME
# and quits. Sets x and y to the window's position.
shoot() {  # APP W H NAME
  local app="$1" pid position
  "$bin/$app" & pid=$!
  win=$(find_window "$2" "$3") || { echo "FAIL: $app opened no ${2}x${3} window"; kill "$pid"; fail=1; return 1; }
  echo "ok: $app covers ${2}x${3}"
  position=$(xdotool getwindowgeometry "$win" | awk '/Position/ {print $2}')
  x=${position%,*}
  y=${position#*,}
  wait_shot "$4" is_lit "$4" "${2}x${3}+$x+$y"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

sh=${SCREEN#*x}
case "$SCREEN" in
  1024x768)
    if shoot shooter_win480 360 480 win480; then
      check "$(shade win480 "360x480+$x+$y")" "lit" "shooter_win480 shows a picture"
      check "$(shade win480 "${x}x${sh}+0+0")" "black" "nothing left of the window"
    fi
    ;;
  800x600)
    for app in shooter_fs800 shooter_fs800_sys; do
      shoot "$app" 800 600 "$app" || continue
      check "$(shade "$app" 220x600+0+0)" "black" "$app: black left of the playfield"
      check "$(shade "$app" 220x600+580+0)" "black" "$app: black right of the playfield"
      check "$(shade "$app" 360x600+220+0)" "lit" "$app: the playfield shows a picture"
    done
    ;;
  1280x720)
    # 800 x 600 scaled by 1.2 to 960 x 720, with 160-pixel bars: the playfield is x 424 to 856.
    if shoot shooter_fs800 1280 720 wide; then
      check "$(shade wide 420x720+0+0)" "black" "wide desktop: black left of the playfield"
      check "$(shade wide 420x720+860+0)" "black" "wide desktop: black right of the playfield"
      check "$(shade wide 420x720+430+0)" "lit" "wide desktop: the playfield shows a picture"
    fi
    ;;
esac
exit "$fail"
