#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while, several at once, and sums up each run:
#   tests/fuzz/run_fuzzers.sh BUILD_DIR SECONDS JOBS [MAX_RUNS] [TARGET...]
# A target runs SECONDS seconds (or MAX_RUNS inputs, when given and not 0) from its seed corpus
# (tests/fuzz/corpus/NAME) and what it found before (BUILD_DIR/fuzz-corpus/NAME, which keeps
# the new inputs out of the checkout). Its log is BUILD_DIR/fuzz-logs/NAME.log, and an input
# that fails is kept as BUILD_DIR/fuzz-artifacts/NAME-crash-... . Exits 1 when any target
# failed: a sanitizer report, a property that did not hold, a hang or running out of memory.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$(cd "$1" && pwd) seconds=$2 jobs=$3 runs=${4:-0}
shift $(( $# < 4 ? $# : 4 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in "$build"/fuzz/*; do targets+=("$(basename "$bin")"); done
fi
mkdir -p "$build/fuzz-logs" "$build/fuzz-artifacts"
# Leaks are not looked for: the programs keep some objects for their whole life on purpose.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local root=$1 build=$2 seconds=$3 runs=$4 name=$5
  local work="$build/fuzz-corpus/$name" log="$build/fuzz-logs/$name.log"
  mkdir -p "$work"
  rm -f "$log.rc"
  local args=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -max_len=70000 -print_final_stats=1
              -artifact_prefix="$build/fuzz-artifacts/$name-")
  if [ "$runs" -gt 0 ]; then args+=(-runs="$runs"); fi
  local seeds=()
  if [ -d "$root/tests/fuzz/corpus/$name" ]; then seeds=("$root/tests/fuzz/corpus/$name"); fi
  if "$build/fuzz/$name" "${args[@]}" "$work" "${seeds[@]}" > "$log" 2>&1; then
    echo "0" > "$log.rc"
  else
    echo "$?" > "$log.rc"
  fi
}
export -f run_one

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$root" "$build" "$seconds" "$runs" {}

failed=0
printf '%-16s %12s %8s %8s  %s\n' target executions cov ft result
for name in "${targets[@]}"; do
  log="$build/fuzz-logs/$name.log"
  rc=$(cat "$log.rc" 2>/dev/null || echo 1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | grep -E 'cov: [0-9]+' | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<< "$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<< "$last")
  result=clean
  if [ "$rc" != 0 ]; then
    result="FAILED (exit $rc): $log"
    failed=1
  fi
  printf '%-16s %12s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
if [ "$failed" != 0 ]; then
  for name in "${targets[@]}"; do
    log="$build/fuzz-logs/$name.log"
    if [ "$(cat "$log.rc" 2>/dev/null || echo 1)" != 0 ]; then
      echo "---- $name"
      grep -E -A1 'ERROR|property failed|runtime error|SUMMARY|Test unit written' "$log" | grep -v '^    #' | head -12
    fi
  done
fi
exit "$failed"
