#!/usr/bin/env bash
# The sample book's "lamp" button runs medley on the sample picture and tune: compiled from
# its file list, the book is read on a terminal with an X display (Xvfb) beside it; the
# button's entry opens medley's window, the fanfare plays, the window closes by itself after
# its hold and the chapter is back.
set -euo pipefail
bin="$1"
src="$2"
source "$(dirname "$0")/lib.bash"
work=$(mktemp -d)
xpid=""
trap 'tw_cleanup; [ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$src/examples/." "$work/"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2>/dev/null &
xpid=$!
for i in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=":$(cat "$work/display")"

tw_kit_to_menu "cd $work && $bin/tomewise; echo EXIT=\$?; exec sleep 120"
tw_compile_sample_list_and_quit

# (What the X client libraries keep to the end is no leak of ours: see medley_window.sh.)
tw_start "cd $work && ASAN_OPTIONS=detect_leaks=0 DISPLAY=$display TOMEWISE_SPEAKER_WAV=$work/tune.wav PATH=$bin:\$PATH ./LIGHTHOUSE.EXE; echo EXIT=\$?; exec sleep 120"
tw_wait_for "Keeper's Almanac"
tw_keys Down Down Enter
tw_wait_for "Top= 1/"
tw_keys h
tw_wait_for "►"
tw_screen | grep -q "lamp" || tw_fail "the choice list lacks the lamp"
tw_keys Down Enter
seen=""
for i in $(seq 1 100); do
  if DISPLAY=$display xwininfo -root -tree | grep -q '"medley lighthouse.pcx"'; then seen=1; break; fi
  sleep 0.05
done
[ -n "$seen" ] || tw_fail "medley's window did not open"
# The fanfare (3.2 s), the hold (2 s) and the fades; then the window is gone by itself.
for i in $(seq 1 200); do
  DISPLAY=$display xwininfo -root -tree | grep -q '"medley lighthouse.pcx"' || break
  sleep 0.1
done
DISPLAY=$display xwininfo -root -tree | grep -q '"medley lighthouse.pcx"' && tw_fail "the window did not close by itself"
tw_wait_for "Top= 1/"
python3 - "$work/tune.wav" <<'PY'
import sys, wave
w = wave.open(sys.argv[1])
seconds = w.getnframes() / w.getframerate()
assert abs(seconds - 3.174) < 0.3, "the fanfare lasts 3.17 s, not %.2f" % seconds
PY
# The choice list is back; Escape closes it, q leaves the chapter.
tw_wait_for "►  lamp"
tw_keys Escape
sleep 0.2
tw_keys q
tw_wait_for "Keeper's Almanac"
tw_keys Escape
tw_wait_for "EXIT=0"
echo ok
