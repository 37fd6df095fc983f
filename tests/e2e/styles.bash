# How cells look in the e2e pane, for tests of colours and video attributes (after lib.bash).
# Usage: tw_expect_style TEXT "fg=F bg=B bold=0|1 reverse=0|1" WHAT
tw_styles_py="$(dirname "${BASH_SOURCE[0]}")/cell_style.py"
tw_style() { tw_tmux capture-pane -p -e -t e2e | python3 "$tw_styles_py" "$@"; }
# Fails, naming WHAT and the look found, unless the first cell of TEXT looks as wanted.
tw_expect_style() {
  local got
  got=$(tw_style "$1") || tw_fail "not on the screen: $1"
  [ "$got" = "$2" ] || tw_fail "$3: $got"
}
