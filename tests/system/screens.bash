# Shared by the system scripts (sourced, not a test of its own): the checks, the waits, the game's
# window and its screenshots. Expects `work` (a scratch folder); `name`, `full` and `win` where
# the screenshots need them.
#
# Nothing here sleeps a fixed time before a check: every wait polls for what the check needs, for
# up to $deadline seconds, so a slow start on a busy machine only makes the test take longer.

title="ZODOZAVADER SF SHOOTING GAME"
deadline=${deadline:-90}

# A game's leak check at exit can fail without finding anything: the checker's own thread that
# stops the others for the scan may crash ("Tracer caught signal", then "LeakSanitizer has
# encountered a fatal error") and end the game with status 1. That says nothing about the game, so
# the run that saw it ends with this status (wait_exit), and in_own_xvfb starts it once more in a
# new display. A leak report is never taken for it, and a second crash fails the test.
checker_crash_status=75

# Runs a command in a virtual X display of its own, SCREEN being WIDTHxHEIGHT; returns its status,
# after running it once more when it ended on a leak checker's crash (see checker_crash_status).
in_own_xvfb() {  # SCREEN COMMAND...
  local status
  in_one_xvfb "$@"
  status=$?
  if [ "$status" = "$checker_crash_status" ]; then
    echo "(a game's leak checker crashed: the run starts once more)"
    in_one_xvfb "$@"
    status=$?
    if [ "$status" = "$checker_crash_status" ]; then
      echo "FAIL: a game's leak checker crashed in the second run too"
      status=1
    fi
  fi
  return "$status"
}

# Runs a command in a virtual X display of its own, SCREEN being WIDTHxHEIGHT; returns its status.
# The server picks a free display number itself (-displayfd), so scripts that run at the same time
# never share, or shut down, each other's display (xvfb-run -a can hand two of them the same one).
# -noreset: a server resets when its last client leaves, and a game started just then (after a
# game that ended, with no other client connected) would find no display.
# The command runs in a process group of its own, ended with the display however this script ends
# (a failed check, Ctrl-C, a timeout's TERM): every game, helper and error box it started goes with
# it, also a box's process whose game was killed first.
in_one_xvfb() {  # SCREEN COMMAND...
  local screen="$1" number status
  shift
  xvfb_dir="$(mktemp -d)"
  trap end_own_xvfb EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${screen}x24" 3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
  xvfb_pid=$!
  if ! wait_for grep -q . "$xvfb_dir/display"; then
    echo "FAIL: no virtual display"; cat "$xvfb_dir/log"; end_own_xvfb; return 1
  fi
  number="$(head -n 1 "$xvfb_dir/display")"
  # Started in the background, setsid makes the command the leader of a new group (its pid).
  DISPLAY=":$number" INSIDE_XVFB=1 setsid "$@" &
  group=$!
  wait "$group"
  status=$?
  end_own_xvfb
  return "$status"
}

# Ends what in_own_xvfb started: the command's group (TERM, then KILL for what outlives it), then
# the display.
end_own_xvfb() {
  if [ -n "${group:-}" ]; then
    kill -TERM -- "-$group" 2>/dev/null
    deadline=10 wait_for eval "! kill -0 -- -$group 2>/dev/null" || kill -KILL -- "-$group" 2>/dev/null
  fi
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "${xvfb_dir:-}"
  group="" xvfb_pid="" xvfb_dir=""
}

# Runs the calling script again inside a virtual X display of SCREEN, unless it already runs in one.
in_xvfb() {  # SCREEN SCRIPT ARGS...
  [ -n "${INSIDE_XVFB:-}" ] && return 0
  in_own_xvfb "$@"
  exit $?
}

# What every game a script starts runs with: no sound card (a script that records the sound picks
# its driver afterwards), the leak suppressions, and a scratch folder `work`, removed at the end,
# that is also the private runtime folder, so its single-instance lock meets no other test's.
# The sanitizers write what they report to $work/sanitizer.PID, a file per process, so that a
# game's leak check can be told from another's; wait_exit shows a game's file on stderr when the
# game ends, and the end of the script those of the rest (games killed, helpers).
# The renderer's shader cache is off: it writes to disk from a thread of idle priority, which on
# busy cores gets no processor time for minutes, and closing the display waits for it.
# (The TERM that ends the script's group also goes through the EXIT trap, which removes it.)
# Expects `here`, the scripts' folder.
game_env() {
  export SDL_AUDIODRIVER=dummy
  export MESA_SHADER_CACHE_DISABLE=true
  work="$(mktemp -d)"
  export LSAN_OPTIONS="suppressions=$here/../lsan.supp:print_suppressions=0:log_path=$work/sanitizer"
  export XDG_RUNTIME_DIR="$work"
  trap 'show_sanitizer_logs "$work"/sanitizer.*; rm -rf "$work"' EXIT
  trap 'exit 143' TERM
}

