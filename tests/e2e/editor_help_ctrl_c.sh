#!/usr/bin/env bash
# Ctrl-C in the chapter editor's help, in a real terminal: the help's menus and windows take it
# as a key, the kit goes on, and the text typed before F1 is saved with F10.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir

tw_kit_to_menu "cd $work && timeout --foreground 100 $bin/tomewise; echo EXIT=\$?"
tw_keys e
tw_wait_for "EDIT  A  TEXT  FILE"
tw_keys lamp.txt Enter
tw_wait_for "F10-Quit"
tw_keys "The lamp is lit."
tw_wait_for "The lamp is lit."
tw_keys F1
tw_wait_for "Help Menu"
tw_keys C-c e
tw_wait_for "Movement Commands"
tw_keys C-c m
tw_wait_for "Page down                    Ctrl-C    or  PgDn"
# The command windows ignore keys other than Enter, Escape and the mouse buttons.
tw_keys C-c Enter
tw_wait_gone "Page down                    Ctrl-C    or  PgDn" || tw_fail "still on the screen: Page down                    Ctrl-C    or  PgDn"
tw_keys a
tw_wait_for " 127 "
tw_keys C-c
tw_wait_gone " 127 " || tw_fail "still on the screen:  127 "
tw_keys Escape Escape
tw_wait_gone "Help Menu" || tw_fail "still on the screen: Help Menu"
tw_wait_for "The lamp is lit."
tw_keys F10
tw_wait_for "Main Menu"
if tw_screen_has "Abnormal exit"; then tw_fail "the kit took Ctrl-C as the break key"; fi
printf 'The lamp is lit.' > "$work/expected"
cmp -s "$work/lamp.txt" "$work/expected" || {
  od -c "$work/lamp.txt" >&2 || true
  tw_fail "the text typed before the help was not saved"
}
tw_keys q
tw_wait_for "EXIT=0"
echo ok
