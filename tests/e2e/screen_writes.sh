#!/usr/bin/env bash
# The screen goes to the terminal in one write a frame: a page turned in the chapter browser,
# a line scrolled and the chapter opened from the menu are one write each, and a key that
# changes nothing on the screen writes nothing.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
for i in $(seq 1 100); do printf 'Line %d of the first chapter, with a `bold` word\r\n' "$i"; done > "$work/a.txt"
printf 'Beta chapter text\r\n' > "$work/b.txt"
tw_make_book writes.exe "Writes Book" a.txt b.txt

# The leak checker of a sanitizer build cannot run under strace's tracing.
tw_start "cd $work && ASAN_OPTIONS=detect_leaks=0 strace -o trace.txt -e trace=write -e signal=none ./writes.exe; echo EXIT=\$?"
# Screen writes in the trace so far.
writes() {
  local count
  count=$(grep -c '^write(1,' "$work/trace.txt" 2>/dev/null) || true
  echo "${count:-0}"
}
# The screen writes once their count in the trace has stopped changing (for a second), into n:
# call it when the screen shows what the writes were for.
settle_writes() {
  local now still=0 end=$((SECONDS + TW_DEADLINE))
  n=$(writes)
  while [ "$still" -lt 10 ]; do
    [ "$SECONDS" -lt "$end" ] || tw_fail "the trace's writes did not stop: $n"
    sleep 0.1
    now=$(writes)
    if [ "$now" = "$n" ]; then still=$((still + 1)); else still=0 n=$now; fi
  done
}
expect_writes() {
  local before="$n" want="$1" what="$2"
  settle_writes
  [ $((n - before)) -eq "$want" ] || tw_fail "$what: $((n - before)) writes, not $want"
}
tw_wait_for "Writes Book"
tw_wait_for "Beta chapter text"
settle_writes
tw_keys Enter
tw_wait_for "Top= 1/100"
expect_writes 1 "opening the chapter"
tw_keys PgDn
tw_wait_for "Top= 25/100"
expect_writes 1 "a page down"
tw_keys Down
tw_wait_for "Top= 26/100"
expect_writes 1 "a line down"
# A key that changes nothing: no write in a moment, and none later either, once a line down
# typed after it has been drawn.
before=$n
tw_keys x
tw_settle
[ "$(writes)" -eq "$before" ] || tw_fail "a key that changes nothing: $(($(writes) - before)) writes"
tw_keys Down
tw_wait_for "Top= 27/100"
expect_writes 1 "a key that changes nothing, then a line down"
tw_keys q
tw_wait_for "Beta chapter text"
tw_keys Escape
tw_wait_for "EXIT=0"
echo ok
