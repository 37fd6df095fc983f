# Helpers for end-to-end tests: a private tmux server with an 80 x 25 window.
# Usage: source lib.bash; tw_work_dir; tw_start "command"; tw_wait_for "text"; tw_keys ...
#
# Set-up. Sourcing this file turns on -e, -u and pipefail, and sets TW_E2E_DIR to the folder of
# these helpers (source x11.bash, styles.bash and cups.bash from there). A script of that folder
# is run as `bash SCRIPT BIN SRC BUILD` (tests/CMakeLists.txt); for it the three are $bin (the
# kit's programs), $src (the checkout) and $build (the build tree), as absolute paths.
#   tw_work_dir                  makes the test's work directory, $work, and enters it; the EXIT
#                                trap removes it, once everything the test started has ended
#   tw_sample_chapters N         the first N (1 to 3) of the chapters a.txt "Alpha chapter text",
#                                b.txt "Beta chapter text" and c.txt "Gamma chapter text" in $work,
#                                a line each
#   tw_make_book [--bookmarks] FILE TITLE CHAPTER...
#                                the information book FILE in $work, made by make_info_book with
#                                the reader at its head: TITLE on its title screen, each
#                                chapter's menu line the first line of its file; with
#                                --bookmarks its chapters keep bookmarks
#   tw_make_book --sample-list   the samples copied into $work and their file list compiled
#                                through the kit's "compile a File List " into LIGHTHOUSE.EXE
#
# Panes. tw_start CMD (tw_start_sized W H CMD for another size) runs the shell command line CMD
# in the pane of a new session e2e, 80 x 25; the pane stays, with the last screen CMD left,
# once CMD has ended (a command line that echoes EXIT=$? after its program shows the code), so
# no command line needs to keep running after its program. A pane made another way (such as
# split-window) is given tw_pane_command CMD for that.
#
# Waiting. A check of what a program shows waits until it shows, with a deadline of
# $TW_DEADLINE seconds (45 unless the environment says otherwise), and returns as soon as it
# does, so a long deadline costs nothing when the program works and a slow machine gets time:
#   tw_wait_for TEXT             TEXT on the screen
#   tw_wait_for_re REGEX         a line matching the extended regular expression
#   tw_wait_gone TEXT            TEXT no longer on the screen
#   tw_wait_screen SCREEN        the screen exactly SCREEN (as tw_screen printed it)
#   tw_wait_row N TEXT           TEXT on row N (1 is the top)
#   tw_wait_cursor X,Y           the cursor at column X, row Y (from 0)
#   tw_wait_stable               the screen, its colours and the cursor still for a moment
#   tw_wait_until WHAT CMD...    CMD succeeds; WHAT names it in the message of a timeout
# Each prints what it waited for and the screen on standard error, and returns 1, on timeout;
# a failing tmux client counts as "not yet". Only a check that something does NOT happen may
# sleep first (tw_settle), and only after a wait for what is drawn before it.
#
# Clean-up. Everything a test starts ends when the script does. The EXIT trap (tw_exit) first
# ends the tmux server, every process of its panes and every program started with tw_background
# (tw_cleanup, which a script that sets an EXIT trap of its own calls in it), then the programs
# x11.bash started, and last removes the work directory; INT, TERM and HUP end the script
# through that trap.
# Should the script be killed outright (ctest's timeout sends SIGKILL), a watcher outside its
# process tree ends the tmux server and its panes. Every tmux client runs under `timeout`.
set -euo pipefail
TW_E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ "$(dirname "$0")" -ef "$TW_E2E_DIR" ]; then
  bin=${1:+$(realpath -ms -- "$1")}
  src=${2:+$(realpath -ms -- "$2")}
  build=${3:+$(realpath -ms -- "$3")}
fi
TW_WORK=""
TW_SOCK="tw-e2e-$$"
TW_DEADLINE="${TW_DEADLINE:-45}"
TW_BG_PIDS=()
TW_WATCH_PID=""
tw_tmux() { timeout --foreground -k 2 20 tmux -f /dev/null -L "$TW_SOCK" "$@"; }

# Ends the tmux server on socket $1 and every process in its panes' sessions (a program that
# ignores the hang-up, or runs in a process group of its own, would outlive the server).
tw_end_server() {
  local sock="$1" sessions pids pid round
  sessions=$(timeout 10 tmux -f /dev/null -L "$sock" list-panes -a -F '#{pane_pid}' 2>/dev/null) || true
  timeout 10 tmux -f /dev/null -L "$sock" kill-server 2>/dev/null || true
  [ -n "$sessions" ] || return 0
  for round in 1 2 3 4 5 6 7 8 9 10 11; do
    pids=""
    # Zombies wait for the process that reaps orphans: only the living count.
    for pid in $sessions; do
      pids+=" $(ps -o pid=,stat= --sid "$pid" 2>/dev/null | awk '$2 !~ /^Z/ {print $1}')" || true
    done
    [ -n "${pids// /}" ] || return 0
    # shellcheck disable=SC2086  # one word a process
    if [ "$round" -lt 11 ]; then kill -TERM $pids 2>/dev/null; else kill -KILL $pids 2>/dev/null; fi || true
    sleep 0.2
  done
  return 0
}

