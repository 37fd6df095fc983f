#!/usr/bin/env bash
# A child program run from a command chapter gets the terminal in its normal modes and gives
# it back: the book's screen returns on the alternate screen with the keypad and the mouse
# reports on again and scrolling over the whole terminal, and when the book ends the
# terminal's own screen comes back with the cursor shown.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
printf 'Plain chapter\r\n' > "$work/a.txt"
printf '#Z touch child.ran\r\n' > "$work/b.txt"
tw_make_book child.exe "Child Book" a.txt b.txt

modes() {
  tw_tmux display -p -t e2e \
    'alt=#{alternate_on} mouse=#{mouse_any_flag} keypad=#{keypad_cursor_flag} scroll=#{scroll_region_upper}-#{scroll_region_lower}'
}
modes_are() { [ "$(modes)" = "$1" ]; }
book_modes="alt=1 mouse=1 keypad=1 scroll=0-24"
# The cursor is read after the book, and tmux hides it on a pane whose command line has ended:
# the command line goes on after the book, in a program that ends with this script.
tw_start "cd $work && ./child.exe; echo EXIT=\$?; exec tail --pid=$$ -f /dev/null"
tw_wait_for "Child Book"
tw_wait_until "$book_modes" modes_are "$book_modes" || tw_fail "at the start: $(modes)"
tw_keys Down Enter
# The child has run once its file is there; the book's modes are back after it.
tw_wait_until "the child program to run" test -e "$work/child.ran"
tw_wait_for "Plain chapter"
tw_wait_until "$book_modes" modes_are "$book_modes" || tw_fail "after the child program: $(modes)"
tw_keys Escape
tw_wait_for "EXIT=0"
shell_modes() { [ "$(tw_tmux display -p -t e2e '#{alternate_on} #{cursor_flag}')" = "0 1" ]; }
tw_wait_until "the terminal's own screen and the cursor" shell_modes ||
  tw_fail "after the book: $(tw_tmux display -p -t e2e 'alt=#{alternate_on} cursor=#{cursor_flag}')"

# Mouse reports anywhere on the screen reach the book: a right button pressed on row 20 (an
# xterm report, as the terminal sends it) leaves a chapter opened from the command line.
tw_start "cd $work && ./child.exe 1; echo EXIT=\$?"
tw_wait_for "Top= 1/1"
tw_keys -l $'\e[M"H4'
tw_wait_for "EXIT=0"
echo ok
