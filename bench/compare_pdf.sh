#!/usr/bin/env bash
# Our PDF writers against reportlab drawing the same pages, run interleaved so both sides
# see the same machine load. Prints each round and the median ratio ours / reportlab of
# CPU time per document (and of wall-clock time, which a busy machine blurs).
#
#   bash bench/compare_pdf.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR holds bench_ride and bench_report (-DSORLEN_BUILD_BENCH=ON; default build/).
# Needs Debian's python3-reportlab (and python3-reportlab-accel) and fonts-liberation2.
# Pin it to one processor for steadier figures: taskset -c 3 bash bench/compare_pdf.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
rounds=${2:-5}
python=(/usr/bin/python3 -B)  # Debian's interpreter, where python3-reportlab is installed
reference=$here/reference

for tool in "$build/bench/bench_ride" "$build/bench/bench_report"; do
  [[ -x $tool ]] || { echo "missing $tool: configure with -DSORLEN_BUILD_BENCH=ON and build it" >&2; exit 1; }
done
"${python[@]}" -c 'import reportlab' 2>/dev/null || { echo "reportlab missing: apt-get install python3-reportlab" >&2; exit 1; }

# "wall cpu" in milliseconds of one document, from a google-benchmark CSV line.
ours() {
  "$build/bench/$1" --benchmark_filter="^$2\$" --benchmark_min_time="$3" --benchmark_format=csv 2>/dev/null |
    awk -F, -v name="\"$2\"" '$1 == name { print $3, $4 }'
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((round = 1; round <= rounds; round++)); do
  for lines in 10 100; do
    echo "ride$lines $(ours bench_ride "BM_FacturaRide/$lines" 1) $("${python[@]}" "$reference/ride_reportlab.py" "$lines" 1)" >>"$results"
  done
  echo "cash10000 $(ours bench_report BM_DailyPdf 3) $("${python[@]}" "$reference/cash_report_reportlab.py" 3)" >>"$results"
  tail -n 3 "$results" | awk -v round="$round" \
    '{ printf "round %d %-10s ours %8.1f ms cpu (%8.1f wall)  reportlab %8.1f ms cpu (%8.1f wall)\n", round, $1, $3, $2, $5, $4 }'
done

"${python[@]}" - "$results" <<'EOF'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, our_wall, our_cpu, ref_wall, ref_cpu = line.split()
    rows.setdefault(name, []).append((float(our_cpu) / float(ref_cpu), float(our_wall) / float(ref_wall)))
print()
print("%-10s %18s %18s" % ("document", "cpu ours/ref", "wall ours/ref"))
for name, ratios in rows.items():
    print("%-10s %17.2fx %17.2fx" % (name, statistics.median(r[0] for r in ratios),
                                    statistics.median(r[1] for r in ratios)))
EOF
