#!/usr/bin/env bash
# Bookmarks in a real terminal. A book read where it cannot write (/proc) goes back to its
# menu after each chapter with no error and keeps its bookmarks in the state directory, where
# the next start finds them; two copies of a book read side by side in one directory keep both
# their bookmarks; a book ended by SIGTERM, by SIGHUP or by its terminal closing stores the
# line at the top of the chapter it was reading.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
for name in Alpha Beta; do
  for ((k = 1; k <= 60; k++)); do printf '%s line %d\r\n' "$name" "$k"; done > "$work/$name.txt"
done
tw_make_book --bookmarks book.EXE "Bookmark Book" Alpha.txt Beta.txt
state="$work/state"
bmk="$work/book.BMK"
env="XDG_STATE_HOME=$state"
after='; echo EXIT=$?'

# Chapter k's entry of a bookmark file (the line at its top when it was left), "" without a file.
entry() { [ -f "$1" ] && od -An -tu2 --endian=little -j $((2 * ($2 - 1))) -N2 "$1" | tr -d ' '; }
entry_is() { [ "$(entry "$1" "$2")" = "$3" ]; }
# Opens menu item k (1 from the top), moves down n lines and waits for the new top line.
read_chapter() {
  local k="$1" n="$2" name="$3" i
  for ((i = 1; i < k; i++)); do tw_keys Down; done
  tw_keys Enter
  tw_wait_for "Top= 1/60"
  tw_wait_row 1 "$name line 1"
  for ((i = 0; i < n; i++)); do tw_keys Down; done
  tw_wait_for "Top= $((n + 1))/60"
}
back_to_menu() {
  tw_keys q
  tw_wait_for "Esc to Quit"
  tw_screen_has "Abnormal exit" && tw_fail "$1: the book ended with an error"
  tw_screen_has "Bookmarks cannot" && tw_fail "$1: the store failed"
  return 0
}

# /proc takes no file, not even root's: every chapter left goes back to the menu.
tw_start "cd /proc && $env $work/book.EXE$after"
tw_wait_for "Bookmark Book"
read_chapter 1 2 Alpha
back_to_menu "leaving chapter 1 in /proc"
read_chapter 2 4 Beta
back_to_menu "leaving chapter 2 in /proc"
tw_keys Escape
tw_wait_for "EXIT=0"
entry_is "$state/tomewise/book.BMK" 1 3 || tw_fail "chapter 1's bookmark is not in the state directory"
entry_is "$state/tomewise/book.BMK" 2 5 || tw_fail "chapter 2's bookmark is not in the state directory"
[ "$(stat -c %a "$state/tomewise")" = 700 ] || tw_fail "the state directory is not the user's alone"
# The next start in /proc finds them.
tw_start "cd /proc && $env $work/book.EXE$after"
tw_wait_for "Bookmark Book"
tw_keys Enter
tw_wait_for "Resume (y/n) ?"
tw_keys y
tw_wait_for "Top= 3/60"
tw_wait_row 1 "Alpha line 3"
back_to_menu "leaving the resumed chapter"
tw_keys Escape
tw_wait_for "EXIT=0"
[ ! -e "$bmk" ] || tw_fail "a bookmark file was made in $work"
# What follows is read where the file can be written, with no bookmarks kept elsewhere.
env="XDG_STATE_HOME=$work/no-state"

# Two copies in one directory, each started before the other stored anything.
pane() { tw_tmux capture-pane -p -t "e2e:0.$1" 2>/dev/null | grep -qF -- "$2"; }
wait_pane() { tw_wait_until "$2 in pane $1" pane "$1" "$2"; }
keys_to() {
  local p="$1"
  shift
  tw_tmux send-keys -t "e2e:0.$p" "$@" || tw_fail "tmux did not send the keys: $*"
}
tw_start_sized 80 51 "cd $work && $env ./book.EXE$after"
tw_tmux split-window -v -t e2e:0.0 "$(tw_pane_command "cd $work && $env ./book.EXE$after")" || tw_fail "no second pane"
tw_tmux resize-pane -t e2e:0.0 -y 25 || tw_fail "the panes were not sized"
wait_pane 0 "Bookmark Book"
wait_pane 1 "Bookmark Book"
keys_to 0 Enter
wait_pane 0 "Top= 1/60"
keys_to 0 Down Down Down
wait_pane 0 "Top= 4/60"
keys_to 1 Down Enter
wait_pane 1 "Beta line 1"
keys_to 1 Down Down Down Down Down
wait_pane 1 "Top= 6/60"
keys_to 0 q
wait_pane 0 "Esc to Quit"
tw_wait_until "chapter 1's bookmark" entry_is "$bmk" 1 4
keys_to 1 q
wait_pane 1 "Esc to Quit"
keys_to 0 Escape
keys_to 1 Escape
wait_pane 0 "EXIT=0"
wait_pane 1 "EXIT=0"
entry_is "$bmk" 1 4 || tw_fail "the second copy's store lost the first one's bookmark ($(entry "$bmk" 1))"
entry_is "$bmk" 2 6 || tw_fail "chapter 2's bookmark is $(entry "$bmk" 2), not 6"

# Ended from outside while a chapter is read: the top line is stored all the same.
ended_in_chapter() {
  local how="$1" top="$2"
  rm -f "$bmk" "$work/pid"
  tw_start "cd $work && $env sh -c 'echo \$\$ > pid; exec ./book.EXE'$after"
  tw_wait_for "Bookmark Book"
  read_chapter 1 $((top - 1)) Alpha
  case "$how" in
    TERM | HUP) kill "-$how" "$(cat "$work/pid")" ;;
    closed) tw_tmux kill-pane -t e2e:0.0 || tw_fail "the pane was not closed" ;;
  esac
  tw_wait_until "the book to end ($how)" sh -c "! kill -0 $(cat "$work/pid") 2>/dev/null"
  entry_is "$bmk" 1 "$top" || tw_fail "ended by $how: chapter 1's bookmark is '$(entry "$bmk" 1)', not $top"
  if [ "$how" != closed ]; then tw_wait_for "EXIT=1"; fi
  return 0
}
ended_in_chapter TERM 8
ended_in_chapter HUP 9
ended_in_chapter closed 12
echo ok
