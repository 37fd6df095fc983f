#!/usr/bin/env bash
# A system without the terminal's terminfo entry (a minimal container, a rescue system), made
# by hiding every terminfo directory under an empty file system in a mount namespace of its
# own: the book reads with its built-in description of xterm-256color, in the colours it has
# with the system's entry, and its keys work; TERM=xterm-kitty gets the same description. The
# directory the description was written to for terminfo is gone while the book runs. The kit and
# medley's text screen, which set the terminal up the same way, work there too.
source "$(dirname "$0")/lib.bash" || exit 1
source "$TW_E2E_DIR/styles.bash"
tw_work_dir
printf 'Alpha chapter text\r\nIts second line\r\n' > "$work/a.txt"
printf 'Beta chapter text\r\n' > "$work/b.txt"
printf 'Gamma chapter text\r\n' > "$work/c.txt"
tw_make_book bare.exe "Bare Book" a.txt b.txt c.txt
mkdir -m 700 "$work/run"

# Every directory terminfo looks for entries in, by the real path (/lib may be a link to /usr/lib).
dirs=$( (infocmp -D; echo /etc/terminfo /lib/terminfo /usr/lib/terminfo /usr/share/terminfo) |
  tr ' ' '\n' | while read -r d; do [ -d "$d" ] && realpath "$d"; done | sort -u | tr '\n' ' ')
[ -n "$dirs" ] || tw_fail "no terminfo directory found"
# The terminals tested that the system does not describe, of xterm's and of tmux's family.
mapped=xterm-kitty tmux_term=tmux-256color namespace=1
if unshare -m true 2>/dev/null; then
  # Runs its arguments in a mount namespace with those directories empty, and no TERMINFO,
  # TERMINFO_DIRS or ~/.terminfo to look in; the description is written under $work/run.
  cat > "$work/no-terminfo" <<EOF
#!/bin/sh
for d in $dirs; do mount -t tmpfs -o size=64k,mode=755 tmpfs "\$d" || exit 98; done
if infocmp xterm-256color >/dev/null 2>&1; then echo "terminfo still there" >&2; exit 97; fi
exec env -u TERMINFO -u TERMINFO_DIRS HOME=$work/run XDG_RUNTIME_DIR=$work/run "\$@"
EOF
  bare="unshare -m $work/no-terminfo"
else
  # Without mount namespaces (they need root) the system's directories stay: terminfo searches
  # them whatever TERMINFO and TERMINFO_DIRS say. Only a name they do not describe is tested.
  echo "no mount namespace (unshare -m): testing only a terminal the system does not describe"
  mkdir "$work/empty"
  cat > "$work/no-terminfo" <<EOF
#!/bin/sh
exec env TERMINFO=$work/empty TERMINFO_DIRS=$work/empty HOME=$work/run XDG_RUNTIME_DIR=$work/run "\$@"
EOF
  bare="$work/no-terminfo" namespace=0 tmux_term=tmux-tomewise-test
  if infocmp "$mapped" >/dev/null 2>&1; then mapped=xterm-tomewise-test; fi
fi
chmod +x "$work/no-terminfo"
run_empty() { [ -z "$(ls -A "$work/run")" ]; }

# The chapter menu as the system's xterm-256color entry draws it, to compare with.
tw_start "cd $work && TERM=xterm-256color ./bare.exe; echo EXIT=\$?"
tw_wait_for "Bare Book"
tw_wait_for "Gamma chapter text"
tw_wait_stable
with_entry=$(tw_screen_styled)
tw_keys Escape
tw_wait_for "EXIT=0"

if [ "$namespace" = 1 ]; then
  # Without it: the same menu, in the same colours.
  tw_start "cd $work && TERM=xterm-256color $bare ./bare.exe; echo EXIT=\$?"
  tw_wait_for "Bare Book"
  tw_wait_for "Gamma chapter text"
  tw_expect_style "Alpha chapter" "fg=15 bg=1 bold=0 reverse=0" "the highlight is not white on red"
  tw_expect_style "eta chapter" "fg=0 bg=6 bold=0 reverse=0" "the items are not black on cyan"
  tw_wait_stable
  [ "$(tw_screen_styled)" = "$with_entry" ] || tw_fail "the menu is not drawn as with the system's entry"
  run_empty || tw_fail "the description's directory is still there: $(ls -AR "$work/run")"
  # The keys, as the reader decodes them with the description: Down, Enter, Escape.
  tw_keys Down
  tw_expect_style "Beta chapter" "fg=15 bg=1 bold=0 reverse=0" "Down did not move the highlight"
  tw_keys Enter
  tw_wait_for "Top= 1/1"
  tw_wait_row 1 "Beta chapter text" || tw_fail "Enter did not open chapter 2"
  tw_keys Escape
  tw_wait_for "Gamma chapter text"
  tw_keys Escape
  tw_wait_for "EXIT=0"
fi

# A terminal the system does not describe, of xterm's family.
tw_start "cd $work && TERM=$mapped $bare ./bare.exe; echo EXIT=\$?"
tw_wait_for "Gamma chapter text"
tw_wait_stable
[ "$(tw_screen_styled)" = "$with_entry" ] || tw_fail "$mapped's menu is not xterm-256color's"
tw_keys Down Down Enter
tw_wait_for "Top= 1/1"
tw_wait_row 1 "Gamma chapter text" || tw_fail "$mapped: Down Down Enter did not open chapter 3"
tw_keys Escape
tw_wait_for "Alpha chapter text"
tw_keys Escape
tw_wait_for "EXIT=0"
run_empty || tw_fail "the description's directory was left: $(ls -AR "$work/run")"

# The kit: its main menu and its keys.
tw_kit_to_menu "cd $work && TERM=$mapped $bare timeout --foreground 100 $bin/tomewise; echo EXIT=\$?"
tw_keys Down Down
tw_wait_for "► View Compiled E-Book"
tw_keys q
tw_wait_for "EXIT=0"

# medley's message box on the text screen, and the key that ends it.
tw_start "cd $work && TERM=$tmux_term $bare timeout --foreground 100 $bin/medley nothere.pcx; echo EXIT=\$?"
tw_wait_for "nothere.pcx was not found."
tw_keys x
tw_wait_for "EXIT=1"
run_empty || tw_fail "the description's directory was left: $(ls -AR "$work/run")"

# The namespace's empty directories were its own.
infocmp xterm-256color >/dev/null || tw_fail "the system's terminfo was hidden outside the namespace"
echo ok
