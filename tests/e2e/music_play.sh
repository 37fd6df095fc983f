#!/usr/bin/env bash
# Plays the sample tune from the music editor in a real terminal with the speaker recorded to
# a WAV file, and checks the recording holds the tune.
set -euo pipefail
bin="$1"
src="$2"
source "$(dirname "$0")/lib.bash"
work=$(mktemp -d)
trap 'tw_cleanup; rm -rf "$work"' EXIT
cp "$src/examples/fanfare.MUS" "$work/"

tw_kit_to_menu "cd $work && TOMEWISE_SPEAKER_WAV=$work/out.wav $bin/tomewise; echo EXIT=\$?; exec sleep 120"
tw_keys u
tw_wait_for "Utilities Menu"
tw_keys c
tw_wait_for "Play a Music File"
tw_keys Down Enter
tw_wait_for "Enter name of"
tw_keys fanfare Enter
# The tune takes about two seconds; the menu is back when it has played.
sleep 1
tw_wait_for "Play a Music File"
tw_keys Escape
tw_wait_for "Utilities Menu"
tw_keys q
tw_wait_for "Main Menu"
tw_keys q
tw_wait_for "EXIT=0"
[ -s "$work/out.wav" ] || tw_fail "nothing was recorded"
# Count the tones: each note is a run of non-silent samples between gaps.
python3 - "$work/out.wav" <<'PY'
import struct, sys, wave
w = wave.open(sys.argv[1])
assert w.getnchannels() == 1 and w.getsampwidth() == 2, "16-bit mono expected"
data = w.readframes(w.getnframes())
samples = struct.unpack('<%dh' % (len(data) // 2), data)
rate = w.getframerate()
tones, inside, quiet = 0, False, 0
for s in samples:
    if s != 0:
        if not inside:
            tones += 1
        inside, quiet = True, 0
    else:
        quiet += 1
        if quiet > rate // 200:
            inside = False
seconds = len(samples) / rate
print("tones", tones, "seconds", round(seconds, 2))
assert tones == 6, "the fanfare has six notes, heard %d" % tones
assert seconds > 1.0
PY
echo ok
