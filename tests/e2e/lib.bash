# Helpers for end-to-end tests: a private tmux server with an 80 x 25 window.
# Usage: source lib.sh; tw_start "command"; tw_wait_for "text"; tw_keys ...; tw_screen
TW_SOCK="tw-e2e-$$"
tw_tmux() { tmux -L "$TW_SOCK" "$@"; }
tw_cleanup() { tw_tmux kill-server 2>/dev/null || true; }
trap tw_cleanup EXIT

# A session that lives for the whole test keeps the server up between the program runs
# (a server left without sessions exits, racing the next start).
tw_start() {
  tw_tmux has-session -t keeper 2>/dev/null || tw_tmux new-session -d -s keeper -x 80 -y 25 "sleep 600"
  tw_tmux kill-session -t e2e 2>/dev/null || true
  tw_tmux new-session -d -s e2e -x 80 -y 25 "$1"
}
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
# From the kit's main menu: "compile a File List " on the sample list `lighthouse`, its menu
# screen taken as it is, then the kit left; the kit must have been started with a command line
# that echoes EXIT=$? after it.
tw_compile_sample_list_and_quit() {
  tw_keys f
  tw_wait_for "Enter name of FILELIST file."
  tw_keys lighthouse Enter
  tw_wait_for "The Lighthouse Keeper's Almanac"
  tw_keys F10
  tw_wait_for "Configure Menu Screen"
  tw_keys Enter
  tw_wait_for "Main Menu"
  tw_keys q
  tw_wait_for "EXIT=0"
}
tw_screen() { tw_tmux capture-pane -p -t e2e; }
tw_keys() { tw_tmux send-keys -t e2e "$@"; }
# Waits up to 10 s for text to appear on the screen.
tw_wait_for() {
  local text="$1" i
  for i in $(seq 1 200); do
    if tw_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for: $text" >&2
  tw_screen >&2
  return 1
}
tw_fail() {
  echo "FAIL: $*" >&2
  tw_screen >&2
  exit 1
}
