#!/usr/bin/env bash
# A start that cannot open its window: with no display, a display nobody serves, an unknown or a
# windowless video driver, or the old headless switch, the real program says so on stderr and,
# where the display can show one, in an error box it waits for until OK is clicked; it ends with
# status 1 and leaves the single-instance lock free: the next, correct start opens its window.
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

# Whether this display has a font SDL can draw an error box with (a 12-point medium roman core
# font, as xfonts-base gives). Without one no box can show and the game ends at once.
if xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' 2>/dev/null | grep -q .; then
  box_fonts=1; echo "(this display has the core fonts: error boxes show)"
else
  box_fonts=0; echo "(this display has no core fonts: no error box can show)"
fi

# The box is found by what it is, not by its name (a name lookup does not match its UTF-8
# caption): a dialog window shown since the game started. A process the game forks shows it, and
# it carries no pid.
top_windows() { xwininfo -root -children | awk '/^ +0x/ {print $1}'; }
new_dialog() {
  local id
  for id in $(top_windows); do
    grep -qx "$id" <<<"$before" && continue
    xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || continue
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG || continue
    box="$id"
    return 0
  done
  return 1
}
box_or_end() { new_dialog || ! kill -0 "$pid" 2>/dev/null; }

# The caption's bytes, read whatever the locale.
caption_bytes() { xprop -id "$box" -notype -f _NET_WM_NAME 8x _NET_WM_NAME | sed 's/^[^=]*= //; s/0x//g; s/,//g'; }

# Reads a screenshot of the box against MESSAGE: its first line of text must have the message's
# words, each as wide as its letters make it (whatever the font), and below it lies the button.
# Ink is what differs from the box's background (its corner pixel). Prints "text ok" or what was
# read, and "button X Y", the middle of the button.
read_box() {  # MESSAGE
  local bg
  import -window "$box" "$work/box.png" 2>/dev/null || return 1
  bg=$(convert "$work/box.png" -format '%[pixel:p{0,0}]' info:) || return 1
  convert "$work/box.png" \( +clone -fill "$bg" -colorize 100 \) -compose difference -composite \
    -colorspace gray -threshold 10% -negate -compress none pbm:- | awk -v msg="$1" '
    NR == 1 || /^#/ { next }
    !w { w = $1; h = $2; next }
    { for (i = 1; i <= NF; i++) for (j = 1; j <= length($i); j++) {
        if (substr($i, j, 1) == 1) { y = int(k / w); row[y] = 1; ink[y, k % w] = 1 }
        k++ } }
    function columns(from, to, out,   x, y) {  # columns with ink in rows [from, to)
      for (x = 0; x < w; x++) { out[x] = 0; for (y = from; y < to; y++) if (ink[y, x]) { out[x] = 1; break } }
    }
    END {
      # The first band of rows with ink is the text, the next one the button.
      y = 0; while (y < h && !row[y]) y++; t0 = y; while (y < h && row[y]) y++; t1 = y
      while (y < h && !row[y]) y++; b0 = y; while (y < h && row[y]) y++; b1 = y
      columns(b0, b1, c); x0 = -1
      for (x = 0; x < w; x++) if (c[x]) { if (x0 < 0) x0 = x; x1 = x }
      if (x0 >= 0) printf "button %d %d\n", (x0 + x1) / 2, (b0 + b1) / 2
      # Runs of ink columns and the gaps between them; the widest gaps, as many as the message
      # has spaces, are the spaces, and must be wider than any gap inside a word.
      columns(t0, t1, c); runs = 0; gaps = 0
      for (x = 0; x < w; x++) if (c[x]) {
        if (x == 0 || !c[x - 1]) { if (runs) gap[++gaps] = x - stop[runs]; start[++runs] = x }
        stop[runs] = x + 1
      }
      nw = split(msg, word, " ")
      for (t = w; t > 0; t--) { n = 0; for (i = 1; i <= gaps; i++) if (gap[i] >= t) n++; if (n >= nw - 1) break }
      if (n != nw - 1) { printf "text of %d runs, no %d clear spaces\n", runs, nw - 1; exit }
      words = 1; from = start[1]; total = 0; letters = 0
      for (i = 1; i <= runs; i++) {
        if (i == runs || gap[i] >= t) { width[words] = stop[i] - from; total += width[words]; from = start[i + 1]; words++ }
      }
      for (i = 1; i < words; i++) letters += length(word[i])
      line = ""
      for (i = 1; i < words; i++) {
        r = width[i] * letters / (total * length(word[i]))
        line = line " " width[i]
        if (r < 0.6 || r > 1.4) bad = bad " \"" word[i] "\" is " width[i] " px"
      }
      if (bad != "") print "text: words of" line " px:" bad; else print "text ok"
    }'
}
box_shows() { read_box "$1" >"$work/box_read" && grep -qx "text ok" "$work/box_read"; }  # MESSAGE

# The game started with the given environment changes ends with 1 and a plain message. BOX says
# whether the box can show on this display: there it must show the message and the caption, the
# game waits for it, and it is closed as a user would, with a click on OK.
refused() {  # WHAT BOX ENV...
  local what="$1" want="no box" message x y
  [ "$2" = box ] && [ "$box_fonts" = 1 ] && want="a box"
  shift 2
  before=$(top_windows)
  box=
  env "$@" "$game" >"$work/out" 2>&1 & pid=$!
  wait_for box_or_end
  check "$([ -n "$box" ] && echo "a box" || echo "no box")" "$want" "$what: $want"
  if [ -n "$box" ]; then
    check "$(caption_bytes)" "$(printf %s 'エラー発生' | od -An -tx1 | xargs)" "$what: the box's caption"
    check "$(kill -0 "$pid" 2>/dev/null && echo waits)" waits "$what: the game waits for the box"
    message=$(sed -n 's/^[^:]*: \(cannot open the game window.*\)/\1/p' "$work/out" | head -n 1)
    wait_for box_shows "$message"
    check "$(grep "^text" "$work/box_read")" "text ok" "$what: the box shows the message"
    read -r x y < <(sed -n 's/^button //p' "$work/box_read")
    if [ -n "$y" ]; then xdotool mousemove --window "$box" "$x" "$y" click 1; else echo "FAIL: $what: no OK button"; fail=1; fi
  fi
  wait_exit "$pid"
  # A game still waiting for its box: the box's process goes first, so none is left without its game.
  [ "$rc" = running ] && { pkill -P "$pid"; kill "$pid"; } 2>/dev/null
  check "$rc" 1 "$what: exit status"
  [ -n "$box" ] && check "$(xwininfo -id "$box" >/dev/null 2>&1 && echo open || echo gone)" gone "$what: the box is gone"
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

#       what                                         box  environment
refused "no display"                                 -    -u DISPLAY -u WAYLAND_DISPLAY
refused "a display nobody serves"                    -    DISPLAY=":$n"
refused "an unknown video driver"                    box  SDL_VIDEODRIVER=bogus
refused "the dummy video driver"                     box  SDL_VIDEODRIVER=dummy
refused "the old headless switch without a display"  -    -u DISPLAY -u WAYLAND_DISPLAY SHOOTER_HEADLESS=1
# The old switch no longer hides a game that has a display.
SHOOTER_HEADLESS=1 starts_normally "the old headless switch with a display"
exit "$fail"
