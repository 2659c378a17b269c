#!/usr/bin/env bash
# Runs the reply benchmark at 10^5, 10^6 and 10^7 lines and draws its plot. The memories are made
# once in the data folder (about 400 MB for 10^7 lines) and kept for later runs.
# Usage: bench/run-bench.sh [build folder] [data folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
data=${2:-$build/bench-data}
results=bench/results
mkdir -p "$results"
rm -f "$results/results.tsv"
: > "$results/report.txt"
# sizes with the reference's exchanges timed at each: it takes seconds per exchange at 10^7 lines
for run in "100000 30" "1000000 10" "10000000 3"; do
  set -- $run
  "$build/bench/mellork_reply_bench" --lines "$1" --fast-queries 40 --reference-queries "$2" --grep-queries 5 \
    --folder "$data" --results "$results/results.tsv" | tee -a "$results/report.txt"
done
if command -v gnuplot >/dev/null; then
  gnuplot -e "results='$results/results.tsv'; output='$results/exchange_time.png'" bench/plot.gp
else
  echo "gnuplot is missing (apt-get install gnuplot-nox): no plot drawn" >&2
fi
