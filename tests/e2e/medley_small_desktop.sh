#!/usr/bin/env bash
# medley on desktops too small for a picture's own mode (Xvfb): a 1024 x 768 picture on an
# 800 x 600 desktop is shown in the largest mode the desktop holds whole, 800 x 600, scaled
# down whole with its shape kept (each pixel from the middle of the part of the picture it
# stands for); with panels that leave 800 x 560 of it (the work area a
# window manager announces) the mode is 640 x 480; a desktop smaller than every mode is not suitable for the
# picture; a window that cannot be made is reported, and the show goes on with the voice.
source "$(dirname "$0")/lib.bash" || exit 1
source "$TW_E2E_DIR/x11.bash"
tw_work_dir
# (What the X client libraries keep to the end is no leak of ours: see medley_window.sh.)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
/usr/bin/convert -size 1024x768 plasma:red-blue -seed 5 -colors 256 -type Palette PCX:big.pcx
pcxtoppm big.pcx 2>/dev/null | /usr/bin/convert ppm:- -depth 8 rgb:big.rgb
printf '#!/bin/sh\necho spoken >> "%s/spoken"\n' "$work" > say.exe
chmod +x say.exe

tw_x_start 800x600x24
tw_x_watch "$work/events"

# Shows big.pcx in a terminal whose Enter ends the show, and checks that its window is
# WxH, lies whole on the screen and shows the whole picture scaled to W x H.
shows_scaled() {
  local want_w="$1" want_h="$2" from id geometry x y w h
  from=$(wc -l < events)
  tw_start "cd $work && DISPLAY=$DISPLAY ASAN_OPTIONS=$ASAN_OPTIONS timeout --foreground 300 $bin/medley big.pcx; echo EXIT=\$?"
  tw_until 60 tw_x_shown_window "$from" >/dev/null || tw_fail "no window was shown"
  read -r id _ < <(tw_x_shown_window "$from")
  geometry=$(tw_until 30 tw_x_geometry "$id") || tw_fail "the window $id is gone"
  read -r x y w h <<< "$geometry"
  echo "a 1024x768 picture on a ${usable} desktop: a ${w}x$h window at ($x,$y)"
  [ "$w" -eq "$want_w" ] && [ "$h" -eq "$want_h" ] || tw_fail "the window is not ${want_w}x$want_h"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 800 ] && [ $((y + h)) -le 600 ] ||
    tw_fail "the window does not lie whole on the screen"
  python3 - "$w" "$h" <<'PY' || tw_fail "cannot make the expected picture"
import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
W, H = 1024, 768
pixels = open("big.rgb", "rb").read()
out = bytearray()
for y in range(h):
    sy = (2 * y + 1) * H // (2 * h)
    for x in range(w):
        sx = (2 * x + 1) * W // (2 * w)
        i = (sy * W + sx) * 3
        out += pixels[i:i + 3]
open("expect.rgb", "wb").write(out)
PY
  /usr/bin/convert -size "${w}x$h" -depth 8 rgb:expect.rgb expect.png
  window_shows_picture() {
    tw_x_shot shot.png || return 1
    /usr/bin/convert shot.png -crop "${w}x$h+$x+$y" +repage window.png || return 1
    [ "$(/usr/bin/compare -metric AE window.png expect.png null: 2>&1)" = "0" ]
  }
  tw_until 60 window_shows_picture || tw_fail "the window does not show the whole picture scaled"
  tw_keys Enter
  tw_wait_for "EXIT=0"
  tw_until 30 tw_x_destroyed "$id" "$from" || tw_fail "the window was not destroyed"
}

usable=800x600
shows_scaled 800 600

# A window manager's panels leave 800 x 560: the 800 x 600 mode does not fit whole.
timeout 10 xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 800, 560"
usable=800x560
shows_scaled 640 480
timeout 10 xprop -root -remove _NET_WORKAREA

# No window can be made (a visual the server does not have): reported, no hold, and the show
# goes on with the speaker program.
from=$(wc -l < events)
code=0
out=$(SDL_VIDEO_X11_WINDOW_VISUALID=0x7777 timeout 60 "$bin/medley" big.pcx say.exe </dev/null 2>&1) || code=$?
[ "$code" -eq 0 ] || tw_x_fail "exit code $code: $out"
[ "$out" = "medley: Error: 11. Unable to set Graphics mode." ] || tw_x_fail "$out"
[ "$(cat spoken)" = "spoken" ] || tw_x_fail "the speaker program did not run after the failure"
grep -q '^map' <<<"$(tw_x_events "$from")" && tw_x_fail "a window was shown"

# A desktop smaller than the smallest mode: no mode can be set, nothing is held, exit code 0.
tw_bg_cleanup
tw_x_start 300x180x24
code=0
out=$(timeout 60 "$bin/medley" big.pcx </dev/null 2>&1) || code=$?
[ "$code" -eq 0 ] || tw_x_fail "exit code $code: $out"
[ "$out" = "medley: Hardware not suitable for this Graphics file." ] || tw_x_fail "$out"
echo "medley on small desktops: ok"
