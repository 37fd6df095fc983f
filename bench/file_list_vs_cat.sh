#!/usr/bin/env bash
# Compiling a 250-chapter book from its file list (bench/file_list_bench: the list read and
# checked, every chapter checked and packed, the book written and synced) against cat copying
# the same chapter files into one file, with and without a sync of that file. The compile's
# figures are Google Benchmark's per compile: wall time, and the CPU time of the whole process
# (the threads that read the chapters included); cat's are of the whole process too (wall, and
# user and system CPU from wait4, bench/measure_process.py). The two take turns, many times,
# and the figures are medians: of each one's figures and of the ratios within each turn.
# Usage: bench/file_list_vs_cat.sh [build directory] [turns]
set -euo pipefail
build=${1:-build}
turns=${2:-9}
bench="$build/bench/file_list_bench"
[ -x "$bench" ] || { echo "no $bench: build the benchmarks first" >&2; exit 1; }
measure() { python3 "$(dirname "$0")/measure_process.py" "$@"; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
chapters=()
for k in $(seq 250); do chapters+=("$data/chapter$k.txt"); done

: >"$data/rows"
for i in $(seq "$turns"); do
  # The benchmark writes its chapters and list into TW_BENCH_DIR and leaves them there.
  line=$(TW_BENCH_DIR="$data" "$bench" --benchmark_format=csv 2>/dev/null |
    grep '^"BM_CompileFileListOf250Chapters')
  # name,iterations,real_time,cpu_time,time_unit,...: milliseconds a compile.
  compile=$(awk -F, '{printf "%.0f %.6f", $3 * 1e6, $4 / 1e3}' <<<"$line")
  plain=$(measure sh -c 'cat "$@" >"$0"' "$data/all.txt" "${chapters[@]}")
  synced=$(measure sh -c 'cat "$@" >"$0" && sync "$0"' "$data/synced.txt" "${chapters[@]}")
  echo "$compile $plain $synced" >>"$data/rows"
done
echo "text: $(cat "${chapters[@]}" | wc -c) bytes in 250 chapters"
python3 - "$data/rows" "$turns" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1])]
med = statistics.median
print(f"compile     wall {med(r[0] for r in rows) / 1e6:7.1f} ms, CPU {med(r[1] for r in rows) * 1e3:6.1f} ms "
      f"(whole process; medians of {sys.argv[2]})")
for name, k in (("cat", 2), ("cat + sync", 5)):
    print(f"{name:11} wall {med(r[k] for r in rows) / 1e6:7.1f} ms, CPU {med(r[k + 1] for r in rows) * 1e3:6.1f} ms")
    print(f"{'':11} compile: {med(r[0] / r[k] for r in rows):.2f} x its wall, "
          f"{med(r[1] / r[k + 1] for r in rows):.2f} x its CPU (medians of the turns' ratios)")
PY
