#!/usr/bin/env bash
# Screenshots of the real game in a virtual X display: the windowed picture fills its 360 x 480
# client area; the fullscreen 800 x 600 screens show the playfield from x 220 to 580 with black
# outside it, also when the desktop's shape differs from the picture's (black bars).
# Usage: display_screens.sh BIN_DIR
set -u
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${INSIDE_XVFB:-}" ]; then
  fail=0
  for screen in 1024x768 800x600 1280x720; do
    INSIDE_XVFB=1 SCREEN="$screen" xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$@" || fail=1
  done
  exit "$fail"
fi
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$here/../lsan.supp:print_suppressions=0"
export XDG_RUNTIME_DIR="$(mktemp -d)"
shots="$(mktemp -d)"
title="ZODOZAVADER SF SHOOTING GAME"
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3 (got '$1', want '$2')"; fail=1; else echo "ok: $3"; fi; }

# Mean brightness (0 to 1) of a rectangle W H X Y of a picture.
mean() { convert "$1" -crop "${2}x${3}+${4}+${5}" +repage -colorspace Gray -format "%[fx:mean]" info:; }
is_black() { awk -v m="$1" 'BEGIN { print (m < 0.002) ? "black" : "lit" }'; }

wait_window() {
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# Starts a deliverable, waits for a few seconds of frames, takes the screenshot, quits with Esc.
shoot() {  # app out
  "$bin/$1" & pid=$!
  win=$(wait_window) || { echo "FAIL: $1 opened no window"; kill "$pid"; fail=1; return 1; }
  sleep 2
  # Renderer set-up may come with short-lived windows: ask again for the one that stayed.
  win=$(wait_window) || { echo "FAIL: $1 lost its window"; kill "$pid"; fail=1; return 1; }
  geometry=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
  position=$(xdotool getwindowgeometry "$win" | awk '/Position/ {print $2}')
  import -window root "$2"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

sw=${SCREEN%x*}
sh=${SCREEN#*x}
case "$SCREEN" in
  1024x768)
    if shoot shooter_win480 "$shots/win480.png"; then
      check "$geometry" "360x480" "shooter_win480 client area"
      x=${position%,*}
      y=${position#*,}
      check "$(is_black "$(mean "$shots/win480.png" 360 480 "$x" "$y")")" "lit" "shooter_win480 shows a picture"
      check "$(is_black "$(mean "$shots/win480.png" "$x" "$sh" 0 0)")" "black" "nothing left of the window"
    fi
    ;;
  800x600)
    for app in shooter_fs800 shooter_fs800_sys; do
      shoot "$app" "$shots/$app.png" || continue
      check "$geometry" "800x600" "$app covers the screen"
      check "$(is_black "$(mean "$shots/$app.png" 220 600 0 0)")" "black" "$app: black left of the playfield"
      check "$(is_black "$(mean "$shots/$app.png" 220 600 580 0)")" "black" "$app: black right of the playfield"
      check "$(is_black "$(mean "$shots/$app.png" 360 600 220 0)")" "lit" "$app: the playfield shows a picture"
    done
    ;;
  1280x720)
    # 800 x 600 scaled by 1.2 to 960 x 720, with 160-pixel bars: the playfield is x 424 to 856.
    if shoot shooter_fs800 "$shots/wide.png"; then
      check "$geometry" "1280x720" "shooter_fs800 covers the wide screen"
      check "$(is_black "$(mean "$shots/wide.png" 420 720 0 0)")" "black" "wide desktop: black left of the playfield"
      check "$(is_black "$(mean "$shots/wide.png" 420 720 860 0)")" "black" "wide desktop: black right of the playfield"
      check "$(is_black "$(mean "$shots/wide.png" 420 720 430 0)")" "lit" "wide desktop: the playfield shows a picture"
    fi
    ;;
esac
rm -rf "$shots"
exit "$fail"
