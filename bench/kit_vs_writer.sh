#!/usr/bin/env bash
# The kit's "compile a File List" of a full book (250 chapters of 790 lines of 80 characters)
# against the bare writer (tools/make_info_book) on the same files, whole process against
# whole process. The kit runs in tmux; it is timed from the key that starts the compile until
# the finished book is in place (the writer renames it there as its last step), so the figure
# includes the compile window's drawing and the few milliseconds tmux takes to pass the key on.
# The two run in turns, many times; the figures are medians, of each one's time and of the
# ratio within each pair. Usage: bench/kit_vs_writer.sh [build directory] [pairs]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
pairs=${2:-21}
kit="$build/bin/tomewise"
reader="$build/bin/readerstub"
writer="$build/tools/make_info_book"
maker="$build/bench/file_list_bench"
for tool in "$kit" "$reader" "$writer" "$maker"; do
  [ -x "$tool" ] || { echo "no $tool: build the programs, tools and benchmarks first" >&2; exit 1; }
done
source "$(dirname "$0")/../tests/e2e/lib.bash"
data=$(mktemp -d)
trap 'tw_cleanup; rm -rf "$data"' EXIT
# The benchmark leaves its 250 chapters and book.EBL / book.EBM in TW_BENCH_DIR.
TW_BENCH_DIR="$data" "$maker" --benchmark_min_time=0.01 >/dev/null 2>&1
chapters=()
for k in $(seq 250); do chapters+=("$data/chapter$k.txt"); done
now() { date +%s%N; }

run_writer() { "$writer" "$reader" "$data/WRITER.EXE" "Bench" "${chapters[@]}"; }
# From the main menu: the list named, its settings screen passed, and the compile started by
# the last key; returns once the book is there and the kit is back at its main menu.
kit_ns=0
run_kit() {
  rm -f "$data/BOOK.EXE"
  tw_keys f
  tw_wait_for "Enter name of FILELIST file."
  tw_keys book Enter
  tw_wait_for "A Bench Book"
  tw_keys F10
  tw_wait_for "Configure Menu Screen"
  local a b
  a=$(now)
  tw_keys Enter
  until [ -e "$data/BOOK.EXE" ]; do :; done
  b=$(now)
  kit_ns=$((b - a))
  tw_wait_for "Main Menu"
}

tw_kit_to_menu "cd $data && $kit; echo EXIT=\$?"
run_kit && run_writer  # both once, so the files are in the page cache for every timed run
kit_times=() writer_times=() ratios=()
for i in $(seq "$pairs"); do
  if ((i % 2)); then
    run_kit
    a=$(now); run_writer; b=$(now)
  else
    a=$(now); run_writer; b=$(now)
    run_kit
  fi
  w=$((b - a))
  kit_times+=("$kit_ns") writer_times+=("$w")
  ratios+=("$(awk -v k="$kit_ns" -v w="$w" 'BEGIN {printf "%.4f", k / w}')")
done
tw_keys q
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "book:   $(stat -c %s "$data/BOOK.EXE") bytes (kit), $(stat -c %s "$data/WRITER.EXE") bytes (writer)"
awk -v ns="$(median "${kit_times[@]}")" 'BEGIN {printf "kit:    %.1f ms (median of '"$pairs"')\n", ns / 1e6}'
awk -v ns="$(median "${writer_times[@]}")" 'BEGIN {printf "writer: %.1f ms (median of '"$pairs"')\n", ns / 1e6}'
echo "ratio:  $(median "${ratios[@]}") x the writer (median of the pairs' ratios)"
