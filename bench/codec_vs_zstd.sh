#!/usr/bin/env bash
# The chapter codec on a full chapter (790 lines of 80 characters, bench/codec_bench.cc) beside
# zstd -1 on the same text, in its own benchmark mode. The two run in turns, many times; the
# figures are medians of each one's MB/s and of the ratio within each pair.
# Usage: bench/codec_vs_zstd.sh [build directory] [pairs]
set -euo pipefail
build=${1:-build}
pairs=${2:-15}
bench="$build/bench/codec_bench"
[ -x "$bench" ] || { echo "no $bench: build the benchmarks first" >&2; exit 1; }
command -v zstd >/dev/null || { echo "no zstd: run scripts/install-deps" >&2; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
text="$data/chapter.txt"

# MB/s of one benchmark's line of output (Google Benchmark says G/s or M/s).
mbps() { sed -n 's/.*bytes_per_second=\([0-9.]*\)\([GM]\)\/s.*/\1 \2/p' | awk '{print $2 == "G" ? $1 * 1000 : $1}'; }
decode=() encode=() zstd_decode=() ratios=()
for i in $(seq "$pairs"); do
  out=$(TW_BENCH_TEXT="$text" "$bench" --benchmark_min_time=0.3 2>/dev/null)
  d=$(grep '^BM_DecodeChapter' <<<"$out" | mbps)
  e=$(grep '^BM_EncodeChapter' <<<"$out" | mbps)
  # zstd -b prints progress lines ended by CR; the last figure of the last one is decompression.
  z=$(zstd -b1 -i1 "$text" 2>&1 | tr '\r' '\n' | grep 'MB/s' | tail -1 | sed 's/.*, *\([0-9.]*\) MB\/s.*/\1/')
  decode+=("$d") encode+=("$e") zstd_decode+=("$z")
  ratios+=("$(awk -v d="$d" -v z="$z" 'BEGIN {printf "%.3f", d / z}')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "text:            $(stat -c %s "$text") bytes"
echo "DecodeChapter:   $(median "${decode[@]}") MB/s (median of $pairs)"
echo "zstd -1 decode:  $(median "${zstd_decode[@]}") MB/s"
echo "ratio:           $(median "${ratios[@]}") x zstd -1 decoding (median of the pairs' ratios)"
echo "EncodeChapter:   $(median "${encode[@]}") MB/s"
