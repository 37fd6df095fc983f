#!/usr/bin/env bash
# Ctrl-Z typed while a program the kit started has the terminal stops the whole job, the kit's
# program with it, so that the shell shows its prompt again; `fg` continues both, the child
# still holding the terminal, and once the child ends the program draws its screen again and
# reads keys; the terminal's modes afterwards are the ones the shell had before.
#   - a book's command chapter runs a script that reads lines from the terminal, whose driver
#     sends the stop to the job;
#   - the kit's "View Compiled E-Book " runs the book, which reads the key itself (its raw
#     modes send no signal) and stops for the shell.
# Each runs in an interactive bash, which has job control.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
printf 'Plain chapter\r\n' > "$work/a.txt"
printf '#Z readlines\r\n' > "$work/b.txt"
tw_make_book child.exe "Child Book" a.txt b.txt
cat > "$work/readlines" <<'EOF'
#!/bin/sh
echo "child ready"
while IFS= read -r line; do
  [ "$line" = end ] && exit 0
  echo "child got: $line"
done
exit 1
EOF
chmod +x "$work/readlines"

prompt='^sh\$ ?$'
# A fresh interactive shell in the pane, without history file; the terminal's modes as it sets
# them for a command are saved in FILE.
shell_with_modes() {
  tw_start "cd $work && HISTFILE= PS1='sh\$ ' exec bash --norc --noprofile -i"
  tw_wait_for_re "$prompt"
  save_modes "$1"
}
save_modes() {
  tw_keys -l "stty -a > $1.tmp && mv $1.tmp $1"
  tw_keys Enter
  tw_wait_until "the terminal's modes in $1" test -s "$work/$1"
}

# The job's processes (those of the pane's session outside the shell's own process group), a
# line "STAT ARGS" each.
job_processes() {
  local shell
  shell=$(tw_tmux display -p -t e2e '#{pane_pid}') || return 1
  ps -o pgid=,stat=,args= --sid "$shell" | awk -v shell="$shell" '$1 != shell { $1 = ""; print substr($0, 2) }'
}
# job_is STATE REGEX...: the job has a process whose arguments match each extended regular
# expression (anchored), and every process of the job is stopped (STATE "stopped", ps's T) or
# every one is not (STATE "running").
job_is() {
  local want="$1" list stat _ re
  shift
  list=$(job_processes) || return 1
  [ -n "$list" ] || return 1
  while read -r stat _; do
    case "$want:$stat" in
      stopped:T*) ;;
      stopped:*) return 1 ;;
      running:T*) return 1 ;;
    esac
  done <<<"$list"
  for re in "$@"; do grep -qE -- "^[^ ]+ ($re)\$" <<<"$list" || return 1; done
}

# Ctrl-Z while the child has the terminal, then `fg`; REGEX... name the job's processes.
stop_and_continue() {
  tw_keys C-z
  tw_wait_for "Stopped" || tw_fail "the shell did not report the job stopped: $(job_processes)"
  tw_wait_for_re "$prompt" || tw_fail "no prompt after the stop"
  tw_wait_until "every process of the job stopped" job_is stopped "$@" ||
    tw_fail "not every process of the job is stopped:"$'\n'"$(job_processes)"
  tw_keys clear Enter
  tw_wait_for_re "$prompt"
  tw_keys "jobs -l" Enter
  tw_wait_for_re '^\[1\]\+ +[0-9]+ Stopped ' || tw_fail "jobs -l does not list the job stopped"
  tw_keys clear Enter
  tw_wait_for_re "$prompt"
  tw_keys fg Enter
  tw_wait_until "every process of the job running again" job_is running "$@" ||
    tw_fail "the job did not continue:"$'\n'"$(job_processes)"
}

# The shell's prompt back after the program, its exit code 0, and the terminal's modes the same
# as they were before it started.
program_ended_cleanly() {
  tw_wait_for_re "$prompt" || tw_fail "no prompt after the program ended"
  tw_keys 'echo EXIT=$?' Enter
  tw_wait_for "EXIT=0"
  save_modes after.txt
  diff "$work/before.txt" "$work/after.txt" >&2 || tw_fail "the terminal's modes changed"
  rm -f "$work/before.txt" "$work/after.txt"
}

# The book's command chapter: the script reads the terminal, with the shell's modes.
shell_with_modes before.txt
tw_keys "timeout --foreground 300 ./child.exe" Enter
tw_wait_for "►  Plain chapter"
tw_keys Down Enter
tw_wait_for "child ready"
stop_and_continue 'timeout --foreground [0-9]+ \./child\.exe' '\./child\.exe' '/bin/sh -c +readlines' \
  '/bin/sh [^ ]*/readlines'
tw_keys -l "typed after fg"
tw_keys Enter
tw_wait_for "child got: typed after fg" || tw_fail "the child did not read the line typed after fg"
tw_keys -l end
tw_keys Enter
# The book's menu again, drawn whole, on the chapter just run; a key moves its highlight.
tw_wait_for "►  #Z readlines  ◄"
tw_wait_for "Child Book"
tw_wait_stable
tw_screen_lacks "typed after fg" || tw_fail "the book's screen was not drawn whole after the child"
tw_keys Up
tw_wait_for "►  Plain chapter" || tw_fail "the book did not answer a key after the child"
tw_keys Escape
program_ended_cleanly

# The kit runs the book; Ctrl-Z is the book's own key.
shell_with_modes before.txt
tw_keys "timeout --foreground 300 $bin/tomewise" Enter
tw_wait_for "Maplecrest Software"
tw_keys x
tw_wait_for "tm"
tw_keys x
tw_wait_for "Main Menu"
tw_keys v
tw_wait_for "Enter name of EXE file."
tw_keys child Enter
tw_wait_for "►  Plain chapter"
stop_and_continue 'timeout --foreground [0-9]+ [^ ]*/tomewise' '[^ ]*/tomewise' "/bin/sh -c .*child\\.exe'?" \
  '([^ ]*/)?child\.exe'
tw_wait_for "►  Plain chapter" || tw_fail "the book was not drawn again after fg"
tw_keys Down
tw_wait_for "►  #Z readlines" || tw_fail "the book did not answer a key after fg"
tw_keys Escape
# The kit's menu again, drawn whole; a key moves its highlight, and q leaves.
tw_wait_for "Main Menu"
tw_wait_stable
tw_screen_lacks "Child Book" || tw_fail "the kit's screen was not drawn whole after the book"
tw_keys End
tw_wait_for "► Quit" || tw_fail "the kit did not answer a key after the book"
tw_keys q
program_ended_cleanly
echo ok
