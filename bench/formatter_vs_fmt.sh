#!/usr/bin/env bash
# The formatter (bench/reflow_file: the text re-flowed between the margins 1 and 70, as the
# formatter's screen does it) beside `fmt -w 70` on a 16 MB prose text (the GPL 3 licence over
# and over), whole process against whole process: each run's wall time, its CPU time (user and
# system, from /usr/bin/time) and its peak resident memory. The programs run in turns, many
# times, and the figures are medians: of each one's figures and of the ratios within each turn.
# A second reflow_file (an older build, say) may run in the same turns; its output must be the
# same bytes.
# Usage: bench/formatter_vs_fmt.sh [build directory] [pairs] [other reflow_file]
set -euo pipefail
build=${1:-build}
pairs=${2:-11}
other=${3:-}
reflow="$build/bench/reflow_file"
[ -x "$reflow" ] || { echo "no $reflow: build the benchmarks first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "no /usr/bin/time: run scripts/install-deps" >&2; exit 1; }
licence=${TW_BENCH_PROSE:-/usr/share/common-licenses/GPL-3}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
while [ "$(stat -c %s "$data/text.txt" 2>/dev/null || echo 0)" -lt 16000000 ]; do cat "$licence" >>"$data/text.txt"; done

# One run: "wall_ns cpu_s peak_kb" of the command (bench/measure_process.py).
measure() { python3 "$(dirname "$0")/measure_process.py" "$@"; }
run_ours() { measure "$reflow" "$data/text.txt" "$data/ours.FMT" 1 70; }
run_other() { measure "$other" "$data/text.txt" "$data/other.FMT" 1 70; }
run_fmt() { measure sh -c 'exec fmt -w 70 "$1" >"$2"' fmt "$data/text.txt" "$data/fmt.txt"; }

run_ours >/dev/null && run_fmt >/dev/null  # once each, so the text is in the page cache
: >"$data/rows"
for i in $(seq "$pairs"); do
  if ((i % 2)); then
    o=$(run_ours) f=$(run_fmt)
    [ -n "$other" ] && x=$(run_other) || x="0 0 0"
  else
    [ -n "$other" ] && x=$(run_other) || x="0 0 0"
    f=$(run_fmt) o=$(run_ours)
  fi
  echo "$o $f $x" >>"$data/rows"
done
if [ -n "$other" ]; then
  cmp -s "$data/ours.FMT" "$data/other.FMT" && echo "output: the same bytes as $other" ||
    echo "output: DIFFERS from $other's"
fi
echo "text: $(stat -c %s "$data/text.txt") bytes; output $(stat -c %s "$data/ours.FMT") bytes (fmt's: $(stat -c %s "$data/fmt.txt"))"
python3 - "$data/rows" "$pairs" "$other" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1])]
med = statistics.median
names = [("reflow_file", 0), ("fmt -w 70", 3)] + ([("other", 6)] if sys.argv[3] else [])
for name, k in names:
    print(f"{name:12} wall {med(r[k] for r in rows) / 1e6:7.1f} ms, CPU {med(r[k + 1] for r in rows) * 1e3:7.1f} ms, "
          f"peak {med(r[k + 2] for r in rows) / 1024:6.2f} MB (medians of {sys.argv[2]})")
    if k != 3:
        print(f"{'':12} {med(r[k] / r[3] for r in rows):.2f} x fmt's wall, "
              f"{med(r[k + 1] / max(r[4], 1e-3) for r in rows):.2f} x its CPU (medians of the turns' ratios)")
PY
