#!/usr/bin/env bash
# `tomewise build` as a Makefile or CI runs it: no terminal, nothing on standard output or
# error for a good list, exit code 0 and a book that runs; a broken list gives its FILE:LINE:
# message and exit code 1; the same book as the kit's own "compile a File List " makes; the
# samples' Makefile builds and verifies the book in a copy of them.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
kit="$bin/tomewise"

# Run with no terminal at all: no TERM, no tty on any stream.
shell_build() { (cd "$1" && shift && env -u TERM timeout 60 "$kit" "$@" </dev/null >"$work/out" 2>"$work/err"); }

mkdir "$work/cli"
cp -r "$src/examples/." "$work/cli/"
rc=0; shell_build "$work/cli" build lighthouse.EBL || rc=$?
[ "$rc" = 0 ] || { cat "$work/err" >&2; tw_fail "build of the sample list ended with $rc"; }
[ ! -s "$work/out" ] || tw_fail "build wrote to standard output: $(cat "$work/out")"
[ ! -s "$work/err" ] || tw_fail "build wrote to standard error: $(cat "$work/err")"
[ -x "$work/cli/LIGHTHOUSE.EXE" ] || tw_fail "no executable book"

# verify: the book it made, then one whose chapter text has changed since.
rc=0; shell_build "$work/cli" verify LIGHTHOUSE.EXE lighthouse.EBL || rc=$?
[ "$rc" = 0 ] || tw_fail "verify refused the book it made ($rc)"
grep -qx "LIGHTHOUSE.EXE was made from lighthouse.EBL." "$work/out" || tw_fail "verify said: $(cat "$work/out")"

# A broken list: its third chapter's file is missing.
mkdir "$work/broken"
cp -r "$src/examples/." "$work/broken/"
sed -i 's/chapter3\.txt/missing.txt/' "$work/broken/lighthouse.EBL"
rc=0; shell_build "$work/broken" build lighthouse.EBL || rc=$?
[ "$rc" = 1 ] || tw_fail "a broken list ended with $rc, not 1"
[ "$(cat "$work/err")" = "lighthouse.EBL:3: The file missing.txt was not found." ] ||
  tw_fail "the broken list's message: $(cat "$work/err")"
[ ! -s "$work/out" ] || tw_fail "the broken list wrote to standard output"
[ ! -e "$work/broken/LIGHTHOUSE.EXE" ] || tw_fail "a broken list left a book"

# The kit's own "compile a File List " on the samples makes the very same bytes.
tw_make_book --sample-list
cmp "$work/LIGHTHOUSE.EXE" "$work/cli/LIGHTHOUSE.EXE" ||
  tw_fail "the screens and the command line made different books"

# The book the command line made runs to its chapter menu.
tw_start "cd $work/cli && PATH=$bin:\$PATH ./LIGHTHOUSE.EXE; echo EXIT=\$?"
tw_wait_for "The Lighthouse Keeper's Almanac"
tw_wait_for_re "► *Lamp Room" || tw_fail "the book's menu did not come up"
tw_keys Escape
tw_wait_for "EXIT=0"

# On a terminal the build shows its progress and clears it: the shell's next line starts clean.
tw_start "cd $work/cli && $kit build lighthouse.EBL --output tty >$work/tty-out; echo EXIT=\$?"
tw_wait_for "EXIT=0"
tw_screen_lacks "hapter " || tw_fail "the progress line was left on the terminal"
cmp "$work/cli/tty.EXE" "$work/cli/LIGHTHOUSE.EXE" || tw_fail "the book built on a terminal differs"

# The samples' Makefile, in a copy of them: builds the book, then finds it up to date and
# verified; a changed chapter rebuilds it.
mkdir "$work/made"
cp -r "$src/examples/." "$work/made/"
timeout 120 make -C "$work/made" TOMEWISE="$kit" </dev/null >"$work/out" 2>&1 ||
  { cat "$work/out" >&2; tw_fail "make did not build the sample book"; }
cmp "$work/made/LIGHTHOUSE.EXE" "$work/cli/LIGHTHOUSE.EXE" || tw_fail "make built other bytes"
timeout 120 make -C "$work/made" TOMEWISE="$kit" verify </dev/null >"$work/out" 2>&1 ||
  { cat "$work/out" >&2; tw_fail "make verify failed"; }
grep -q "LIGHTHOUSE.EXE was made from lighthouse.EBL." "$work/out" || tw_fail "make verify said: $(cat "$work/out")"
grep -q " build " "$work/out" && tw_fail "make rebuilt a book that was up to date"
printf 'A new last line.\r\n' >>"$work/made/chapter2.txt"
rc=0; timeout 120 make -C "$work/made" TOMEWISE="$kit" verify </dev/null >"$work/out" 2>&1 || rc=$?
[ "$rc" = 0 ] || { cat "$work/out" >&2; tw_fail "make did not rebuild after a chapter changed"; }
cmp -s "$work/made/LIGHTHOUSE.EXE" "$work/cli/LIGHTHOUSE.EXE" && tw_fail "the changed chapter did not change the book"
# The old book no longer matches the changed sources.
rc=0; shell_build "$work/made" verify "$work/cli/LIGHTHOUSE.EXE" lighthouse.EBL || rc=$?
[ "$rc" = 1 ] || tw_fail "verify took an old book for the changed sources ($rc)"
grep -q "it differs in chapter 2." "$work/out" || tw_fail "verify of the old book said: $(cat "$work/out")"
echo ok
