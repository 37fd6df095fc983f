#!/usr/bin/env bash
# "Test a MDV File" runs medley on the voice while the kit's screen, with its "Playing" bar,
# stays on the terminal; the bar is gone once medley has ended. What medley reports about a
# voice it cannot load is shown after it, until a key.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
# An MDV of 8 s at 8000 Hz (time constant 131): the disk audio driver plays it in real time.
python3 - "$work/voice.MDV" <<'PY'
import sys
n = 64000
samples = bytes(0x40 + (i * 7) % 0x80 for i in range(n))
head = b"Creative Voice File\x1a" + (26).to_bytes(2, "little") + (0x010A).to_bytes(2, "little") \
    + (0x1129).to_bytes(2, "little") + b"\x01" + (n + 2).to_bytes(3, "little") + bytes([131, 0])
open(sys.argv[1], "wb").write(head + samples + b"\0\0")
PY
printf 'not a voice file at all, but long enough' > "$work/bad.MDV"

tw_kit_to_menu "cd $work && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/card.raw $bin/tomewise; echo EXIT=\$?"
tw_keys u
tw_wait_for "Utilities Menu"
tw_keys w
tw_wait_for "Tomewise WAV File Converter"
tw_keys t Enter
tw_wait_for "Enter name of MDV file."
tw_keys voice Enter
tw_wait_for "Playing voice.MDV"
# medley is playing: it has begun to write the sound (8 s of it), and the bar is still there.
tw_wait_until "medley to write sound" test -s "$work/card.raw" || tw_fail "medley did not start playing"
tw_screen_has "Playing voice.MDV" || tw_fail "the bar is not on the screen while medley plays"
tw_screen_has "Tomewise MDV File Test" || tw_fail "the kit's screen is not on the terminal while medley plays"
# When medley has ended, the utility's menu is back without the bar.
TW_DEADLINE=90 tw_wait_for "Test a MDV File"
[ "$(stat -c %s "$work/card.raw")" -ge 64000 ] || tw_fail "the menu came back before the voice had played"
tw_screen_has "Playing" && tw_fail "the bar stayed after medley"
tw_screen_has "Press any key" && tw_fail "medley wrote nothing, yet the kit waits"

# A file medley cannot load: its message, then the menu after a key.
tw_keys t Enter
tw_wait_for "Enter name of MDV file."
tw_keys bad Enter
tw_wait_for "Press any key to continue."
tw_screen_has "Unable to load VOC File" || tw_fail "medley's message is not shown"
tw_keys x
tw_wait_for "Test a MDV File"
tw_screen_has "Playing" && tw_fail "the bar stayed after medley"
tw_keys Escape
tw_wait_for "Utilities Menu"
tw_keys q Enter
tw_wait_for "Main Menu"
tw_keys q
tw_wait_for "EXIT=0"
echo ok
