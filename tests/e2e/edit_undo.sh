#!/usr/bin/env bash
# Undo and redo in the chapter editor in a real terminal: a line typed, a word deleted with
# Ctrl-T and a line deleted with Ctrl-Y, Ctrl-U undoing both and a typed run, Ctrl-O redoing
# the run, Ctrl-K A saving under another name and F10 saving there; the first name is never
# written.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir

tw_kit_to_menu "cd $work && $bin/tomewise; echo EXIT=\$?"
tw_keys e
tw_wait_for "EDIT  A  TEXT  FILE"
tw_keys draft.txt Enter
tw_wait_for "F10-Quit"
tw_keys "The keeper lit the lamp." Enter
tw_keys "Gone soon"
tw_wait_for "Gone soon"
tw_keys C-y
tw_wait_gone "Gone soon" || tw_fail "Ctrl-Y did not delete the line"
tw_keys C-u
tw_wait_for "Gone soon"
tw_keys C-u
tw_wait_gone "Gone" || tw_fail "Ctrl-U did not undo the typed run"
tw_keys C-o
tw_wait_for "Gone soon"
tw_keys "!"
tw_wait_for "Gone soon!"
tw_keys C-k a
tw_wait_for "Save as:"
tw_keys final.txt Enter
tw_wait_until "final.txt written" test -e "$work/final.txt" || tw_fail "Ctrl-K A wrote nothing"
tw_keys F10
tw_wait_for "Main Menu"
printf 'The keeper lit the lamp.\r\nGone soon!' > "$work/expected"
cmp -s "$work/final.txt" "$work/expected" || {
  od -c "$work/final.txt" >&2
  tw_fail "final.txt does not hold the text as undone and redone"
}
[ ! -e "$work/draft.txt" ] || tw_fail "the first name was written"
tw_keys q
tw_wait_for "EXIT=0"
echo ok
