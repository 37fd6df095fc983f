#!/usr/bin/env bash
# A terminal of 80 x 24 shows the request to enlarge it, and keys do nothing until it grows;
# then the screen is back as it was and keys act. Ctrl-C still breaks while the request shows.
# viewsnap in a small terminal draws as much of the snapshot as fits, in place.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
tw_sample_chapters 3
tw_make_book small.exe "Small Book" a.txt b.txt c.txt
cp "$src/examples/title.snp" "$work/"

resize() { tw_tmux resize-window -t e2e -x "$1" -y "$2" || tw_fail "tmux did not resize the window"; }
request="Please enlarge the terminal to 80 x 25"

tw_start_sized 80 24 "cd $work && ./small.exe; echo EXIT=\$?"
tw_wait_for "$request"
tw_keys Down Enter
tw_settle
tw_screen_has "chapter text" && tw_fail "something besides the request is drawn"
resize 80 25
tw_wait_for "Small Book"
tw_wait_for "Gamma chapter text"
tw_wait_gone "$request" || tw_fail "the request stayed"
tw_wait_for_re "► *Alpha chapter text" || tw_fail "the keys pressed behind the request moved the highlight"
tw_wait_stable
menu=$(tw_screen)
tw_screen_matches "► *Alpha chapter text" || tw_fail "the keys pressed behind the request moved the highlight"
# Smaller again: the request; Escape would end the book, but waits.
resize 80 24
tw_wait_for "$request"
tw_keys Escape
tw_settle
resize 80 25
tw_wait_screen "$menu" || tw_fail "the menu did not come back as it was"
tw_keys Down Enter
tw_wait_for "Top= 1/1"
tw_wait_row 1 "Beta chapter text" || tw_fail "keys do not act once the terminal is large enough"
tw_keys q
tw_wait_for "Gamma chapter text"
tw_keys Escape
tw_wait_for "EXIT=0"

# Ctrl-C while the request shows is the break key; its message waits to be seen.
tw_start_sized 80 24 "cd $work && ./small.exe; echo EXIT=\$?"
tw_wait_for "$request"
tw_keys C-c
tw_settle
resize 80 25
tw_wait_for "Abnormal exit: - BREAK Key pressed."
tw_keys x
tw_wait_for "EXIT=1"

# viewsnap: the first 24 rows of what an 80 x 25 terminal shows, in place, cursor on row 24.
tw_start_sized 80 25 "cd $work && $bin/viewsnap title.snp"
tw_wait_for "North Point Light"
tw_wait_cursor 0,24
tw_wait_stable
whole=$(tw_screen_styled)
tw_keys x
tw_start_sized 80 24 "cd $work && $bin/viewsnap title.snp"
tw_wait_for "North Point Light"
in_place() { [ "$(tw_screen_styled)" = "$(head -24 <<< "$whole")" ]; }
tw_wait_until "the first 24 rows of the snapshot" in_place ||
  tw_fail "viewsnap's picture is not in place on 24 rows"
tw_wait_cursor 0,23 || tw_fail "the cursor is not at the start of the last row"
tw_keys x
echo ok
