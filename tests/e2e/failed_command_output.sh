#!/usr/bin/env bash
# A command chapter whose program fails after writing to the terminal leaves what it wrote
# there, with "Press any key to continue.", until a key; one that fails without a word, or
# puts the terminal back as it found it, returns to the book at once.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
printf 'Plain chapter\r\n' > "$work/a.txt"
printf '#Zviewsnap nothere.snp\r\n' > "$work/b.txt"
printf '#Zfalse\r\n' > "$work/c.txt"
# A program that draws on a screen of its own and fails after putting the terminal back.
printf '#Ztput smcup; echo drawn; tput rmcup; exit 1\r\n' > "$work/d.txt"
tw_make_book fail.exe "Failing Book" a.txt b.txt c.txt d.txt

tw_start "cd $work && PATH=$bin:\$PATH ./fail.exe; echo EXIT=\$?"
tw_wait_for "Failing Book"
tw_keys Down Enter
tw_wait_for "Press any key to continue."
tw_screen_has "File not found" || tw_fail "viewsnap's message is not shown"
tw_settle
tw_screen_has "Press any key to continue." || tw_fail "the message went before a key"
tw_keys x
tw_wait_for "Failing Book"
tw_screen_has "File not found" && tw_fail "the message stayed on the book's screen"

# Silent failures: the menu comes back without a wait. Each is followed by opening the plain
# chapter, which shows only once the menu has taken the keys.
for moves in "Down Down" "Down Down Down"; do
  tw_keys Home
  # shellcheck disable=SC2086
  tw_keys $moves Enter
  tw_wait_for "Failing Book"
  tw_keys Home Enter
  tw_wait_for "Plain chapter"
  tw_screen_has "Press any key" && tw_fail "a silent failure waits for a key"
  tw_keys Escape
  tw_wait_for "Failing Book"
done
tw_keys Escape
tw_wait_for "EXIT=0"
echo ok
