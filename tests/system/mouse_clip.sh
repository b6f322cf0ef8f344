#!/usr/bin/env bash
# Mouse control in the fullscreen deliverables, on a desktop of the picture's shape and on a wider
# one: once the pointer has left the window and come back, the cursor clip holds it, and the ship
# still follows it into all four corners of its bounds.
# Usage: mouse_clip.sh BIN_DIR
set -u
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/screens.bash"

# One deliverable, inside its virtual display: mouse_clip.sh BIN_DIR one NAME W H L DESKTOP
if [ "${2:-}" = "one" ]; then
  name="$3"; W="$4"; H="$5"; L="$6"; desktop="$7"
  full=1
  game_env
  . "$here/pointer.bash"
  name="$name on $desktop"
  letterbox "$desktop"

  # The ship's column in mouse control; its top 60 rows, which stay inside the picture at the
  # bottom bound.
  ship_at() { picture && sprite_at IMAGE/MYME1.BMP 60x60+180+0 "$1" "$2"; }
  other_window() { xdotool search --name '^xmessage$' 2>/dev/null | grep -q .; }
  no_other_window() { ! other_window; }
  # Processor time of the game's main thread in clock ticks (user and system), and whether it has
  # run five ticks' work, a few title frames, since the ticks given.
  main_thread_ticks() { sed 's/.*) //' "/proc/$pid/task/$pid/stat" | awk '{ print $12 + $13 }'; }
  ran_since() { [ "$(main_thread_ticks)" -ge $(( $1 + 5 )) ]; }

  "$bin/$3" & pid=$!
  win=$(find_window "${desktop%x*}" "${desktop#*x}") || { echo "FAIL: $name: no window"; kill "$pid"; exit 1; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  # M on the title selects mouse control: it counts once a title frame runs while it is held, so it
  # is held until the game has done a few frames' work since it went down (a busy machine only
  # makes that take longer). Enter, held until the stage shows the ship where the pointer puts it,
  # starts the game.
  wait_shot title is_lit title "${desktop}+0+0"
  check "$?" "0" "the title shows"
  xdotool keydown m
  ticks=$(main_thread_ticks)
  wait_for ran_since "$ticks"
  xdotool keyup m
  point_at $(( L + 180 )) $(( H - 200 ))
  xdotool keydown Return
  wait_for ship_at $(( L + 150 )) $(( H - 230 ))
  check "$?" "0" "the ship follows the pointer in stage 1"
  xdotool keyup Return

  # The pointer leaves the game's window for another one and comes back when that one closes.
  xmessage -geometry 120x60+0+0 away 2>/dev/null & other=$!
  wait_for other_window
  point_at 5 5
  xdotool mousemove 20 20
  kill "$other"
  wait "$other" 2>/dev/null
  wait_for no_other_window
  # Once the ship shows at a new place the game has also seen the pointer come back.
  point_at $(( L + 200 )) $(( H - 180 ))
  wait_for ship_at $(( L + 170 )) $(( H - 210 ))
  check "$?" "0" "the ship follows the pointer after it came back"

  # From the middle, so that no earlier frame can pass for the corner, relative motion as a mouse
  # makes it runs into the clip.
  #      corner        dx    dy    ship x        ship y
  while read -r corner dx dy sx sy; do
    point_at $(( L + 180 )) $(( H - 200 ))
    wait_for ship_at $(( L + 150 )) $(( H - 230 )) || echo "(the ship did not come back to the middle)"
    xdotool mousemove_relative -- "$dx" "$dy"
    wait_for ship_at "$sx" "$sy"
    check "$?" "0" "the ship reaches the $corner corner ($sx, $sy); pointer $(xdotool getmouselocation | cut -d' ' -f1-2)"
  done <<LIST
top-left      -3000 -3000 $L            $(( H - 380 ))
top-right      3000 -3000 $(( L + 300 )) $(( H - 380 ))
bottom-right   3000  3000 $(( L + 300 )) $(( H - 60 ))
bottom-left   -3000  3000 $L            $(( H - 60 ))
LIST

  xdotool key Escape
  wait_exit "$pid"
  check "$rc" "0" "Esc ends the program"
  kill "$pid" 2>/dev/null
  exit "$fail"
fi

fail=0
for desktop in 1024x768 1280x720; do
  #        name           W   H   L
  while read -r name W H L; do
    in_own_xvfb "$desktop" "$0" "$bin" one "$name" "$W" "$H" "$L" "$desktop" || fail=1
  done <<'LIST'
shooter_fs800 800 600 220
shooter_fs640 640 480 140
LIST
done
exit "$fail"
