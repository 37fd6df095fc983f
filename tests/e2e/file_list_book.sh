#!/usr/bin/env bash
# The sample book compiled from its file list through "compile a File List ", then read: its
# title screen and menu with the configured box, a chapter opened and left, and the menu back
# with the same item lit.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir

tw_make_book --sample-list
[ -x "$work/LIGHTHOUSE.EXE" ] || tw_fail "the book was not written"

tw_start "cd $work && PATH=$bin:\$PATH ./LIGHTHOUSE.EXE; echo EXIT=\$?"
tw_wait_for "The Lighthouse Keeper's Almanac"
tw_wait_for "Storm at Night"
tw_wait_for_re "╔═.*╗" || tw_fail "no double-line box"
tw_wait_for_re "► *Lamp Room" || tw_fail "the first chapter is not lit"
tw_keys Down Enter
tw_wait_for "Top= 1/"
# One button on the screen: H opens its definition at once; a key closes it.
tw_keys h
tw_wait_for "The almanac is the keepers' record"
tw_keys x
tw_wait_gone "keepers' record" || tw_fail "the definition's box did not close"
tw_wait_for "Top= 1/"
tw_keys q
tw_wait_for_re "► *Storm at Night" || tw_fail "the menu did not come back on the same item"
# The configured colours: the lit item's background is the highlight background stored in
# the settings file (byte 213 + 236), as an ANSI background (PC colours 1 and 4 swap places).
bg=$(python3 -c "import sys; print([0,4,2,6,1,5,3,7][open(sys.argv[1],'rb').read()[213+236] & 7])" "$work/lighthouse.EBM")
lit_in_colour() { tw_screen_styled | grep "Storm at Night" | grep -q $'\e\['"4${bg}m"; }
tw_wait_until "Storm at Night on background $bg" lit_in_colour || tw_fail "the lit item is not in the book's highlight colour"
# Two different buttons on the screen: H offers both words; Escape leaves the chapter as it was.
tw_keys Home Enter
tw_wait_for "Top= 1/"
tw_wait_stable
before=$(tw_screen)
tw_keys h
tw_wait_for_re "► *North Point *◄" || tw_fail "the choice list does not start on the first button"
tw_wait_for_re "║ *almanac *║" || tw_fail "the choice list lacks the second word"
tw_keys Escape
tw_wait_screen "$before" || tw_fail "the chapter did not come back unchanged"
tw_keys q
tw_wait_for "Lamp Room"
# The command chapter runs viewsnap on the sample's saved screen; a key brings the menu back.
tw_keys End Enter
tw_wait_for "North Point Light"
tw_wait_cursor 0,24 || tw_fail "the cursor is not at the start of row 25"
tw_keys x
tw_wait_for_re "► *Picture of the Light" || tw_fail "the menu did not come back after the command"
tw_keys Escape
tw_wait_for "EXIT=0"
echo ok
