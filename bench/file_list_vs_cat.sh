#!/usr/bin/env bash
# Compares compiling a 250-chapter book from its file list with cat reading the same chapter
# files, both on one core. Usage: bench/file_list_vs_cat.sh [build directory] [core]
set -euo pipefail
build=${1:-build}
core=${2:-0}
bench="$build/bench/file_list_bench"
[ -x "$bench" ] || { echo "no $bench: build the benchmarks first" >&2; exit 1; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The benchmark writes its chapters and list into TW_BENCH_DIR and leaves them there.
compile_line=$(TW_BENCH_DIR="$data" taskset -c "$core" "$bench" --benchmark_min_time=2 2>/dev/null |
  grep BM_CompileFileListOf250Chapters)
compile_ms=$(awk '{print $2}' <<<"$compile_line")
compile_cpu_ms=$(awk '{print $4}' <<<"$compile_line")

# cat's best of ten runs, the files already in the page cache as the benchmark left them.
best_ns=
for _ in $(seq 10); do
  start=$(date +%s%N)
  taskset -c "$core" cat "$data"/chapter*.txt >/dev/null
  took=$(($(date +%s%N) - start))
  if [ -z "$best_ns" ] || [ "$took" -lt "$best_ns" ]; then best_ns=$took; fi
done
cat_ms=$(awk -v ns="$best_ns" 'BEGIN {printf "%.1f", ns / 1e6}')
bytes=$(cat "$data"/chapter*.txt | wc -c)

echo "text:    $bytes bytes in 250 chapters"
echo "compile: $compile_ms ms wall, $compile_cpu_ms ms CPU (read list, check chapters, write book)"
echo "cat:     $cat_ms ms (best of 10)"
awk -v c="$compile_ms" -v k="$cat_ms" 'BEGIN {printf "ratio:   %.1f x cat\n", c / k}'
