#!/usr/bin/env bash
# A command chapter runs viewsnap, which draws on the terminal's normal screen, the one the
# shell is on, not on the book's alternate screen. When the book ends, the shell's screen does
# not keep the snapshot.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
tw_sample_chapters 1
printf '#Zviewsnap title.snp\r\n' > "$work/snap.txt"
tw_make_book snap.exe "Snap Book" a.txt snap.txt
cp "$src/examples/title.snp" "$work/"

tw_start "cd $work && PATH=$bin:\$PATH ./snap.exe; echo EXIT=\$?"
tw_wait_for "Snap Book"
tw_keys Down Enter
tw_wait_for "North Point Light"
tw_keys x
tw_wait_for "Snap Book"
tw_keys Escape
tw_wait_for "EXIT=0"
tw_screen_has "North Point Light" && tw_fail "the snapshot stayed on the shell's screen"
tw_row 1 | grep -q "^EXIT=0" || tw_fail "the prompt is not at the top of a cleared screen"
echo ok
