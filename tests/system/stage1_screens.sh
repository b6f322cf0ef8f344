#!/usr/bin/env bash
# A new game from the title uncovers into stage 1, in a virtual X display: the ship, the scrolling
# background, the score line (the score, the high score, the lives and their icon), black outside the
# playfield, and the stage music on the audio device (SDL's disk driver records it to a file).
#
# Each check holds whenever its screenshot lands, however late a busy machine takes it: the stage
# clock runs on real time, so a check of what the stage shows only in its first seconds (the launch
# base) would fail on a starved machine; the headless frame tests pin those. The game is started
# with O (hits cost nothing), so no death changes the lives, covers the ship or pauses the stage;
# a ship that never fires scores only by catching a falling power-up.
# Usage: stage1_screens.sh BIN_DIR
set -u
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/screens.bash"

# One deliverable, inside its virtual display: stage1_screens.sh BIN_DIR one NAME W H L FULLSCREEN LIVES
if [ "${2:-}" = "one" ]; then
  name="$3"; W="$4"; H="$5"; L="$6"; full="$7"; lives="$8"
  game_env
  export SDL_AUDIODRIVER=disk
  export SDL_DISKAUDIOFILE="$work/audio.raw"

  # Pixels of the sprite (source rectangle WxH+X+Y of a BMP, black transparent) that the shot does
  # not show at (x, y): the sprite is laid over that part of the shot, which changes nothing when
  # the sprite is already there. 16-bit displays round the colours, hence the fuzz. The waits call
  # this several times a second: each sprite is cut once, and the rest is one command.
  missing() {  # SHOT BMP GEOMETRY X Y
    local shot="$1" bmp="$2" geom="$3" x="$4" y="$5" size="${3%%+*}"
    local sprite="$work/sprite_${bmp//\//_}_$geom.png"
    [ -s "$sprite" ] || convert "$bin/$bmp" -crop "$geom" +repage -transparent black "$sprite"
    convert "$work/$shot.png" -crop "${size}+${x}+${y}" +repage \( +clone "$sprite" -composite \) \
      -fuzz 4% -metric AE -compare -format '%[distortion]' info:
  }
  # The digits of a number drawn from a digit sheet: the count of pixels missing over all of them.
  number_missing() {  # SHOT BMP DIGITS X0 STEP Y CELL_W CELL_H SRC_X0 SRC_STEP SRC_Y
    local shot="$1" bmp="$2" digits="$3" x0="$4" step="$5" y="$6" w="$7" h="$8" sx0="$9" sstep="${10}" sy="${11}"
    local total=0 i d
    for ((i = 0; i < ${#digits}; i++)); do
      d="${digits:$i:1}"
      total=$(( total + $(missing "$shot" "$bmp" "${w}x${h}+$(( sx0 + sstep * d ))+${sy}" $(( x0 + step * i )) "$y") ))
    done
    echo "$total"
  }
  differing() {  # pixels that differ between two shots inside WxH+X+Y
    convert "$work/$1.png" -crop "$3" +repage "$work/a.png"
    convert "$work/$2.png" -crop "$3" +repage "$work/b.png"
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1
  }
  audio_peak() {  # loudest 16-bit sample recorded so far
    od -An -v -td2 -w2 "$SDL_DISKAUDIOFILE" 2>/dev/null | awk '{v = $1 < 0 ? -$1 : $1; if (v > m) m = v} END {print m + 0}'
  }

  audio_bytes() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
  heard() { [ "$(audio_peak)" -gt 1000 ]; }
  # The ship stands where a new game puts it until a key moves it, with its engine flame (lit a few
  # seconds in) behind it; the score line is drawn over everything on every frame.
  ship_missing() { missing stage IMAGE/MYME1.BMP 60x70+180+0 $((L + 150)) $((H - 80)); }
  icon_missing() { missing stage IMAGE/MYMY.BMP 24x10+200+70 $((L + 255)) 6; }
  # Score S: its first digit lies left of the playfield, the other eight show.
  score_missing() { number_missing stage IMAGE/SUJI09_2.BMP "$(printf %08d "$1")" "$L" 20 0 20 25 0 20 0; }
  high_missing() { number_missing stage IMAGE/MYMY.BMP "$(printf %09d "$1")" $((L + 160)) 10 6 7 10 8 7 70; }
  lives_missing() { number_missing stage IMAGE/MYMY.BMP "$lives" $((L + 280)) 10 6 7 10 8 7 70; }
  # The score the shot shows: 0, or the points of the power-ups the ship caught where it stands.
  score=""
  read_score() {
    local k
    for ((k = 0; k <= 6; k++)); do
      if [ "$(score_missing $((2555 * k)))" = 0 ]; then score=$((2555 * k)); return 0; fi
    done
    score=""; return 1
  }
  high() { echo $(( score > 500 ? score : 500 )); }  # the high score a new game shows beside it
  # A shot in which nothing flying past covers the ship or the score line.
  stage_shown() {
    [ "$(ship_missing)" = 0 ] && [ "$(icon_missing)" = 0 ] && [ "$(lives_missing)" = 0 ] &&
      read_score && [ "$(high_missing "$(high)")" = 0 ]
  }
  # Above the launch base's place: the background scrolls there from the first frame on.
  band="360x$((H - 360 - 30))+${L}+30"
  scrolled() { [ "$(differing stage later "$band")" -gt 1000 ]; }

  "$bin/$name" & pid=$!
  win=$(find_window "$W" "$H") || { echo "FAIL: $name: no ${W}x${H} window"; kill "$pid"; exit 1; }
  wait_shot title shows_title title
  # Half a second of the title's sound output, 16-bit stereo at 44100 Hz.
  quiet_until=$(( $(audio_bytes) + 88200 ))
  wait_for eval '[ "$(audio_bytes)" -ge "$quiet_until" ]'
  check "$(audio_peak)" "0" "the title is silent"

  xdotool windowfocus --sync "$win" 2>/dev/null
  hold_key o shot_and stage left_title stage
  wait_shot stage stage_shown
  check "$(identify -format '%wx%h' "$work/stage.png")" "${W}x${H}" "screen size"

  check "$(ship_missing)" "0" "the ship at ($((L + 150)), $((H - 80)))"
  read_score
  check "${score:-unreadable}" "${score:-0}" "the score (${score:-unreadable}): 0, or 2555 for each power-up the ship caught"
  check "$(high_missing "$(high)")" "0" "the high score $(printf %09d "$(high)")"
  check "$(lives_missing)" "0" "the lives $lives"
  check "$(icon_missing)" "0" "the lives icon"
  if [ "$L" -gt 0 ]; then
    check "$(max_in stage "${L}x${H}+0+0")" "0" "black left of the playfield"
    check "$(max_in stage "$((W - L - 360))x${H}+$((L + 360))+0")" "0" "black right of the playfield"
  fi
  check "$([ "$(max_in stage "$band")" -gt 0 ] && echo drawn)" "drawn" "the background is drawn"
  wait_shot later scrolled
  moved=$(differing stage later "$band")
  check "$([ "$moved" -gt 1000 ] && echo scrolls)" "scrolls" "the background scrolls ($moved pixels changed)"
  wait_for heard
  peak=$(audio_peak)
  check "$([ "$peak" -gt 1000 ] && echo heard)" "heard" "the stage music plays (peak $peak)"

  xdotool key Escape
  wait_exit "$pid"
  check "$rc" "0" "Esc ends the program with 0"
  kill "$pid" 2>/dev/null
  exit "$fail"
fi

fail=0
#        name               W   H   L   fullscreen lives
while read -r name W H L full lives; do
  if [ "$full" = 1 ]; then screen="${W}x${H}"; else screen="1024x768"; fi
  in_own_xvfb "$screen" "$0" "$bin" one "$name" "$W" "$H" "$L" "$full" "$lives" || fail=1
done <<'LIST'
shooter_win600     360 600 0   0 999
shooter_fs800      800 600 220 1 999
shooter_win480     360 480 0   0 999
shooter_fs800_sys  800 600 220 1 001
LIST
exit "$fail"
