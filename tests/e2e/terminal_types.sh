#!/usr/bin/env bash
# A terminal that cannot move its cursor (dumb), or one terminfo does not know, is named in one
# line on standard error and the book ends with exit code 1, drawing nothing. A vt100 (no
# alternate screen) reads the book and is cleared at the end, the prompt back at the top.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
tw_sample_chapters 2
tw_make_book types.exe "Types Book" a.txt b.txt

check_refused() {
  local settings="$1" want="$2"
  tw_start "cd $work && $settings ./types.exe 2> err.txt; echo EXIT=\$?; exec sleep 120"
  tw_wait_for "EXIT="
  tw_screen_has "EXIT=1" || tw_fail "$settings: the exit code is not 1"
  [ "$(wc -l < "$work/err.txt")" -eq 1 ] || tw_fail "$settings: not one line on standard error: $(cat "$work/err.txt")"
  grep -q "$want" "$work/err.txt" || tw_fail "$settings: the message does not say why: $(cat "$work/err.txt")"
  tw_screen_has "Types Book" && tw_fail "$settings: the book drew its screen"
  return 0
}
check_refused "TERM=dumb" 'the terminal "dumb" (TERM) cannot move its cursor'
check_refused "TERM=no-such-terminal" 'unknown terminal type "no-such-terminal" (TERM)'
check_refused "env -u TERM" 'TERM is not set'

# vt100 has no alternate screen: what the book drew is cleared when it ends.
tw_start "cd $work && clear && TERM=vt100 ./types.exe; echo EXIT=\$?; exec sleep 120"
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
