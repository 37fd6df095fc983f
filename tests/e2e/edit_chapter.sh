#!/usr/bin/env bash
# The chapter editor in a real terminal: "create/Edit Chapter " on a new name, a paragraph
# typed, marked as a block with Ctrl-K B and Ctrl-K K, copied with Ctrl-K C, saved with F10; the
# file holds both copies with CR LF line ends, and compiles as a chapter into a book that shows
# it.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir

tw_kit_to_menu "cd $work && $bin/tomewise; echo EXIT=\$?"
tw_keys e
tw_wait_for "EDIT  A  TEXT  FILE"
tw_keys story.txt Enter
tw_wait_for "* * *   EDITOR   * * *"
tw_wait_for "F10-Quit"
[ ! -e "$work/story.txt" ] || tw_fail "a new name made a file before any save"
# Ctrl-S (character left) and Ctrl-G (delete) reach the editor: the terminal's flow control
# does not take Ctrl-S.
tw_keys X C-s C-g
tw_keys C-k b
tw_keys "The keeper climbed the stairs" Enter "and lit the lamp." Enter
tw_keys C-k k
tw_wait_for "and lit the lamp."
tw_keys C-k c
tw_wait_for "Line 3"
tw_keys F10
tw_wait_for "Main Menu"
printf 'The keeper climbed the stairs\r\nand lit the lamp.\r\n%.0s' 1 2 > "$work/expected"
cmp -s "$work/story.txt" "$work/expected" || {
  od -c "$work/story.txt" >&2
  tw_fail "the saved file does not hold the paragraph twice"
}

tw_keys s
tw_wait_for "COMPILE  A  TEXT  FILE"
tw_keys story Enter story.txt F10
tw_wait_for "Main Menu"
tw_keys q
tw_wait_for "EXIT=0"
[ -x "$work/story.EXE" ] || tw_fail "no executable book was written"
tw_start "cd $work && ./story.EXE; echo EXIT=\$?"
tw_wait_for "The keeper climbed the stairs"
both_copies() { [ "$(tw_screen | grep -c 'and lit the lamp.')" -eq 2 ]; }
tw_wait_until "two lines of 'and lit the lamp.'" both_copies || tw_fail "the book does not show both copies"
tw_keys q
tw_wait_for "EXIT=0"
echo ok
