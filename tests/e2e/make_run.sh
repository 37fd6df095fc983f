#!/usr/bin/env bash
# `make run` as a newcomer uses it: the kit on the samples, the sample file list compiled, the
# kit quit. The book lands in the build's copy of the samples; the checkout is as it was.
# (The Makefile's own recipe is run, without its build step: this test runs inside a build.)
source "$(dirname "$0")/lib.bash" || exit 1

# What the checkout holds: the samples' bytes, and what git sees changed, new or ignored.
snapshot() {
  (cd "$src" && find examples -type f -exec sha256sum {} + | sort)
  if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$src" status --porcelain --untracked-files=all --ignored -- examples
  fi
}
before=$(snapshot)
# A book left in the copy by an earlier run is gone when the run starts afresh.
mkdir -p "$build/examples" && touch "$build/examples/OLD.EXE"

tw_kit_to_menu "make -s -C '$src' -o build BUILD='$build' run; echo EXIT=\$?"
tw_compile_sample_list_and_quit

[ -x "$build/examples/LIGHTHOUSE.EXE" ] || tw_fail "the book is not in $build/examples"
[ -e "$build/examples/OLD.EXE" ] && tw_fail "the copy of the samples was not made afresh"
after=$(snapshot)
if [ "$before" != "$after" ]; then
  diff <(echo "$before") <(echo "$after") >&2 || true
  tw_fail "the run changed the checkout"
fi
echo ok
