#!/usr/bin/env bash
# The bare book writer (tools/make_info_book: 250 chapters of 790 lines of 80 characters into one
# book) against cat copying the same chapter files into one file, whole process against whole
# process. The machine may be busy, so the two run in turns, many times, and the figures are
# medians: of each program's wall time, of the ratio within each pair, and of each program's
# peak resident memory (from /usr/bin/time).
# Usage: bench/writer_vs_cat.sh [build directory] [pairs]
set -euo pipefail
build=${1:-build}
pairs=${2:-31}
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
run_writer() { "$writer" "$data/reader.bin" "$data/BOOK.EXE" "Bench" "${chapters[@]}"; }
run_cat() { cat "${chapters[@]}" >"$data/all.txt"; }
now() { date +%s%N; }

run_writer && run_cat  # both once, so the files are in the page cache for every timed run
writer_ns=() cat_ns=() ratios=()
for i in $(seq "$pairs"); do
  if ((i % 2)); then
    a=$(now); run_writer; b=$(now); run_cat; c=$(now)
    w=$((b - a)) k=$((c - b))
  else
    a=$(now); run_cat; b=$(now); run_writer; c=$(now)
    k=$((b - a)) w=$((c - b))
  fi
  writer_ns+=("$w") cat_ns+=("$k")
  ratios+=("$(awk -v w="$w" -v k="$k" 'BEGIN {printf "%.4f", w / k}')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

writer_kb=() cat_kb=()
for _ in $(seq 5); do
  writer_kb+=("$( { /usr/bin/time -f %M "$writer" "$data/reader.bin" "$data/BOOK.EXE" Bench "${chapters[@]}"; } 2>&1 | tail -1)")
  cat_kb+=("$( { /usr/bin/time -f %M cat "${chapters[@]}" >"$data/all.txt"; } 2>&1 | tail -1)")
done

echo "text:        $(cat "${chapters[@]}" | wc -c) bytes in 250 chapters; book $(stat -c %s "$data/BOOK.EXE") bytes"
awk -v ns="$(median "${writer_ns[@]}")" 'BEGIN {printf "writer:      %.1f ms wall (median of '"$pairs"')\n", ns / 1e6}'
awk -v ns="$(median "${cat_ns[@]}")" 'BEGIN {printf "cat:         %.1f ms wall (median of '"$pairs"')\n", ns / 1e6}'
echo "ratio:       $(median "${ratios[@]}") x cat (median of the pairs' ratios)"
echo "peak memory: writer $(median "${writer_kb[@]}") KB, cat $(median "${cat_kb[@]}") KB (median of 5)"
