#!/usr/bin/env bash
# File names beyond ASCII in a real UTF-8 terminal: été.txt typed through the terminal and saved
# from the chapter editor is named exactly so on disk; the directory picker shows café.txt as
# it is and opens it.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
printf 'Bonjour\r\n' > "$work/café.txt"

tw_kit_to_menu "cd $work && timeout --foreground 100 $bin/tomewise; echo EXIT=\$?"
tw_keys e
tw_wait_for "EDIT  A  TEXT  FILE"
tw_keys "été.txt" Enter
tw_wait_for "F10-Quit"
tw_keys Summer
tw_wait_for "Summer"
tw_keys F10
tw_wait_for "Main Menu"
listed=$(cd "$work" && ls)
[ "$listed" = "$(printf 'café.txt\nété.txt')" ] || {
  printf '%s\n' "$listed" | od -c >&2
  tw_fail "ls does not show exactly café.txt and été.txt"
}
grep -q Summer "$work/été.txt" || tw_fail "été.txt does not hold the text typed"

# The picker (Enter on an empty name): .., café.txt, été.txt.
tw_keys e
tw_wait_for "EDIT  A  TEXT  FILE"
tw_keys Enter
tw_wait_for "café.txt"
tw_wait_for "été.txt"
tw_keys Down Enter
tw_wait_for "Bonjour"
tw_keys F9
tw_wait_for "Main Menu"
tw_keys q
tw_wait_for "EXIT=0"
[ "$(cd "$work" && ls)" = "$listed" ] || tw_fail "opening café.txt made another file"
echo ok