# Copies sanitizer reports to stderr, each once.
show_sanitizer_logs() {  # FILE...
  local log
  for log in "$@"; do
    [ -f "$log" ] || continue
    case "$log" in *.shown) continue ;; esac
    echo "--- ${log##*/}:" >&2
    cat "$log" >&2
    mv "$log" "$log.shown"
  done
}

# Whether the leak checker of game PID crashed and reported no leak (its report, once shown).
leak_checker_crashed() {  # PID
  local log="$work/sanitizer.$1.shown"
  [ -f "$log" ] && grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
    grep -q "Tracer caught signal" "$log" && ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$log"
}

fail=0
check() {
  if [ "$1" != "$2" ]; then echo "FAIL: ${name:+$name: }$3 (got '$1', want '$2')"; fail=1
  else echo "ok: ${name:+$name: }$3"; fi
}

# Runs a command until it succeeds, for up to $deadline seconds. Returns its last status.
wait_for() {
  local end=$((SECONDS + deadline))
  until "$@"; do
    if [ "$SECONDS" -ge "$end" ]; then return 1; fi
    sleep 0.2
  done
}

# The game's visible window with a W x H client area (SDL may replace its first window while it
# sets up the renderer or the fullscreen mode, so the size tells the one that stays).
window_of_size() {  # W H
  local id
  for id in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
    if [ "$(xdotool getwindowgeometry "$id" 2>/dev/null | awk '/Geometry/ {print $2}')" = "${1}x${2}" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
find_window() { wait_for window_of_size "$@"; }  # W H: prints the window id

# Waits for game PID to end; sets rc to its exit code, or to "running". A game whose leak checker
# crashed ends the script with $checker_crash_status, so that the run starts again, unless a check
# has failed already (then it is not run again, and rc fails its check).
wait_exit() {
  rc=running
  if wait_for eval "! kill -0 $1 2>/dev/null"; then wait "$1"; rc=$?; fi
  [ "$rc" = running ] && return
  show_sanitizer_logs "$work/sanitizer.$1"
  if leak_checker_crashed "$1"; then
    echo "(the leak checker crashed as game $1 ended with status $rc; it reported no leak)"
    [ "$fail" = 0 ] && exit "$checker_crash_status"
  fi
}

# The title reads a key only while it is held when a title frame runs: holds KEY until the command
# succeeds.
hold_key() {  # KEY COMMAND...
  local key="$1" result=0
  shift
  xdotool keydown "$key"
  wait_for "$@" || result=1
  xdotool keyup "$key"
  return "$result"
}

shot() {  # NAME: the whole screen in fullscreen, the client area in a window
  if [ "${full:-1}" = 1 ]; then import -window root "$work/$1.png"; else import -window "$win" "$work/$1.png"; fi
}
# Takes screenshot NAME again and again until the command succeeds (for up to $deadline seconds).
wait_shot() {  # NAME COMMAND...
  wait_for shot_and "$@"
}
shot_and() { shot "$1" && "${@:2}"; }

max_in() {  # brightest channel value (0 to 255) in a rectangle WxH+X+Y of a shot
  convert "$work/$1.png" -crop "$2" +repage -format '%[fx:int(255*maxima)]' info:
}
shade() {  # "black" or "lit": the mean brightness of a rectangle WxH+X+Y of a shot
  convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info: |
    awk '{ print ($1 < 0.002) ? "black" : "lit" }'
}
is_lit() { [ "$(shade "$@")" = lit ]; }  # NAME WxH+X+Y

# Pixels of the playfield's title area in a shot that differ from the title picture (16-bit
# displays round the colours, hence the fuzz). Expects bin, H (the screen's height) and L (the
# playfield's left edge).
title_diff() {  # NAME
  convert "$work/$1.png" -crop "360x480+${L}+$(( (H - 480) / 2 ))" +repage "$work/$1_title.png"
  compare -metric AE -fuzz 4% "$work/$1_title.png" "$bin/IMAGE/TITLEC.BMP" null: 2>&1
}
shows_title() { [ "$(title_diff "$1")" = 0 ]; }  # NAME
left_title() { [ "$(title_diff "$1")" -gt 1000 ]; }  # NAME
