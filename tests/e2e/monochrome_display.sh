#!/usr/bin/env bash
# NO_COLOR gives the monochrome display: no colours at all; the chapter menu's highlight in
# reverse apart from its items, the find hit in reverse apart from the text, the information
# bar in reverse, bold words underlined where they would look like the text (both bright).
source "$(dirname "$0")/lib.bash" || exit 1
source "$TW_E2E_DIR/styles.bash"
tw_work_dir
printf 'Alpha chapter: a lamp to find\r\nThe second line, with a `bold` word\r\n' > "$work/a.txt"
printf 'Beta chapter text\r\n' > "$work/b.txt"
tw_make_book mono.exe "Mono Book" a.txt b.txt

tw_start "cd $work && NO_COLOR=1 ./mono.exe; echo EXIT=\$?"
tw_wait_for "Mono Book"
tw_wait_for "Beta chapter text"
# The highlight is white on red, the items black on cyan.
tw_expect_style "Alpha chapter" "fg=default bg=default bold=1 reverse=1" "the highlight is not reverse"
tw_expect_style "eta chapter" "fg=default bg=default bold=0 reverse=0" "the items are not plain"
tw_keys Enter
tw_wait_for "Top= 1/2"
tw_keys f lamp Enter
tw_expect_style "lamp" "fg=default bg=default bold=1 reverse=1" "the find hit is not reverse"
tw_expect_style "The second" "fg=default bg=default bold=1 reverse=0" "the text is not plain bright"
tw_expect_style "bold word" "fg=default bg=default bold=1 reverse=0 underline=1" \
  "the bold word is not underlined"
tw_expect_style "Top=" "fg=default bg=default bold=0 reverse=1" "the information bar is not reverse"
tw_keys q
tw_wait_for "Beta chapter text"
tw_keys Escape
tw_wait_for "EXIT=0"
echo ok
