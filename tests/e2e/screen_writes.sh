#!/usr/bin/env bash
# The screen goes to the terminal in one write a frame: a page turned in the chapter browser,
# a line scrolled and the chapter opened from the menu are one write each, and a key that
# changes nothing on the screen writes nothing.
set -euo pipefail
bin="$1"
build="$3"
source "$(dirname "$0")/lib.bash"
work=$(mktemp -d)
trap 'tw_cleanup; rm -rf "$work"' EXIT
for i in $(seq 1 100); do printf 'Line %d of the first chapter, with a `bold` word\r\n' "$i"; done > "$work/a.txt"
printf 'Beta chapter text\r\n' > "$work/b.txt"
"$build/tools/make_info_book" "$bin/readerstub" "$work/writes.exe" "Writes Book" "$work/a.txt" "$work/b.txt"

# The leak checker of a sanitizer build cannot run under strace's tracing.
tw_start "cd $work && ASAN_OPTIONS=detect_leaks=0 strace -o trace.txt -e trace=write -e signal=none ./writes.exe; echo EXIT=\$?; exec sleep 120"
# Screen writes so far, once the frame the screen shows has been logged.
screen_writes() {
  sleep 0.3
  grep -c '^write(1,' "$work/trace.txt" || true
}
expect_writes() {
  local before="$1" want="$2" what="$3" now
  now=$(screen_writes)
  [ $((now - before)) -eq "$want" ] || tw_fail "$what: $((now - before)) writes, not $want"
}
tw_wait_for "Writes Book"
n=$(screen_writes)
tw_keys Enter
tw_wait_for "Top= 1/100"
expect_writes "$n" 1 "opening the chapter"
n=$(screen_writes)
tw_keys PgDn
tw_wait_for "Top= 25/100"
expect_writes "$n" 1 "a page down"
n=$(screen_writes)
tw_keys Down
tw_wait_for "Top= 26/100"
expect_writes "$n" 1 "a line down"
n=$(screen_writes)
tw_keys x
expect_writes "$n" 0 "a key that changes nothing"
tw_keys q
tw_wait_for "Beta chapter text"
tw_keys Escape
tw_wait_for "EXIT=0"
echo ok
