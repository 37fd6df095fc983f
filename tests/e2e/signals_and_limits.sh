#!/usr/bin/env bash
# Signals and a file-size limit in a real terminal. The kit, a book and viewsnap, each told to
# end by a signal while it waits for a key (at its first screen, a menu, a chapter, the editor
# with unsaved words): SIGTERM, SIGINT and SIGQUIT end the kit and the book through the break
# (exit code 1, the reason left on the terminal) without waiting for a key, SIGHUP ends them
# quietly with 1, a fatal signal takes its default action; after every one the terminal has its
# line editing, echo and signals back. Under `ulimit -f` a book compile ends through the exit
# handler with a write error and leaves no temporary file, and a save in the editor shows its
# error with the editor still open and the chapter kept.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
tw_sample_chapters 2
tw_make_book book.EXE "Signal Book" a.txt b.txt
head -c 4000 /dev/zero | tr '\0' 'A' > "$work/screen.snp"

# The shell that writes the pid becomes the program; after it the exit code and the three
# terminal modes that a raw program turns off.
after='; echo EXIT=$?; stty -a | tr " " "\n" | grep -xE -- "-?(icanon|echo|isig)" | tr "\n" " "; echo MODES'
# Places a program is walked to before the signal, each leaving in `shown` a text of its
# screen that must be gone once the program has ended.
at_start() { :; }
kit_menu() {
  tw_keys x
  tw_wait_for "tm"
  tw_keys x
  tw_wait_for "Main Menu"
  shown="Main Menu"
}
kit_editor() {
  kit_menu
  tw_keys e
  tw_wait_for "EDIT  A  TEXT  FILE"
  tw_keys story.txt Enter
  tw_wait_for "F10-Quit"
  tw_keys "unsaved words"
  tw_wait_for "unsaved words"
  shown="F10-Quit"
}
book_chapter() {
  tw_keys Enter
  tw_wait_for "Alpha chapter text"
  shown="Alpha chapter text"
}
run_case() {
  local what="$1" command="$2" ready="$3" sig="$4" code="$5" reason="$6" place="${7:-at_start}"
  rm -f "$work/pid"
  tw_start "cd $work && sh -c 'echo \$\$ > pid; exec $command'$after"
  tw_wait_for "$ready"
  shown="$ready"
  "$place"
  kill "-$sig" "$(cat "$work/pid")"
  # No key is sent: the program must end by itself.
  tw_wait_for "EXIT=$code" || tw_fail "$what ($place): SIG$sig did not end it with $code"
  tw_wait_for "MODES"
  local mode modes leftovers
  modes=$(tw_screen) || tw_fail "no screen"
  modes=" $(grep MODES <<<"$modes") "
  for mode in isig icanon echo; do
    [[ "$modes" == *" $mode "* ]] || tw_fail "$what ($place): SIG$sig left the terminal without $mode"
  done
  if [ -n "$reason" ]; then
    tw_screen_has "$reason" || tw_fail "$what ($place): SIG$sig left no reason on the terminal"
  fi
  # viewsnap's screen stays on the terminal after it ends, as after its key.
  if [ "$what" != viewsnap ]; then
    tw_screen_has "$shown" && tw_fail "$what ($place): SIG$sig left the program's screen up"
  fi
  leftovers=$(find "$work" -name '.tw*' -o -name 'story.txt')
  [ -z "$leftovers" ] || tw_fail "$what ($place): SIG$sig left files: $leftovers"
  return 0
}
break_line="Abnormal exit: - BREAK Key pressed."
kit="$bin/tomewise"
for sig in TERM INT QUIT; do
  run_case "the book" ./book.EXE "Signal Book" "$sig" 1 "$break_line"
  run_case "the book" ./book.EXE "Signal Book" "$sig" 1 "$break_line" book_chapter
done
run_case "the book" ./book.EXE "Signal Book" HUP 1 ""
run_case "the book" ./book.EXE "Signal Book" SEGV 139 ""
run_case "the book" ./book.EXE "Signal Book" SEGV 139 "" book_chapter
# The kit at its self-check screen (the first wait), at the main menu and in the editor with
# words not saved (they are not written anywhere: the editor saves only when told).
run_case "the kit" "$kit" "Maplecrest Software" TERM 1 "$break_line"
run_case "the kit" "$kit" "Maplecrest Software" QUIT 1 "$break_line"
run_case "the kit" "$kit" "Maplecrest Software" ABRT 134 ""
for sig in TERM INT QUIT; do
  run_case "the kit" "$kit" "Maplecrest Software" "$sig" 1 "$break_line" kit_menu
  run_case "the kit" "$kit" "Maplecrest Software" "$sig" 1 "$break_line" kit_editor
done
run_case "the kit" "$kit" "Maplecrest Software" HUP 1 "" kit_editor
run_case "the kit" "$kit" "Maplecrest Software" SEGV 139 "" kit_editor
for sig in TERM HUP; do
  run_case "viewsnap" "$bin/viewsnap screen.snp" "AAAAAAAAAA" "$sig" 1 ""
done

# A Ctrl-C typed at the keyboard keeps its wait for a key.
tw_start "cd $work && ./book.EXE$after"
tw_wait_for "Signal Book"
tw_keys C-c
tw_wait_for "$break_line"
tw_screen_has "EXIT=" && tw_fail "a typed Ctrl-C did not wait for a key"
tw_keys x
tw_wait_for "EXIT=1"

# A file-size limit: the book does not fit in 64 KB, the chapter in one.
cp "$src/examples/"* "$work/"
printf 'old book\n' > "$work/LIGHTHOUSE.EXE"
tw_kit_to_menu "cd $work && ulimit -f 64 && $kit$after"
tw_compile_sample_list
tw_wait_for "Abnormal exit: - Error: 101 - Disk write error (full?)"
tw_keys x
tw_wait_for "EXIT=1"
[ "$(cat "$work/LIGHTHOUSE.EXE")" = "old book" ] || tw_fail "the old book was not kept"
leftovers=$(find "$work" -name '.tw*')
[ -z "$leftovers" ] || tw_fail "temporary files left: $leftovers"

head -c 3000 /dev/zero | tr '\0' 'w' | fold -w 60 | sed 's/$/\r/' > "$work/long.txt"
cp "$work/long.txt" "$work/long.orig"
tw_kit_to_menu "cd $work && ulimit -f 1 && $kit$after"
tw_keys e
tw_wait_for "EDIT  A  TEXT  FILE"
tw_keys long.txt Enter
tw_wait_for "F10-Quit"
tw_keys Typed
tw_keys F2
tw_wait_for "Error - Unable to save file."
tw_keys x
tw_wait_for "F10-Quit"
tw_screen_has "Typedwww" || tw_fail "the editor lost the typed text after the failed save"
cmp -s "$work/long.txt" "$work/long.orig" || tw_fail "the failed save changed the file"
leftovers=$(find "$work" -name '.tw*')
[ -z "$leftovers" ] || tw_fail "temporary files left: $leftovers"
tw_keys F9
tw_wait_for "Main Menu"
tw_keys q
tw_wait_for "EXIT=0"
echo ok
