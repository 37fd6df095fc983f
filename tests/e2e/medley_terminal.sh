#!/usr/bin/env bash
# medley in a real terminal: its help stays on the screen after it ends with the cursor on
# row 24; /F alone shows nothing; a tune plays in text mode and medley ends by itself; a
# missing file is reported in the message box and ends with exit code 1; a picture without a
# display is reported before any sound; a voice plays on the card, or without one the speaker
# program speaks.
source "$(dirname "$0")/lib.bash" || exit 1
source "$TW_E2E_DIR/x11.bash"
tw_work_dir
# Every run ends by itself or, at the latest, by its timeout.
medley="timeout --foreground 120 $bin/medley"
screen_has() { tw_screen_has "$1"; }
cp "$src/examples/fanfare.MUS" "$work/"
/usr/bin/convert -size 320x200 gradient:red-blue -colors 256 -type Palette "PCX:$work/pic.pcx"
printf '#!/bin/sh\necho spoken > "%s/spoken"\n' "$work" > "$work/say.exe"
chmod +x "$work/say.exe"

row() { tw_screen | sed -n "${1}p"; }

# No arguments: the help screen, left on the terminal; the shell's next output lands on row 24.
tw_start "cd $work && $medley; echo EXIT=\$?"
tw_wait_for "EXIT=0"
row 3 | grep -qF "MEDLEY can show a graphic (.PCX) file, play a Voice file in .MDV or .EXE" || tw_fail "help row 3"
row 11 | grep -qF "  Example:  MEDLEY monkey.pcx mkmydy.mdv myvoice.exe starsp.mus /F /D5" || tw_fail "help row 11"
row 23 | grep -qF "Use MUSIC.EXE to create .MUS files." || tw_fail "help row 23"
row 2 | grep -qF "╔══" || tw_fail "the frame's top on row 2"
[ "$(row 24 | cut -c1-6)" = "EXIT=0" ] || tw_fail "the cursor was not left at column 1, row 24"

# Only /F: nothing to see, exit code 0.
tw_start "cd $work && clear && $medley /F; echo EXIT=\$?"
tw_wait_for "EXIT=0"
[ "$(tw_screen | grep -c .)" -eq 1 ] || tw_fail "something was shown"

# A tune: played in text mode, and medley ends without a key, after the tune's 3.17 s.
tw_start "cd $work && s=\$(date +%s%N); TOMEWISE_SPEAKER_WAV=$work/tune.wav $medley fanfare.MUS; echo EXIT=\$? TOOK=\$(( (\$(date +%s%N) - s) / 1000000 ))ms"
tw_until 60 screen_has "EXIT=" || tw_fail "medley did not end after the tune"
tw_wait_for "EXIT=0"
took=$(tw_screen | sed -n 's/.*TOOK=\([0-9]*\)ms.*/\1/p')
echo "medley with the tune ended by itself after $took ms"
[ "$took" -ge 3000 ] || tw_fail "ended before the tune had played"
python3 - "$work/tune.wav" <<'PY'
import sys, wave
w = wave.open(sys.argv[1])
seconds = w.getnframes() / w.getframerate()
print("the tune lasted %.2f s" % seconds)
assert abs(seconds - 3.174) < 0.3, "the fanfare lasts 3.17 s, not %.2f" % seconds
PY

# A missing file: the message box, one key, exit code 1; nothing played or run.
tw_start "cd $work && $medley nothere.pcx say.exe fanfare.MUS; echo EXIT=\$?"
tw_wait_for "nothere.pcx was not found."
row 19 | grep -qF "nothere.pcx was not found." || tw_fail "the message is not on row 19"
row 18 | grep -qF "╔═" || tw_fail "no box on row 18"
tw_keys x
tw_wait_for "EXIT=1"
[ ! -e "$work/spoken" ] || tw_fail "the speaker program ran after a missing file"

# A picture without a display: reported, exit code 0, the speaker program not run.
tw_start "cd $work && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $medley pic.pcx say.exe; echo EXIT=\$?"
tw_wait_for "Unable to display the graphic image."
tw_keys x
tw_wait_for "EXIT=0"
[ ! -e "$work/spoken" ] || tw_fail "the speaker program ran though the picture could not be shown"

# A voice through the sound card (SDL's disk driver records what it plays): 4000 samples at
# 10 kHz; the speaker program is left out.
python3 - "$work/hello.mdv" <<'PY'
import struct, sys
samples = bytes(128 + (40 if (i // 10) % 2 else -40) for i in range(4000))
body = bytes([156, 0]) + samples
block = bytes([1]) + struct.pack("<I", len(body))[:3] + body
header = b"Creative Voice File\x1a" + struct.pack("<HHH", 26, 0x010A, 0x1233 - 0x010A)
open(sys.argv[1], "wb").write(header + block + b"\0")
PY
tw_start "cd $work && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/card.raw $medley hello.mdv say.exe; echo EXIT=\$?"
tw_wait_for "EXIT=0"
[ -s "$work/card.raw" ] || tw_fail "nothing was played on the card"
[ ! -e "$work/spoken" ] || tw_fail "the speaker program ran though the card played the voice"

# The speaker program alone runs in the terminal, and medley ends after it.
tw_start "cd $work && $medley say.exe; echo EXIT=\$?"
tw_wait_for "EXIT=0"
[ -e "$work/spoken" ] || tw_fail "the speaker program did not run"
echo "medley in the terminal: ok"
