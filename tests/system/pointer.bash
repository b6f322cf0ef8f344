# Shared by the scripts that steer a fullscreen game with the pointer (sourced, not a test of its
# own; screens.bash first). Expects: bin, work, W x H (the picture), and after `letterbox DESKTOP`, the placement.

# Where the W x H picture lies on a fullscreen desktop: scaled to fit, its shape kept, centred.
letterbox() {  # DESKTOP as WIDTHxHEIGHT; sets box_x box_y box_w box_h
  local sw=${1%x*} sh=${1#*x}
  if (( W * sh == H * sw )); then
    box_x=0; box_y=0; box_w=$sw; box_h=$sh
  elif (( W * sh > H * sw )); then
    box_w=$sw; box_h=$(( H * sw / W )); box_x=0; box_y=$(( (sh - box_h) / 2 ))
  else
    box_h=$sh; box_w=$(( W * sh / H )); box_y=0; box_x=$(( (sw - box_w) / 2 ))
  fi
}

# Warps the pointer (a warp passes any clip) to the screen pixel nearest the middle of picture pixel
# (x, y); the first screen pixel of a picture pixel may be reported as the one before it, as the
# renderer maps the pointer back with float arithmetic.
point_at() {  # X Y
  xdotool mousemove $(( box_x + ((2 * $1 + 1) * box_w - W + 2 * W - 1) / (2 * W) )) \
    $(( box_y + ((2 * $2 + 1) * box_h - H + 2 * H - 1) / (2 * H) ))
}

# The screen scaled back to the W x H picture, twice: the renderer's scaling may show a picture pixel
# from the middle or from the end of the screen pixels it covers, so one sample each
# ($work/picture_mid.png, $work/picture_end.png).
picture() {
  import -window root "$work/screen.png" || return 1
  local crop="${box_w}x${box_h}+${box_x}+${box_y}"
  convert "$work/screen.png" -crop "$crop" +repage -sample "${W}x${H}!" "$work/picture_mid.png" &&
    convert "$work/screen.png" -crop "$crop" +repage -define sample:offset=90 -sample "${W}x${H}!" \
      "$work/picture_end.png"
}

# Whether one of the two pictures shows most of a sprite (source rectangle WxH+X+Y of a BMP, black
# transparent) at (x, y): its pixels that the picture lacks are counted with a fuzz for the colours'
# rounding, and at most a tenth may lack. The waits call this several times a second, so the sprite
# and its count of opaque pixels are made once, and each picture's part is checked in one command.
sprite_at() {  # BMP GEOMETRY X Y
  local size="${2%%+*}" sprite="$work/sprite_${1//\//_}_$2.png" opaque lacking sample
  if [ ! -s "$sprite.opaque" ]; then
    convert "$bin/$1" -crop "$2" +repage -transparent black "$sprite" &&
      convert "$sprite" -alpha extract -format '%[fx:int(mean*w*h+0.5)]' info: >"$sprite.opaque" || return 1
  fi
  opaque=$(<"$sprite.opaque")
  for sample in mid end; do
    # The part of the picture against itself with the sprite laid over it.
    lacking=$(convert "$work/picture_$sample.png" -crop "${size}+${3}+${4}" +repage \
      \( +clone "$sprite" -composite \) -fuzz 8% -metric AE -compare -format '%[distortion]' info:)
    [ "${lacking%.*}" -le $(( opaque / 10 )) ] && return 0
  done
  return 1
}
