#!/usr/bin/env bash
# medley on a real X display (Xvfb): a 256-colour 320 x 200 picture made by ImageMagick is
# shown in one window, made once, of the 320 x 200 mode's shape, scaled by a whole number, its
# pixels the picture's own from the top left; a key ends the show and the window goes. With
# /D1 and a tune the window closes by itself after the tune and the second.
source "$(dirname "$0")/lib.bash" || exit 1
source "$TW_E2E_DIR/x11.bash"
tw_work_dir
# The X client libraries SDL loads keep some memory to the end of the process (the D-Bus
# connection, the display's); in a sanitizer build that is no leak of ours. medley's own code
# is checked for leaks by its in-process tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
/usr/bin/convert -size 320x200 plasma:red-yellow -seed 3 -colors 256 -type Palette PCX:pic.pcx
cp "$src/examples/fanfare.MUS" .
pcxtoppm pic.pcx > pic.ppm 2>/dev/null

tw_x_start 1280x1024x24
tw_x_watch "$work/events"

# The show, in a terminal whose keys end it.
tw_start "cd $work && DISPLAY=$DISPLAY ASAN_OPTIONS=$ASAN_OPTIONS timeout --foreground 300 $bin/medley pic.pcx; echo EXIT=\$?"
tw_until 60 tw_x_shown_window >/dev/null || tw_fail "no window was shown"
read -r id _ < <(tw_x_shown_window)
geometry=$(tw_until 30 tw_x_geometry "$id") || tw_fail "the window $id is gone"
read -r x y w h <<< "$geometry"
echo "medley's window $id: ${w}x$h at ($x,$y)"
[ $((w % 320)) -eq 0 ] && [ $((h % 200)) -eq 0 ] && [ $((w / 320)) -eq $((h / 200)) ] ||
  tw_fail "the window ${w}x$h is not the 320x200 mode scaled"
scale=$((w / 320))
name=$(tw_until 30 tw_x_window_name "$id") || true
[ "$name" = "medley pic.pcx" ] || tw_fail "the window is named \"$name\", not \"medley pic.pcx\""
/usr/bin/convert ppm:pic.ppm -sample "${w}x$h!" expect.png

# Screenshots of the whole screen until the window's part is the picture scaled (the window
# may be drawn a moment after it is mapped).
picture_shown() {
  tw_x_shot shot.png || return 1
  /usr/bin/convert shot.png -crop "${w}x$h+$x+$y" +repage window.png || return 1
  [ "$(/usr/bin/compare -metric AE window.png expect.png null: 2>&1)" = "0" ]
}
tw_until 60 picture_shown || {
  echo "differing pixels: $(/usr/bin/compare -metric AE window.png expect.png null: 2>&1)" >&2
  tw_fail "the window does not show the picture"
}
echo "window ${w}x$h (scale $scale): all pixels the picture's own"
tw_keys Enter
tw_wait_for "EXIT=0"
tw_until 30 tw_x_destroyed "$id" || tw_fail "the window was not destroyed"

# One window, made once: during the show, one window of the picture's size was created (and
# no other was mapped).
tw_x_events > show_events.txt
made=$(awk -v w="$w" -v h="$h" '$1 == "create" && $5 == w && $6 == h' show_events.txt | wc -l)
all=$(grep -c '^create' show_events.txt || true)
mapped=$(grep -c '^map' show_events.txt || true)
echo "windows created during the show: $all, of the picture's size: $made, mapped: $mapped"
[ "$made" -eq 1 ] || { cat show_events.txt >&2; tw_fail "$made windows of the picture's size were made"; }
[ "$mapped" -eq 1 ] || { cat show_events.txt >&2; tw_fail "$mapped windows were mapped"; }

# A tune, then a hold of one second: medley ends by itself.
from=$(wc -l < events)
start=$(date +%s%N)
timeout 120 env TOMEWISE_SPEAKER_WAV=tune.wav "$bin/medley" pic.pcx fanfare.MUS /D1 </dev/null
end=$(date +%s%N)
took_ms=$(((end - start) / 1000000))
echo "with the tune and /D1 medley ended by itself after $took_ms ms"
[ "$took_ms" -ge 4170 ] || tw_fail "ended before the tune and the second had passed"
made=$(tw_x_events "$from" | awk -v w="$w" -v h="$h" '$1 == "create" && $5 == w && $6 == h' | wc -l)
[ "$made" -eq 1 ] || tw_fail "$made windows of the picture's size were made for the timed show"
python3 - <<'PY'
import wave
w = wave.open("tune.wav")
assert abs(w.getnframes() / w.getframerate() - 3.174) < 0.3, "the tune did not play whole"
PY
echo "medley window: ok"
