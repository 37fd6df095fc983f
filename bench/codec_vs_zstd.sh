#!/usr/bin/env bash
# The chapter codec beside libzstd -1 and liblz4 in one process (bench/codec_bench.cc), on the
# generated text and on prose. The benchmark binary runs `runs` times; within each run every
# codec has its turn on the same text, and the figures are medians over the runs: of each one's
# MB/s (10^6 bytes of the text file a second of CPU time) and of the ratios within each run.
# Usage: bench/codec_vs_zstd.sh [build directory] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-9}
bench="$build/bench/codec_bench"
[ -x "$bench" ] || { echo "no $bench: build the benchmarks first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for i in $(seq "$runs"); do
  "$bench" --benchmark_min_time=0.2 --benchmark_format=json >"$out/run$i.json" 2>/dev/null
done
python3 - "$out" "$runs" <<'PY'
import json, statistics, sys
out, runs = sys.argv[1], int(sys.argv[2])
rates = {}  # (name, text) -> [MB/s per run]
for i in range(1, runs + 1):
    for b in json.load(open(f"{out}/run{i}.json"))["benchmarks"]:
        name, text = b["name"].split("/")
        rates.setdefault((name, text), []).append(b["bytes_per_second"] / 1e6)
med = statistics.median
def ratio(a, b, text):
    return med(x / y for x, y in zip(rates[(a, text)], rates[(b, text)]))
for text in ("generated", "prose"):
    print(f"{text} text (MB/s of CPU time, median of {runs} runs; ratios are medians of each run's):")
    for name in ("Encode", "EncodeWhole", "Zstd1Compress", "Lz4Compress", "Decode", "Zstd1Decompress", "Lz4Decompress"):
        print(f"  {name:16} {med(rates[(name, text)]):8.0f}")
    print(f"  decode:       {ratio('Decode', 'Zstd1Decompress', text):.2f} x zstd -1, "
          f"{ratio('Decode', 'Lz4Decompress', text):.2f} x lz4")
    print(f"  whole encode: {ratio('EncodeWhole', 'Zstd1Compress', text):.2f} x zstd -1, "
          f"{ratio('EncodeWhole', 'Lz4Compress', text):.2f} x lz4")
PY
