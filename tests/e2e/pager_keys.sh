#!/usr/bin/env bash
# A book read with a pager's keys and the mouse wheel: in the chapter menu the wheel moves the
# highlight, Space is PgDn, ] and [ move by one and q (no chapter's hot letter) leaves; in a
# chapter Space and b turn a page, j and k a line, the wheel three lines a notch (reports in
# the SGR form, which the reader decodes, and in the xterm form, passed on raw), ] and
# [ go to the next and previous chapter. Escape answers the resume question no. Ctrl-Z stops
# the book for the shell that started it, with the terminal's own screen, cursor and mouse
# back, and `fg` brings the book back drawn whole and reading keys.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
tw_sample_chapters 3
{
  printf 'Long chapter\r\n'
  for i in $(seq 1 100); do printf 'Long line %d\r\n' "$i"; done
} > "$work/a.txt"
tw_make_book pager.exe "Pager Book" a.txt b.txt c.txt
# SGR wheel reports (button 64 up, 65 down) and xterm's (32 + 64, 32 + 65), at column 40, row 10.
sgr_up=$'\e[<64;40;10M' sgr_down=$'\e[<65;40;10M'
x10_up=$'\e[M`H*' x10_down=$'\e[Ma'H*

tw_start "cd $work && ./pager.exe; echo EXIT=\$?"
tw_wait_for "►  Long chapter"
tw_keys -l "$sgr_down"
tw_wait_for "►  Beta chapter text"
tw_keys -l "$x10_up"
tw_wait_for "►  Long chapter"
tw_keys Space
tw_wait_for "►  Gamma chapter text"
tw_keys '['
tw_wait_for "►  Beta chapter text"
tw_keys '[' Enter
tw_wait_for "Top= 1/101"
tw_keys Space
tw_wait_for "Top= 25/101"
tw_keys j j
tw_wait_for "Top= 27/101"
tw_keys k
tw_wait_for "Top= 26/101"
tw_keys b
tw_wait_for "Top= 2/101"
tw_keys -l "$sgr_down"
tw_wait_for "Top= 5/101"
tw_keys -l "$x10_down"
tw_wait_for "Top= 8/101"
tw_keys -l "$sgr_up"
tw_wait_for "Top= 5/101"
tw_wait_row 1 "Long line 4"
tw_keys ']'
tw_wait_for "Top= 1/1"
tw_wait_row 1 "Beta chapter text"
tw_keys ']'
tw_wait_row 1 "Gamma chapter text"
tw_keys q
tw_wait_for "►  Gamma chapter text"  # the menu is back on the chapter last read
tw_keys q
tw_wait_for "EXIT=0"

# Chapter 1 has a bookmark at line 5 (entry 1 of the 500-byte file): Escape is no.
{ printf '\005\000'; head -c 498 /dev/zero; } > "$work/pager.BMK"
tw_start "cd $work && ./pager.exe 1; echo EXIT=\$?"
tw_wait_for "Resume (y/n) ?"
tw_keys Escape
tw_wait_for "Top= 1/101"
tw_keys q
tw_wait_for "EXIT=0"
rm -f "$work/pager.BMK"

# Ctrl-Z from an interactive shell, then fg.
modes() { tw_tmux display -p -t e2e 'alt=#{alternate_on} mouse=#{mouse_any_flag} cursor=#{cursor_flag}'; }
modes_are() { [ "$(modes)" = "$1" ]; }
tw_start "cd $work && PS1='sh\$ ' exec bash --norc --noprofile -i"
tw_wait_for 'sh$'
tw_keys "./pager.exe 1" Enter
tw_wait_for "Top= 1/101"
tw_wait_until "the book's modes" modes_are "alt=1 mouse=1 cursor=0" || tw_fail "in the book: $(modes)"
tw_keys C-z
tw_wait_for "Stopped"
tw_wait_for_re '^sh\$ ?$'
tw_wait_until "the shell's modes" modes_are "alt=0 mouse=0 cursor=1" || tw_fail "stopped: $(modes)"
tw_keys "echo still here" Enter
tw_wait_for_re '^still here$'
tw_keys fg Enter
tw_wait_for "Top= 1/101"
tw_wait_row 1 "Long chapter"
tw_wait_row 2 "Long line 1"
tw_wait_until "the book's modes again" modes_are "alt=1 mouse=1 cursor=0" || tw_fail "after fg: $(modes)"
tw_keys Space
tw_wait_for "Top= 25/101"
tw_keys q
tw_wait_for_re '^sh\$ ?$'
tw_keys 'echo EXIT=$?' Enter
tw_wait_for "EXIT=0"
echo ok
