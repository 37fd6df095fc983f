#!/usr/bin/env bash
# The main road in a real terminal: compile a chapter through "compile Single Chapter ", run
# the book, find a word (shown yellow on red), go to a line, quit to a sane shell; a book of
# three chapters started with 2 opens chapter 2; a truncated book reports and ends with 1.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
cp "$src/examples/chapter1.txt" "$work/chapter1.txt"
for i in $(seq 1 60); do echo "Numbered line $i of the long chapter." >> "$work/long.txt"; done

tw_kit_to_menu "cd $work && $bin/tomewise; echo EXIT=\$?"
tw_keys s
tw_wait_for "COMPILE  A  TEXT  FILE"
tw_keys lamp Enter long.txt F10
tw_wait_for "Main Menu"
tw_keys q
tw_wait_for "EXIT=0"
[ -x "$work/lamp.EXE" ] || tw_fail "no executable book was written"

tw_start "cd $work && ./lamp.EXE; echo EXIT=\$?; stty -a | grep -o -- '-\?echo ' | head -1"
tw_wait_for "Numbered line 1 of"
tw_wait_for "Top= 1/60"
tw_keys f "line 42" Enter
tw_wait_for "Top= 37/60"
# The hit is drawn yellow (bright, 93) on red (41).
hit_on_red() { tw_screen_styled | grep -F "line 42" | grep -q $'\e\[41m'; }
tw_wait_until "line 42 on red" hit_on_red || tw_fail "the hit is not on red"
tw_keys g 5 Enter
tw_wait_for "Top= 5/60"
tw_wait_row 1 "Numbered line 5 of" || tw_fail "goto 5 did not put line 5 on row 1"
tw_keys q
tw_wait_for "EXIT=0"
# stty prints its answer just after the exit code: wait for the line, then read it.
tw_wait_for_re '^-?echo *$'
tw_screen_matches '^echo *$' || tw_fail "echo is not back on after the reader"

# Three chapters, opened at chapter 2 from the command line.
tw_sample_chapters 3
tw_make_book three.exe "Test Book" a.txt b.txt c.txt
tw_start "cd $work && ./three.exe 2; echo EXIT=\$?"
tw_wait_for "Beta chapter text"
tw_keys q
tw_wait_for "EXIT=0"
tw_start "cd $work && ./three.exe; echo EXIT=\$?"
tw_wait_for "Test Book"
tw_wait_for "Gamma chapter text"
tw_keys Down Down Enter
tw_wait_for "Top= 1/1"
tw_wait_row 1 "Gamma chapter text" || tw_fail "chapter 3 did not open"
tw_keys q
tw_wait_for "Alpha chapter text"
tw_keys Escape
tw_wait_for "EXIT=0"

# A truncated book, sealed again so only its index is wrong.
head -c $(( $(stat -c %s "$bin/readerstub") + 20 )) "$work/three.exe" > "$work/cut.exe"
"$build/tools/seal_file" "$work/cut.exe"
chmod +x "$work/cut.exe"
tw_start "cd $work && ./cut.exe; echo EXIT=\$?"
tw_wait_for "damaged"
tw_keys x
tw_wait_for "EXIT=1"
echo ok