tw_cleanup() {
  # It runs in the EXIT trap, where a failing kill must not end the script with its status.
  set +e
  local pid _
  for pid in "${TW_BG_PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  tw_end_server "$TW_SOCK"
  for pid in "${TW_BG_PIDS[@]}"; do
    for _ in $(seq 1 25); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  TW_BG_PIDS=()
  if [ -n "$TW_WATCH_PID" ]; then kill -TERM "$TW_WATCH_PID" 2>/dev/null || true; fi
  TW_WATCH_PID=""
  return 0
}
tw_exit() {
  tw_cleanup
  if declare -F tw_bg_cleanup >/dev/null; then tw_bg_cleanup; fi
  if [ -n "$TW_WORK" ]; then
    cd /
    rm -rf "$TW_WORK"
  fi
  return 0
}
trap tw_exit EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The watcher: started once, in a session of its own and no longer this script's child, so a
# kill of the script's process tree leaves it to end the server. It ends by itself after
# 15 minutes, and is ended by tw_cleanup.
tw_watch() {
  [ -z "$TW_WATCH_PID" ] || return 0
  TW_WATCH_PID=$(
    setsid timeout 900 bash -c "$(declare -f tw_end_server)"'
      while kill -0 "$1" 2>/dev/null; do sleep 1; done
      tw_end_server "$2"' tw-watch "$$" "$TW_SOCK" </dev/null >/dev/null 2>&1 &
    echo $!
  )
}

tw_work_dir() {
  TW_WORK=$(mktemp -d)
  work="$TW_WORK"
  cd "$work"
}

tw_sample_chapters() {
  local files=(a b c) names=(Alpha Beta Gamma) k
  for ((k = 0; k < $1; k++)); do printf '%s chapter text\r\n' "${names[k]}" > "$work/${files[k]}.txt"; done
}

tw_make_book() {
  if [ "$1" = --sample-list ]; then
    cp -r "$src/examples/." "$work/"
    tw_kit_to_menu "cd $work && timeout --foreground 300 $bin/tomewise; echo EXIT=\$?"
    tw_compile_sample_list_and_quit
    [ -x "$work/LIGHTHOUSE.EXE" ] || tw_fail "the book was not written"
    return 0
  fi
  local options=()
  if [ "$1" = --bookmarks ]; then
    options=(--bookmarks)
    shift
  fi
  local file="$1" title="$2"
  shift 2
  "$build/tools/make_info_book" "${options[@]}" "$bin/readerstub" "$work/$file" "$title" "$@" || tw_fail "make_info_book did not make $file"
}

# Runs CMD... in the background for at most SECONDS, its input from /dev/null and its output
# appended to $TW_BG_LOG (else thrown away), so it never holds the test's own output; its pid
# is in TW_BG_PID. Call it in the script itself (not in $(...)): tw_cleanup ends it.
tw_background() {
  local seconds="$1"
  shift
  timeout -k 5 "$seconds" "$@" </dev/null >>"${TW_BG_LOG:-/dev/null}" 2>&1 &
  TW_BG_PID=$!
  TW_BG_PIDS+=("$TW_BG_PID")
}

# A pane's command line: CMD, then a wait until tmux has read all that CMD wrote (tmux drops what
# a pane's program wrote but tmux had not read when it ended; caught_up.bash).
tw_pane_command() { printf '%s; bash %q %q' "$1" "$TW_E2E_DIR/caught_up.bash" "$TW_DEADLINE"; }
# The server stays up between the program runs (one left without sessions would exit, racing
# the next start), and a pane whose command line has ended stays as it left the screen, with no
# line of tmux's own, so a check can read the program's last screen and what the command line
# wrote after it (EXIT=...). The options are global ones, for every pane made after them,
# whichever command makes it.
tw_start_sized() {
  tw_watch
  tw_tmux start-server \; set-option -s exit-empty off \; set-option -wg remain-on-exit on \; \
    set-option -wg remain-on-exit-format "" || tw_fail "tmux did not start"
  tw_tmux kill-session -t e2e 2>/dev/null || true
  tw_tmux new-session -d -s e2e -x "$1" -y "$2" "$(tw_pane_command "$3")" || tw_fail "tmux did not start: $3"
}
tw_start() { tw_start_sized 80 25 "$1"; }
# Starts the kit with a command line and walks it through the self-check, logo and splash to
# the main menu.
tw_kit_to_menu() {
  tw_start "$1"
  tw_wait_for "Maplecrest Software"
  tw_keys x
  tw_wait_for "tm"
  tw_keys x
  tw_wait_for "Main Menu"
}
# From the kit's main menu: "compile a File List " started on the sample list `lighthouse`, its
# menu screen taken as it is.
tw_compile_sample_list() {
  tw_keys f
  tw_wait_for "Enter name of FILELIST file."
  tw_keys lighthouse Enter
  tw_wait_for "The Lighthouse Keeper's Almanac"
  tw_keys F10
  tw_wait_for "Configure Menu Screen"
  tw_keys Enter
}
# The same compile, then the kit left; the kit must have been started with a command line that
# echoes EXIT=$? after it.
tw_compile_sample_list_and_quit() {
  tw_compile_sample_list
  tw_wait_for "Main Menu"
  tw_keys q
  tw_wait_for "EXIT=0"
}

