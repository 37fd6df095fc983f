#!/usr/bin/env bash
# The whole-book search in a real terminal: / in the chapter menu, a text, Enter lists every hit
# (a phrase with a bold word in it found too); Enter on one opens its chapter with its line on
# top, the hit yellow on red and the other hit on the screen marked in another colour, the bar
# counting them; N goes on to the next line; / and Enter show the list where it was; Escape
# goes back. A text found nowhere says so. On a monochrome display the hit and the other hits
# look different too.
source "$(dirname "$0")/lib.bash" || exit 1
source "$TW_E2E_DIR/styles.bash"
tw_work_dir
printf 'Harbour chapter\r\nThe ferry waits by the pier.\r\n' > "$work/a.txt"
{
  printf 'Bell chapter\r\n'
  for i in $(seq 2 100); do
    case $i in
      40) printf 'The brass `collar` had a bell, and BRASS COLLAR HAD rang\r\n' ;;
      70) printf 'Once more the brass collar had its say\r\n' ;;
      *) printf 'Line %s of the bell chapter\r\n' "$i" ;;
    esac
  done
} > "$work/b.txt"
printf 'Lamp chapter\r\nNo brass here.\r\n' > "$work/c.txt"
tw_make_book search.exe "Search Book" a.txt b.txt c.txt

tw_start "cd $work && ./search.exe; echo EXIT=\$?"
tw_wait_for "Search Book"
tw_wait_for "Lamp chapter"
tw_keys /
tw_wait_for "Search : "
tw_keys -l "lantern"
tw_keys Enter
tw_wait_for "Pattern not found"
tw_keys x
tw_wait_gone "Pattern not found"
tw_wait_for "Lamp chapter"

tw_keys /
tw_wait_for "Search : "
tw_keys -l "brass collar had"
tw_keys Enter
tw_wait_for 'hit 1 of 3  "brass collar had"'
tw_wait_row 1 "Bell chapter" || tw_fail "the first hit is not in the bell chapter"
tw_row_has 1 "line 40" || tw_fail "the first hit is not on line 40"
tw_row_has 2 "The brass collar had a bell, and BRASS COLLAR HAD rang" ||
  tw_fail "the hit's line is not shown as the chapter shows it"
tw_row_has 5 "line 70" || tw_fail "the third hit is not line 70"
tw_keys Down
tw_wait_for "hit 2 of 3"
tw_keys Enter
tw_wait_for "Top= 40/100 hit 2 of 3"
tw_wait_row 1 "The brass collar had a bell, and BRASS COLLAR HAD rang" ||
  tw_fail "the hit's line is not on top"
# The hit chosen is yellow on red; the other one on the screen is black on brown.
hit_on_red() { tw_style "BRASS COLLAR HAD" 2>/dev/null | grep -q 'bg=1 '; }
other_on_brown() { tw_style "brass collar had" 2>/dev/null | grep -q '^fg=0 bg=3 '; }
tw_wait_until "the hit on red" hit_on_red || tw_fail "the hit is not on red"
tw_wait_until "the other hit black on brown" other_on_brown || tw_fail "the other hit is not marked"
tw_keys n
tw_wait_for "Top= 70/100 hit 3 of 3"
tw_wait_row 1 "Once more the brass collar had its say" || tw_fail "N did not go on to line 70"
tw_keys /
tw_wait_for "Search : brass collar had"
tw_keys Enter
tw_wait_for 'hit 2 of 3  "brass collar had"'
tw_keys Escape
tw_wait_for "Top= 70/100"
tw_wait_row 1 "Once more the brass collar had its say" || tw_fail "Escape did not go back to the chapter"
tw_keys q
tw_wait_for "Lamp chapter"
tw_keys Escape
tw_wait_for "EXIT=0"

# Monochrome: the hit in reverse and bold, the other hits in reverse alone, the text bold.
tw_start "cd $work && NO_COLOR=1 ./search.exe 2; echo EXIT=\$?"
tw_wait_for "Top= 1/100"
tw_keys f "BRASS COLLAR HAD" Enter
tw_wait_for "Top= 40/100 hit 2 of 3"
tw_expect_style "BRASS COLLAR HAD" "fg=default bg=default bold=1 reverse=1" "the hit is not reverse and bold"
tw_expect_style "brass collar had" "fg=default bg=default bold=0 reverse=1" "the other hit is not reverse alone"
tw_expect_style "The brass" "fg=default bg=default bold=1 reverse=0" "the text is not plain bright"
tw_keys q
tw_wait_for "EXIT=0"
echo ok
