# Shared by the screenshot scripts (sourced, not a test of its own). Expects: name, full, work,
# title, and after the window is found, win.

fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $name: $3 (got '$1', want '$2')"; fail=1; else echo "ok: $name: $3"; fi; }

# The window the game keeps (SDL may replace its first window when going fullscreen).
find_window() {
  for _ in $(seq 1 200); do
    id=$(xdotool search --name "^${title}\$" 2>/dev/null | tail -n 1)
    if [ -n "$id" ]; then sleep 1; xdotool search --name "^${title}\$" 2>/dev/null | tail -n 1; return 0; fi
    sleep 0.1
  done
  return 1
}

shot() {  # the whole screen in fullscreen, the client area in a window: W x H
  if [ "$full" = 1 ]; then import -window root "$work/$1.png"; else import -window "$win" "$work/$1.png"; fi
}

max_in() {  # brightest channel value in a rectangle WxH+X+Y of a shot
  convert "$work/$1.png" -crop "$2" +repage -format '%[fx:int(255*maxima)]' info:
}
