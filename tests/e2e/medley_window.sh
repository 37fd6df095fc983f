#!/usr/bin/env bash
# medley on a real X display (Xvfb): a 256-colour 320 x 200 picture made by ImageMagick is
# shown in a window of the 320 x 200 mode's shape, scaled by a whole number, its pixels the
# picture's own from the top left; with /D1 and a tune the window closes by itself after the
# tune and the second; on a desktop too small for any mode the hardware is not suitable.
set -euo pipefail
bin="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The X client libraries SDL loads keep some memory to the end of the process (the D-Bus
# connection, the display's); in a sanitizer build that is no leak of ours. medley's own code
# is checked for leaks by its in-process tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
/usr/bin/convert -size 320x200 plasma:red-yellow -seed 3 -colors 256 -type Palette PCX:pic.pcx
cp "$2/examples/fanfare.MUS" .

cat > show.sh <<'SH'
set -euo pipefail
bin="$1"
"$bin/medley" pic.pcx /D4 &
pid=$!
id=""
for i in $(seq 1 100); do
  id=$(xwininfo -root -tree | awk '/"medley pic.pcx"/ {print $1; exit}')
  [ -n "$id" ] && break
  sleep 0.05
done
[ -n "$id" ] || { echo "FAIL: no window" >&2; exit 1; }
sleep 1
import -window "$id" shot.png
xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}' > size.txt
wait "$pid"
echo "medley exit $?" > exit.txt

# A tune, then a hold of one second: medley ends by itself.
start=$(date +%s.%N)
timeout 20 env TOMEWISE_SPEAKER_WAV=tune.wav "$bin/medley" pic.pcx fanfare.MUS /D1
end=$(date +%s.%N)
echo "$start $end" > timed.txt
SH
xvfb-run -a -s "-screen 0 1280x1024x24" bash show.sh "$bin"
[ "$(cat exit.txt)" = "medley exit 0" ] || { echo "FAIL: $(cat exit.txt)" >&2; exit 1; }

/usr/bin/convert shot.png -depth 8 rgb:shot.rgb
pcxtoppm pic.pcx 2>/dev/null | /usr/bin/convert ppm:- -depth 8 rgb:pic.rgb
python3 - "$(cat size.txt)" "$(cat timed.txt)" <<'PY'
import sys
w, h = map(int, sys.argv[1].split())
start, end = map(float, sys.argv[2].split())
assert w % 320 == 0 and h % 200 == 0 and w // 320 == h // 200, "window %dx%d is not the 320x200 mode scaled" % (w, h)
scale = w // 320
shot = open("shot.rgb", "rb").read()
pic = open("pic.rgb", "rb").read()
assert len(shot) == w * h * 3 and len(pic) == 320 * 200 * 3
wrong = 0
for y in range(200):
    for x in range(320):
        want = pic[(y * 320 + x) * 3:(y * 320 + x) * 3 + 3]
        for dy in range(scale):
            for dx in range(scale):
                at = ((y * scale + dy) * w + x * scale + dx) * 3
                if shot[at:at + 3] != want:
                    wrong += 1
assert wrong == 0, "%d screen pixels differ from the picture's" % wrong
colours = len(set(pic[i:i + 3] for i in range(0, len(pic), 3)))
print("window %dx%d (scale %d): all pixels the picture's own, %d colours" % (w, h, scale, colours))
took = end - start
print("with the tune and /D1 medley ended by itself after %.2f s" % took)
assert took >= 3.17 + 1.0, "ended before the tune and the second had passed"
PY
python3 - <<'PY'
import wave
w = wave.open("tune.wav")
assert abs(w.getnframes() / w.getframerate() - 3.174) < 0.3, "the tune did not play whole"
PY
# A desktop smaller than the smallest mode: no mode can be set, nothing is held, exit code 0.
out=$(xvfb-run -a -s "-screen 0 300x180x24" "$bin/medley" pic.pcx 2>&1) || { echo "FAIL: exit $?" >&2; exit 1; }
echo "$out" | grep -qF "medley: Hardware not suitable for this Graphics file." || { echo "FAIL: $out" >&2; exit 1; }
echo "medley window: ok"
