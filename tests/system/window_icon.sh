#!/usr/bin/env bash
# The window carries the program's icon, windowed and fullscreen: a 32 x 32 picture with a
# see-through background, as the window manager reads it (_NET_WM_ICON).
# Usage: window_icon.sh BIN_DIR
set -u
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/screens.bash"
in_xvfb 1024x768 "$0" "$@"
game_env

# The icon of the program's window as numbers, one a line: width, height, then one ARGB value per
# pixel. Read from the window that stays: the one there once the picture shows.
picture_shown() {
  import -window root "$work/screen.png" &&
    [ "$(convert "$work/screen.png" -format '%[fx:int(255*maxima)]' info:)" -gt 0 ]
}
icon_read() {
  win=$(xdotool search --pid "$pid" --name "^${title}\$" 2>/dev/null | tail -n 1)
  [ -n "$win" ] || return 1
  values=$(xprop -id "$win" -notype -f _NET_WM_ICON 32c _NET_WM_ICON 2>/dev/null |
    sed -n 's/^_NET_WM_ICON = //p' | tr -d ' ' | tr ',' '\n')
  [ "$(echo "$values" | grep -c .)" -ge 2 ]
}

for app in shooter_win480 shooter_fs800; do
  "$bin/$app" & pid=$!
  wait_for picture_shown
  check "$?" "0" "$app shows its picture"
  if wait_for icon_read; then
    check "$(echo "$values" | head -n 2 | paste -sd x)" "32x32" "$app: the window's icon is 32 x 32"
    pixels=$(echo "$values" | tail -n +3)
    check "$(echo "$pixels" | wc -l)" "1024" "$app: one value per pixel"
    # Opaque pixels have alpha 255, see-through ones alpha 0.
    opaque=$(echo "$pixels" | awk '$1 >= 4278190080' | wc -l)
    clear=$(echo "$pixels" | awk '$1 < 16777216' | wc -l)
    colours=$(echo "$pixels" | awk '$1 >= 4278190080' | sort -u | wc -l)
    check "$([ "$opaque" -ge 200 ] && [ "$clear" -ge 100 ] && echo picture)" "picture" \
      "$app: a picture on a see-through ground ($opaque opaque, $clear see-through pixels)"
    check "$([ "$colours" -ge 16 ] && echo shaded)" "shaded" "$app: the picture is shaded ($colours colours)"
  else
    check "none" "an icon" "$app: the window has an icon"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
done
exit "$fail"
