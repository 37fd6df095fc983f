#!/usr/bin/env bash
# Lines scrolled in a chapter: after many Downs, Ups and page turns the terminal shows exactly,
# colours included, what a whole redraw of the same place gives (the window made wider and back
# draws everything again). Once with the terminal type tmux gives, which has a scroll region but
# erases in its own background, and once as xterm, which erases in the pen's and repeats
# characters.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
words=(the quick brown fox jumps over a lazy dog while the reader turns another page)
for i in $(seq 1 200); do
  line="$i"
  for k in $(seq 0 $(((i * 7) % 13))); do line+=" ${words[$(((i + k * 5) % 15))]}"; done
  [ $((i % 9)) -ne 0 ] || line+=' with a `bold` word'
  [ $((i % 17)) -ne 0 ] || line+='        ==========='
  printf '%s\r\n' "$line"
done > "$work/ch.txt"
tw_make_book scroll.exe "Scroll Book" ch.txt ch.txt

check_scrolls() {
  local term="$1"
  tw_start "cd $work && TERM=$term ./scroll.exe 1; echo EXIT=\$?"
  tw_wait_for "Top= 1/200"
  local top=1 key
  for key in Down Down Down PgDn Down Up Up Down Down Down Down PgDn PgUp Up Down Down Down \
             Down Down Down Down Down Down Up Up Up PgDn Down Down Up; do
    case $key in
      Down) top=$((top + 1)) ;;
      Up) top=$((top - 1)) ;;
      PgDn) top=$((top + 24)) ;;
      PgUp) top=$((top - 24)) ;;
    esac
    tw_keys "$key"
    tw_wait_for "Top= $top/200"
  done
  tw_wait_stable
  local scrolled whole
  scrolled=$(tw_screen_styled)
  tw_tmux resize-window -t e2e -x 81 -y 25
  tw_wait_until "the wider window" test "$(tw_tmux display -p -t e2e '#{window_width}')" = 81
  tw_tmux resize-window -t e2e -x 80 -y 25
  tw_wait_until "the window back at 80" test "$(tw_tmux display -p -t e2e '#{window_width}')" = 80
  tw_wait_for "Top= $top/200"
  tw_wait_stable
  whole=$(tw_screen_styled)
  [ "$scrolled" = "$whole" ] || {
    diff <(echo "$scrolled") <(echo "$whole") >&2 || true
    tw_fail "($term) the scrolled screen differs from the whole redraw"
  }
  tw_keys q
  tw_wait_for "EXIT=0"
}
check_scrolls screen
check_scrolls xterm-256color
echo ok
