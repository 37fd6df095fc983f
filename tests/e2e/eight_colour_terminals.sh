#!/usr/bin/env bash
# Terminals of 8 colours and 64 pairs (xterm, the Linux console, screen, ansi) show every PC
# colour: the chapter menu's highlight white on red and its instruction line yellow on red,
# bright colours as bold, apart from the items in black on cyan; in a chapter the find hit
# yellow on red and the information bar black on light grey.
source "$(dirname "$0")/lib.bash" || exit 1
source "$TW_E2E_DIR/styles.bash"
tw_work_dir
printf 'Alpha chapter: a lamp to find\r\nThe second line\r\n' > "$work/a.txt"
printf 'Beta chapter text\r\n' > "$work/b.txt"
printf 'Gamma chapter text\r\n' > "$work/c.txt"
tw_make_book colours.exe "Colour Book" a.txt b.txt c.txt

# Terminal colour numbers: 0 black, 1 red, 3 yellow, 4 blue, 6 cyan, 7 white.
for term in xterm linux screen ansi; do
  [ "$(TERM=$term tput colors)" = 8 ] || tw_fail "terminfo's $term is not an 8-colour terminal"
  # For TERM=linux ncurses would load libgpm for the console's mouse server, which tmux does
  # not have; the library keeps a few bytes that the sanitizer build reports as a leak.
  tw_start "cd $work && TERM=$term ./colours.exe; echo EXIT=\$?"
  tw_wait_for "Colour Book"
  tw_wait_for "Gamma chapter text"
  tw_expect_style "Alpha chapter" "fg=7 bg=1 bold=1 reverse=0" "$term: the highlight is not white on red"
  tw_expect_style "eta chapter" "fg=0 bg=6 bold=0 reverse=0" "$term: the items are not black on cyan"
  tw_expect_style "to scroll" "fg=3 bg=1 bold=1 reverse=0" "$term: the instructions are not yellow on red"
  tw_keys Enter
  tw_wait_for "Top= 1/2"
  tw_keys f lamp Enter
  tw_expect_style "lamp" "fg=3 bg=1 bold=1 reverse=0" "$term: the find hit is not yellow on red"
  tw_expect_style "second line" "fg=7 bg=4 bold=1 reverse=0" "$term: the text is not white on blue"
  tw_expect_style "Top=" "fg=0 bg=7 bold=0 reverse=0" "$term: the information bar is not black on light grey"
  tw_keys q
  tw_wait_for "Beta chapter text"
  tw_keys Escape
  tw_wait_for "EXIT=0"
done
echo ok
