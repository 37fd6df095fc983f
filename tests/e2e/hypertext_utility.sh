#!/usr/bin/env bash
# The hypertext utility in a real terminal: from the kit's utilities menu, a new file, one
# entry typed into the form, its colours, and Return; the compiled file holds the entry and
# its source is gone.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir

tw_kit_to_menu "cd $work && $bin/tomewise; echo EXIT=\$?"
tw_keys u
tw_wait_for "HyperText Utilities"
tw_keys h
tw_wait_for "Enter name of HYPERTEXT file."
tw_keys lamp Enter
tw_wait_for "Add an Entry"
tw_keys Enter
tw_wait_for "Button Word :"
tw_keys lamp Down "A brass lamp, polished." Down "It lights the way." F10
tw_wait_for "Do you want to add another (Y/N) ?"
tw_keys n
tw_wait_for "HyperText Text color :"
tw_keys 14 Down 1 F10
tw_wait_for "Add an Entry"
[ -f "$work/lamp.HYS" ] || tw_fail "no source beside the compiled file while the utility runs"
tw_keys r Enter
tw_wait_for "HyperText Utilities"
tw_keys q
tw_wait_for "compile Single Chapter"
tw_keys q
tw_wait_for "EXIT=0"

[ -f "$work/lamp.HYP" ] || tw_fail "no compiled file lamp.HYP"
[ ! -e "$work/lamp.HYS" ] || tw_fail "the source lamp.HYS is still there after Return"
got=$("$build/tools/hypertext_entries" "$work/lamp.HYP")
want=$(printf 'entries 1 colours 14 on 1\nlamp\n A brass lamp, polished.\n It lights the way.\n')
[ "$got" = "$want" ] || tw_fail "lamp.HYP holds:"$'\n'"$got"
echo ok
