#!/usr/bin/env bash
# A book read without its screen: --list prints the menu, --text N a chapter as plain UTF-8
# (bold marks and bars gone), output into a pipe takes what the screen would show, --help names
# the options, and --plain reads the book as a teletype in tmux: the menu as numbered lines, a
# chapter a screenful at a time with a one-line prompt, the cursor after the text.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir

printf 'Lamp Room\r\nThe `brass` lamp |burns| all night.\r\nCaf\xc3\xa9 on the stair.\r\n' > a.txt
{
  printf 'Storm at Night\r\n'
  for k in $(seq 2 60); do printf 'wave %d\r\n' "$k"; done
  printf 'the keeper trims the lamp\r\n'
} > b.txt
printf 'Keeper\r\nThe lamp is lit at dusk.\r\nNo other light.\r\n' > c.txt
tw_make_book plain.exe "Plain Book" a.txt b.txt c.txt

# --list: a chapter a line, its number and its menu text.
list=$(timeout 20 ./plain.exe --list)
[ "$list" = $'1  Lamp Room\n2  Storm at Night\n3  Keeper' ] || tw_fail "--list printed: $list"

# --text N into grep: the line without its marks, in UTF-8, ending in a bare LF.
timeout 20 ./plain.exe --text 1 | grep -qx 'The brass lamp burns all night.' ||
  tw_fail "--text 1 | grep did not find the unmarked line: $(timeout 20 ./plain.exe --text 1 | od -c | head)"
timeout 20 ./plain.exe --text 1 | grep -qx $'Caf\xc3\xa9 on the stair.' || tw_fail "--text is not UTF-8"

# The Part's chapter argument into a pipe: that chapter's text; no argument: the menu.
[ "$(timeout 20 ./plain.exe 3 | grep lamp)" = "The lamp is lit at dusk." ] || tw_fail "BOOK.EXE 3 | grep lamp"
[ "$(timeout 20 ./plain.exe | head -n 1)" = "1  Lamp Room" ] || tw_fail "BOOK.EXE | head did not print the menu"
[ "$(timeout 20 ./plain.exe 2 | wc -l)" = 61 ] || tw_fail "BOOK.EXE 2 | wc -l is not the chapter's 61 lines"

# --help, on standard output with exit 0; an unknown option is refused with exit 2.
help=$(timeout 20 ./plain.exe --help)
grep -q "^Usage: plain.exe \[CHAPTER\]" <<<"$help" || tw_fail "--help does not name the book as called: $help"
for option in --list '--text CHAPTER' --plain --help; do
  grep -qF -- "$option" <<<"$help" || tw_fail "--help does not name $option: $help"
done
code=0
timeout 20 ./plain.exe --lst > out.txt 2> err.txt || code=$?
[ "$code" = 2 ] && [ ! -s out.txt ] && grep -q 'unknown option --lst' err.txt ||
  tw_fail "--lst: exit $code, $(cat err.txt)"
code=0
timeout 20 ./plain.exe --text 9 > out.txt 2> err.txt || code=$?
[ "$code" = 2 ] && grep -q 'chapters 1 to 3' err.txt || tw_fail "--text 9: exit $code, $(cat err.txt)"
code=0
timeout 20 ./plain.exe --text 1 > /dev/full 2> err.txt || code=$?
[ "$code" = 1 ] && grep -q 'cannot be written' err.txt || tw_fail "--text 1 > /dev/full: exit $code"

# The self-check still comes first: a damaged book says so and prints nothing.
cp plain.exe damaged.exe
printf 'X' | dd of=damaged.exe bs=1 seek=100 conv=notrunc status=none
code=0
timeout 20 ./damaged.exe --list > out.txt 2> err.txt || code=$?
[ "$code" = 1 ] && [ ! -s out.txt ] && grep -q 'damaged has failed the self-verification test' err.txt ||
  tw_fail "a damaged book: exit $code, $(cat err.txt)"

# --plain in a terminal: a number, Enter for the next screenful, /text, q.
tw_start "cd $work && timeout --foreground 60 ./plain.exe --plain; echo EXIT=\$?"
prompt="Chapter (1-3), Enter to list them, q to quit: "
tw_wait_for "${prompt% }"
# The title's lines, a blank line, the menu and the prompt, the cursor just after the prompt.
[ "$(tw_row 1)" = "Plain Book" ] || tw_fail "the title is not on row 1"
[ "$(tw_row 4)" = "1  Lamp Room" ] && [ "$(tw_row 6)" = "3  Keeper" ] || tw_fail "the menu is not numbered lines"
tw_wait_cursor "${#prompt},6"
tw_keys 2 Enter
tw_wait_for "[lines 1-23 of 61] Enter more"
[ "$(tw_row 1)" = "Chapter 2: Storm at Night" ] || tw_fail "the heading scrolled away"
[ "$(tw_row 2)" = "Storm at Night" ] && [ "$(tw_row 24)" = "wave 23" ] || tw_fail "the first screenful"
tw_screen | grep -q '[═║─│┌╔]' && tw_fail "box drawing on the teletype"
tw_keys Enter
second="[lines 24-47 of 61] Enter more, b back, number line, /text find, q menu: "
tw_wait_for "${second% }"
[ "$(tw_row 1)" = "wave 24" ] || tw_fail "the second screenful does not begin at line 24"
tw_wait_cursor "${#second},24"
tw_keys /KEEPER Enter
tw_wait_for "[lines 61-61 of 61, end] Enter or q menu"
tw_row 24 | grep -qx 'the keeper trims the lamp' || tw_fail "the find did not show its line"
tw_keys /nothing-like-it Enter
tw_wait_for "Pattern not found"
tw_keys 5 Enter
tw_wait_for "[lines 5-28 of 61] Enter more"
tw_keys q Enter
tw_wait_row 25 "${prompt% }"
tw_keys q Enter
tw_wait_for "EXIT=0"
echo ok