# The pane as text (tw_screen) or with its colours as escapes (tw_screen_styled), a line a row;
# a client that fails is asked again a few times.
tw_capture() {
  local out _
  for _ in 1 2 3 4 5; do
    if out=$(tw_tmux capture-pane -p "$@" -t e2e 2>/dev/null && echo .); then
      printf '%s' "${out%.}"
      return 0
    fi
    sleep 0.2
  done
  tw_tmux capture-pane -p "$@" -t e2e
}
tw_screen() { tw_capture; }
tw_screen_styled() { tw_capture -e; }
tw_keys() { tw_tmux send-keys -t e2e "$@" || tw_fail "tmux did not send the keys: $*"; }
tw_cursor() { tw_tmux display -p -t e2e '#{cursor_x},#{cursor_y}'; }
# Row N of the screen (1 is the top).
tw_row() {
  local screen
  screen=$(tw_screen) || return 1
  sed -n "${1}p" <<<"$screen"
}

# Checks of the screen as it is now; each takes one capture, so none is cut short by a reader
# that stops early.
tw_screen_has() {
  local screen
  screen=$(tw_screen) || return 1
  grep -qF -- "$1" <<<"$screen"
}
tw_screen_matches() {
  local screen
  screen=$(tw_screen) || return 1
  grep -qE -- "$1" <<<"$screen"
}
tw_screen_lacks() {
  local screen
  screen=$(tw_screen) || return 1
  ! grep -qF -- "$1" <<<"$screen"
}
tw_screen_is() {
  local screen
  screen=$(tw_screen) || return 1
  [ "$screen" = "$1" ]
}
tw_row_has() {
  local row
  row=$(tw_row "$1") || return 1
  grep -qF -- "$2" <<<"$row"
}
tw_cursor_is() { [ "$(tw_cursor 2>/dev/null)" = "$1" ]; }

tw_wait_until() {
  local what="$1"
  shift
  local end=$((SECONDS + TW_DEADLINE))
  while :; do
    if "$@"; then return 0; fi
    [ "$SECONDS" -lt "$end" ] || break
    sleep 0.05
  done
  echo "timed out after ${TW_DEADLINE} s waiting for: $what" >&2
  echo "the screen (cursor at $(tw_cursor 2>/dev/null)):" >&2
  tw_screen >&2
  return 1
}
tw_wait_for() { tw_wait_until "$1" tw_screen_has "$1"; }
tw_wait_for_re() { tw_wait_until "a line matching $1" tw_screen_matches "$1"; }
tw_wait_gone() { tw_wait_until "$1 to go" tw_screen_lacks "$1"; }
tw_wait_screen() { tw_wait_until "the screen to be:"$'\n'"$1" tw_screen_is "$1"; }
tw_wait_row() { tw_wait_until "$2 on row $1" tw_row_has "$1" "$2"; }
tw_wait_cursor() { tw_wait_until "the cursor at $1" tw_cursor_is "$1"; }

# The screen with its colours and the cursor, to tell a screen still being drawn.
tw_look() {
  local screen cursor
  screen=$(tw_screen_styled) && cursor=$(tw_cursor) && printf '%s\n%s' "$screen" "$cursor"
}
tw_look_unchanged() {
  local now
  now=$(tw_look) || return 1
  sleep 0.3
  [ "$(tw_look)" = "$now" ]
}
tw_wait_stable() { tw_wait_until "the screen to stay still" tw_look_unchanged; }

# A moment for a program to act on keys it must not act on, before a check that it did not.
tw_settle() { sleep "${1:-0.5}"; }

tw_fail() {
  echo "FAIL: $*" >&2
  tw_screen >&2
  exit 1
}
