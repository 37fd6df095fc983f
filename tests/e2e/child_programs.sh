#!/usr/bin/env bash
# Programs the kit runs in a real terminal. A SIGTERM sent to the kit while a book runs from
# "View Compiled E-Book " leaves the book to its reader; once the book is quit the kit ends
# through the break path. A file the shell cannot run (no run bits, a directory) leaves the
# shell's message on the screen until a key is pressed, and the menu comes back after it.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
tw_sample_chapters 2
tw_make_book book.EXE "Test Book" a.txt b.txt
printf 'not a program\n' > "$work/plain.EXE"
mkdir "$work/folder.EXE"

# The kit's own pid, for the signal: the shell that writes it becomes the kit.
tw_kit_to_menu "cd $work && sh -c 'echo \$\$ > kit.pid; exec $bin/tomewise'; echo EXIT=\$?"
kit=$(cat "$work/kit.pid")
tw_keys v
tw_wait_for "Enter name of EXE file."
tw_keys book Enter
tw_wait_for "Test Book"
tw_wait_for "Alpha chapter text"
kill -TERM "$kit"
tw_settle 1
kill -0 "$kit" 2>/dev/null || tw_fail "the kit ended while its book still ran"
tw_screen_has "Alpha chapter text" || tw_fail "the book did not keep the terminal"
tw_keys Escape
tw_wait_for "Abnormal exit: - BREAK Key pressed."
tw_keys x
tw_wait_for "EXIT=1"

# Files the shell cannot run: its message stays until a key, then the menu is back.
tw_kit_to_menu "cd $work && $bin/tomewise; echo EXIT=\$?"
for name in plain folder; do
  tw_keys v
  tw_wait_for "Enter name of EXE file."
  tw_keys "$name" Enter
  tw_wait_for "Press any key to continue."
  tw_wait_for_re "$name.EXE: (Permission denied|Is a directory)" || tw_fail "the shell's message about $name.EXE is not shown"
  tw_settle
  tw_screen_has "Main Menu" && tw_fail "the menu came back before a key"
  tw_keys x
  tw_wait_for "Main Menu"
done
tw_keys q
tw_wait_for "EXIT=0"
echo ok
