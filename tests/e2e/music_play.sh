#!/usr/bin/env bash
# Plays the sample tune twice from the music editor in a real terminal with the speaker
# recorded to a WAV file, and checks the recording holds the two tunes and nothing else.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
cp "$src/examples/fanfare.MUS" "$work/"

tw_kit_to_menu "cd $work && TOMEWISE_SPEAKER_WAV=$work/out.wav $bin/tomewise; echo EXIT=\$?"
tw_keys u
tw_wait_for "Utilities Menu"
tw_keys c
tw_wait_for "Play a Music File"
# The tune twice, with idle spells of a second before, between and after: the recorder keeps
# the two pieces alone, back to back.
for play in 1 2; do
  sleep 1
  tw_keys Down Enter
  tw_wait_for "Enter name of"
  tw_keys fanfare Enter
  # The tune takes about three seconds on a bare screen; the menu is back when it has played.
  tw_wait_gone "Enter name of"
  tw_wait_for "Play a Music File"
  tw_keys Home
done
sleep 1
tw_keys Escape
tw_wait_for "Utilities Menu"
tw_keys q
tw_wait_for "Main Menu"
tw_keys q
tw_wait_for "EXIT=0"
[ -s "$work/out.wav" ] || tw_fail "nothing was recorded"
# Each note is a run of non-silent samples between gaps. At tempo 132, staccato, C* sounds
# 170 ms and rests 56, C2 681 and 227, C3 1022 and 340: the tune lasts 3174 ms.
python3 - "$work/out.wav" <<'PY'
import struct, sys, wave
w = wave.open(sys.argv[1])
assert w.getnchannels() == 1 and w.getsampwidth() == 2, "16-bit mono expected"
data = w.readframes(w.getnframes())
samples = struct.unpack('<%dh' % (len(data) // 2), data)
rate = w.getframerate()
tones, start = [], None
for i, s in enumerate(samples + (0,)):
    if s != 0 and start is None:
        start = i
    elif s == 0 and start is not None:
        tones.append(1000.0 * (i - start) / rate)
        start = None
seconds = len(samples) / rate
print("tones", [round(t) for t in tones], "seconds", round(seconds, 3))
notes = [170, 170, 170, 681, 170, 1022]
assert len(tones) == 12, "two fanfares of six notes expected, heard %d" % len(tones)
for heard, note in zip(tones, notes * 2):
    assert abs(heard - note) < 40, "a note of %d ms was recorded as %d ms" % (note, heard)
assert abs(seconds - 2 * 3.174) < 0.3, "the recording lasts %.2f s, not the two tunes' 6.35 s" % seconds
PY
echo ok
