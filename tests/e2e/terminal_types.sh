#!/usr/bin/env bash
# A terminal that cannot move its cursor (dumb), one terminfo does not know, or no TERM at all:
# the book is read as a teletype instead (the menu as numbered lines, a chapter and its one-line
# prompt, no control strings), where it once ended with exit code 1; the kit itself still names
# such a terminal in one line on standard error and ends with exit code 1, drawing nothing. A
# vt100 (no alternate screen) reads the book and is cleared at the end, the prompt back at the
# top.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
tw_sample_chapters 2
tw_make_book types.exe "Types Book" a.txt b.txt

check_plain() {
  local settings="$1" prompt="Chapter (1-2), Enter to list them, q to quit: "
  tw_start "cd $work && $settings timeout --foreground 60 ./types.exe 2> err.txt; echo EXIT=\$?"
  tw_wait_for "${prompt% }"
  [ "$(tw_row 1)" = "Types Book" ] && [ "$(tw_row 4)" = "1  Alpha chapter text" ] ||
    tw_fail "$settings: not the menu as numbered lines"
  tw_wait_cursor "${#prompt},5"
  tw_keys 2 Enter
  tw_wait_for "[lines 1-1 of 1, end] Enter or q menu"
  tw_row 8 | grep -qx "Beta chapter text" || tw_fail "$settings: the chapter's line is not under its heading"
  tw_keys q Enter
  # The menu again, under the chapter.
  tw_wait_row 15 "${prompt% }"
  tw_keys q Enter
  tw_wait_for "EXIT=0"
  [ ! -s "$work/err.txt" ] || tw_fail "$settings: standard error: $(cat "$work/err.txt")"
  tw_screen_has "Top=" && tw_fail "$settings: the book drew its screen"
  return 0
}
check_plain "TERM=dumb"
check_plain "TERM=nosuch"
check_plain "env -u TERM"

check_refused() {
  local settings="$1" want="$2"
  tw_start "cd $work && $settings $bin/tomewise 2> err.txt; echo EXIT=\$?"
  tw_wait_for "EXIT="
  tw_screen_has "EXIT=1" || tw_fail "$settings: the exit code is not 1"
  [ "$(wc -l < "$work/err.txt")" -eq 1 ] || tw_fail "$settings: not one line on standard error: $(cat "$work/err.txt")"
  grep -q "$want" "$work/err.txt" || tw_fail "$settings: the message does not say why: $(cat "$work/err.txt")"
  tw_screen_has "Maplecrest" && tw_fail "$settings: the kit drew its screen"
  return 0
}
check_refused "TERM=dumb" 'the terminal "dumb" (TERM) cannot move its cursor'
check_refused "TERM=no-such-terminal" 'unknown terminal type "no-such-terminal" (TERM)'
check_refused "env -u TERM" 'TERM is not set'

# vt100 has no alternate screen: what the book drew is cleared when it ends.
tw_start "cd $work && clear && TERM=vt100 ./types.exe; echo EXIT=\$?"
tw_wait_for "Types Book"
tw_keys Enter
tw_wait_for "Top= 1/1"
tw_keys q
tw_wait_for "Beta chapter text"
tw_keys Escape
tw_wait_for "EXIT=0"
tw_row 1 | grep -q "^EXIT=0" || tw_fail "the prompt is not back at the top"
[ "$(tw_screen | grep -c .)" -eq 1 ] || tw_fail "the book's screen stayed on the terminal"
echo ok
