#!/usr/bin/env bash
# The sample book's "lamp" button runs medley on the sample picture and tune: compiled from
# its file list, the book is read on a terminal with an X display (Xvfb) beside it; the
# button's entry opens medley's window, the fanfare plays, the window closes by itself after
# its hold and the chapter is back.
source "$(dirname "$0")/lib.bash" || exit 1
source "$TW_E2E_DIR/x11.bash"
tw_work_dir
screen_lacks() { tw_screen_lacks "$1"; }

tw_x_start 1280x1024x24
tw_x_watch "$work/events"

tw_make_book --sample-list

# (What the X client libraries keep to the end is no leak of ours: see medley_window.sh.)
tw_start "cd $work && ASAN_OPTIONS=detect_leaks=0 DISPLAY=$DISPLAY TOMEWISE_SPEAKER_WAV=$work/tune.wav PATH=$bin:\$PATH timeout --foreground 300 ./LIGHTHOUSE.EXE; echo EXIT=\$?"
tw_wait_for "Keeper's Almanac"
tw_keys Down Down Enter
tw_wait_for "Top= 1/"
tw_keys h
tw_wait_for "►"
tw_screen_has "lamp" || tw_fail "the choice list lacks the lamp"
from=$(wc -l < "$work/events")
tw_keys Down Enter
tw_until 60 tw_x_shown_window "$from" >/dev/null || tw_fail "medley's window did not open"
read -r id _ < <(tw_x_shown_window "$from")
name=$(tw_until 30 tw_x_window_name "$id") || true
[ "$name" = "medley lighthouse.pcx" ] || tw_fail "the window shown is \"$name\", not medley's"
# The fanfare (3.2 s), the hold (2 s) and the fades; then the window is gone by itself.
tw_until 90 tw_x_destroyed "$id" "$from" || tw_fail "the window did not close by itself"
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
tw_until 30 screen_lacks "►  lamp" || tw_fail "the choice list did not close"
tw_keys q
tw_wait_for "Keeper's Almanac"
tw_keys Escape
tw_wait_for "EXIT=0"
echo ok
