#!/usr/bin/env bash
# Starts tomewise in a real terminal, walks through the check, logo and splash to the main
# menu, quits it, and checks the shell is left sane; then a damaged copy shows its warning.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir

tw_start "cd $work && $bin/tomewise; echo EXIT=\$?; stty -a | grep -o -- '-\?echo ' | head -1; tput cnorm >/dev/null"
tw_wait_for "Performing Virus check on"
tw_wait_for "tomewise"
tw_wait_for "Passed.. program clear."
tw_wait_for "Maplecrest Software"
tw_keys x
tw_wait_for "tm"
tw_keys x
tw_wait_for "Main Menu"
tw_wait_for "compile Single Chapter"
tw_keys Escape
tw_wait_for "► Quit" || tw_fail "Escape did not move the highlight to Quit"
tw_keys Enter
tw_wait_for "EXIT=0"
# stty prints its answer just after the exit code: wait for the line, then read it.
tw_wait_for_re '^-?echo *$'
tw_screen_matches '^echo *$' || tw_fail "echo is not back on after quitting"

# A byte changed in the first 512 bytes fails the check (byte 10 is ELF header padding, so
# the program still runs); one in the middle passes.
cp "$bin/tomewise" "$work/bad" && printf 'Z' | dd of="$work/bad" bs=1 seek=10 conv=notrunc status=none
cp "$bin/tomewise" "$work/good"
size=$(stat -c %s "$work/good")
printf 'Z' | dd of="$work/good" bs=1 seek=$((size / 2)) conv=notrunc status=none
tw_start "cd $work && ./bad; echo EXIT=\$?"
tw_wait_for "WARNING!!!"
tw_wait_for "bad has failed the self-verification test!!"
tw_keys x
tw_wait_for "EXIT=1"
tw_kit_to_menu "cd $work && ./good; echo EXIT=\$?"
# Ctrl-C at the menu is the break key.
tw_keys C-c
tw_wait_for "Abnormal exit: - BREAK Key pressed."
tw_keys x
tw_wait_for "EXIT=1"
echo ok
