# How cells look in the e2e pane, for tests of colours and video attributes (after lib.bash).
# Usage: tw_expect_style TEXT "fg=F bg=B bold=0|1 reverse=0|1" WHAT
tw_styles_py="$(dirname "${BASH_SOURCE[0]}")/cell_style.py"
tw_style() {
  local screen
  screen=$(tw_screen_styled) || return 1
  python3 "$tw_styles_py" "$@" <<<"$screen"
}
tw_style_is() { [ "$(tw_style "$1" 2>/dev/null)" = "$2" ]; }
# Waits until the first cell of TEXT looks as wanted; fails, naming WHAT and the look found,
# when it does not by the deadline.
tw_expect_style() {
  tw_wait_until "$1 to look $2" tw_style_is "$1" "$2" && return 0
  local got
  got=$(tw_style "$1") || tw_fail "not on the screen: $1"
  tw_fail "$3: $got"
}
