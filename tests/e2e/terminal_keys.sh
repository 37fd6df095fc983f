#!/usr/bin/env bash
# Keys as tmux sends them to a program that believes TERM=xterm-256color: Home and End come as
# "ESC [ 1 ~" and "ESC [ 4 ~", which that terminal's description does not name. The main
# menu's Home and End move the highlight to the first and the last item and are no Escape;
# in the chapter editor they move the cursor and type nothing, and curly quotes typed into a
# UTF-8 chapter are saved as typed (the screen shows their plain look-alikes). Mouse reports
# still work.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
wait_for_line() { tw_wait_for_re "$1" || tw_fail "timed out waiting for a line like: $1"; }

printf 'middle\r\n' > "$work/notes.txt"
tw_kit_to_menu "cd $work && TERM=xterm-256color timeout --foreground 100 $bin/tomewise; echo EXIT=\$?"

# The menu: Home to the first item, End to the last, and the menu stays.
tw_keys Down Down
tw_wait_for "► View Compiled E-Book"
tw_keys Home
tw_wait_for "► Information"
tw_keys End
tw_wait_for "► Quit"
tw_keys Home
tw_wait_for "► Information"
tw_screen_has "Main Menu" || tw_fail "Home or End left the main menu"
# Mouse reports still reach the menu as movement: the pointer a row
# down moves the highlight down.
tw_keys -l $'\e[<35;10;13M'
tw_keys -l $'\e[<35;10;14M'
tw_wait_for "► Create New E-Book"
tw_keys Home
tw_wait_for "► Information"

# The editor: End, a quoted letter; Home, a letter; Delete and Ctrl-Left.
tw_keys e
tw_wait_for "EDIT  A  TEXT  FILE"
tw_keys notes.txt Enter
tw_wait_for "* * *   EDITOR   * * *"
tw_wait_for "middle"
tw_keys End
tw_wait_for "Line 1      Col 7 "
tw_keys -l "“Z”"
tw_wait_for 'middle"Z"'
tw_keys Home
tw_wait_for "Line 1      Col 1 "
tw_keys A
tw_wait_for 'Amiddle"Z"'
tw_keys Delete
tw_wait_for 'Aiddle"Z"'
tw_keys C-Left
tw_wait_for "Line 1      Col 1 "
tw_keys Delete
wait_for_line '^iddle"Z" *$'
tw_keys F10
tw_wait_for "Main Menu"
printf 'iddle\xe2\x80\x9cZ\xe2\x80\x9d\r\n' > "$work/expected"
cmp -s "$work/notes.txt" "$work/expected" || {
  od -c "$work/notes.txt" >&2
  tw_fail "the saved chapter is not the text typed"
}
tw_keys q
tw_wait_for "EXIT=0"
echo ok
