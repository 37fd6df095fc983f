#!/usr/bin/env bash
# A book whose 380 settings bytes are all FFh, sealed again so that it passes its self-check:
# its menu stands at the bottom right of the screen, where Enter opens a chapter, and its
# opening and closing commands (70 FFh bytes each) are not handed to the shell.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir

tw_sample_chapters 2
tw_make_book made.exe "Test Book" a.txt b.txt
# The book without its 5-byte trailer, the settings (from 13 bytes after the reader) all FFh.
reader=$(stat -c %s "$bin/readerstub")
size=$(stat -c %s "$work/made.exe")
head -c $((size - 5)) "$work/made.exe" > "$work/odd.exe"
head -c 380 /dev/zero | tr '\0' '\377' |
  dd of="$work/odd.exe" bs=1 seek=$((reader + 13)) conv=notrunc status=none
"$build/tools/seal_file" "$work/odd.exe"
chmod +x "$work/odd.exe"

tw_start "cd $work && timeout --foreground 60 ./odd.exe; echo EXIT=\$?"
tw_wait_for "Beta chapter text"
# Items 18 wide make a box of 25 columns: 56 to 80, its top on row 20, the items from row 21.
row21=$(tw_screen | sed -n 21p)
[ "${row21:59:18}" = "Alpha chapter text" ] || tw_fail "chapter 1 is not at column 60 of row 21: '$row21'"
row22=$(tw_screen | sed -n 22p)
[ "${row22:59:17}" = "Beta chapter text" ] || tw_fail "chapter 2 is not at column 60 of row 22: '$row22'"
tw_keys Down Enter
tw_wait_for "Top= 1/1"
tw_row 1 | grep -q "Beta chapter text" || tw_fail "chapter 2 did not open"
tw_keys q
tw_wait_for "Alpha chapter text"
tw_keys Escape
tw_wait_for "EXIT=0"
if tw_screen_matches "not found|Press any key"; then tw_fail "a settings command was run"; fi
echo ok
