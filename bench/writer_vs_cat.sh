#!/usr/bin/env bash
# The bare book writer (tools/make_info_book: 250 chapters of 790 lines of 80 characters into one
# book) against cat copying the same chapter files into one file, with and without a sync of
# that file afterwards (the writer makes its book durable before it renames it over the old
# one), whole process against whole process: wall time (date), CPU time (user and system of the
# process and its children, from wait4) and peak resident memory. The machine may be busy,
# so the three run in turns, many times, and the figures are medians: of each one's figures and
# of the ratios within each turn.
# Usage: bench/writer_vs_cat.sh [build directory] [turns] [other make_info_book]
set -euo pipefail
build=${1:-build}
turns=${2:-21}
other=${3:-}
writer="$build/tools/make_info_book"
maker="$build/bench/file_list_bench"
for tool in "$writer" "$maker"; do
  [ -x "$tool" ] || { echo "no $tool: build the tools and benchmarks first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "no /usr/bin/time: run scripts/install-deps" >&2; exit 1; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The benchmark leaves its 250 chapters and a 200,000-byte reader stand-in in TW_BENCH_DIR.
TW_BENCH_DIR="$data" "$maker" --benchmark_min_time=0.01 >/dev/null 2>&1
chapters=()
for k in $(seq 250); do chapters+=("$data/chapter$k.txt"); done

# One run: "wall_ns cpu_s peak_kb" of the command (bench/measure_process.py).
measure() { python3 "$(dirname "$0")/measure_process.py" "$@"; }
run_writer() { measure "$writer" "$data/reader.bin" "$data/BOOK.EXE" "Bench" "${chapters[@]}"; }
run_other() { measure "$other" "$data/reader.bin" "$data/OTHER.EXE" "Bench" "${chapters[@]}"; }
run_cat() { measure sh -c 'cat "$@" >"$0"' "$data/all.txt" "${chapters[@]}"; }
run_cat_sync() { measure sh -c 'cat "$@" >"$0" && sync "$0"' "$data/synced.txt" "${chapters[@]}"; }

run_writer >/dev/null && run_cat >/dev/null  # once each, so the files are in the page cache
: >"$data/rows"
for i in $(seq "$turns"); do
  if ((i % 2)); then
    w=$(run_writer) k=$(run_cat) s=$(run_cat_sync)
    [ -n "$other" ] && x=$(run_other) || x="0 0 0"
  else
    [ -n "$other" ] && x=$(run_other) || x="0 0 0"
    s=$(run_cat_sync) k=$(run_cat) w=$(run_writer)
  fi
  echo "$w $k $s $x" >>"$data/rows"
done

echo "text: $(cat "${chapters[@]}" | wc -c) bytes in 250 chapters; book $(stat -c %s "$data/BOOK.EXE") bytes"
if [ -n "$other" ]; then
  cmp -s "$data/BOOK.EXE" "$data/OTHER.EXE" && echo "book: the same bytes as $other's" || echo "book: DIFFERS from $other's"
fi
python3 - "$data/rows" "$turns" "$other" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1])]
med = statistics.median
names = [("writer", 0), ("cat", 3), ("cat + sync", 6)] + ([("other", 9)] if sys.argv[3] else [])
for name, k in names:
    print(f"{name:11} wall {med(r[k] for r in rows) / 1e6:7.1f} ms, CPU {med(r[k + 1] for r in rows) * 1e3:6.1f} ms, "
          f"peak {med(r[k + 2] for r in rows) / 1024:6.2f} MB (medians of {sys.argv[2]})")
    if k in (0, 9):
        for ref, j in (("cat + sync", 6), ("cat", 3)):
            print(f"{'':11} {med(r[k] / r[j] for r in rows):.2f} x {ref}'s wall, "
                  f"{med(r[k + 1] / max(r[j + 1], 1e-3) for r in rows):.2f} x its CPU (medians of the turns' ratios)")
PY
