#!/usr/bin/env bash
# Runs the reply benchmark and the whole program's (bench/program_bench.py) at 10^5, 10^6 and 10^7
# lines, as far as --max-lines goes, and draws their plot. The memories are made once in the data
# folder (about 800 MB for 10^7 lines, generated and real text) and kept for later runs.
# The committed results in bench/results/ change only with --update-results.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'TEXT'
Usage: bench/run-bench.sh [--max-lines N] [--build DIR] [--data DIR] [--out DIR | --update-results]
Runs the reply benchmark and the whole program on 1, 2 and all cores at the sizes 10^5, 10^6
and 10^7 below N and at N itself (10^8 only when asked: about 3.2 GB of memory file).
  --max-lines N      the largest memory: 100000 (under a minute), 10000000 with --update-results
  --build DIR        the build folder with bench/mellork_reply_bench and bin/mellork (build)
  --data DIR         where the memories are kept for later runs (DIR of --build, then bench-data)
  --out DIR          where the results and the plot go (DIR of --build, then bench-results)
  --update-results   write them over the committed results in bench/results/
TEXT
}
wrong() {
  echo "run-bench.sh: $1" >&2
  usage >&2
  exit 2
}

# Folders named on the command line are taken from where it was given; the defaults lie in the tree.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
max="" build=build data="" out="" update=false
while [ $# -gt 0 ]; do
  case $1 in
    --help) usage; exit 0 ;;
    --update-results) update=true; shift; continue ;;
    --max-lines|--build|--data|--out) [ $# -ge 2 ] || wrong "$1 needs a value" ;;
    *) wrong "unknown argument: $1" ;;
  esac
  case $1 in
    --max-lines) [[ $2 =~ ^[1-9][0-9]*$ ]] || wrong "--max-lines needs a count, not '$2'"; max=$2 ;;
    --build) build=$(absolute "$2") ;;
    --data) data=$(absolute "$2") ;;
    --out) out=$(absolute "$2") ;;
  esac
  shift 2
done
cd "$source"
if $update; then
  [ -z "$out" ] || wrong "--out and --update-results name two places for the results"
  out=bench/results
  max=${max:-10000000}
fi
max=${max:-100000}
data=${data:-$build/bench-data}
out=${out:-$build/bench-results}
bench=$build/bench/mellork_reply_bench
program=$build/bin/mellork
for needed in "$bench" "$program"; do
  [ -x "$needed" ] || { echo "run-bench.sh: no $needed; build it first" >&2; exit 1; }
done
# The whole program's reference run sees no room for an index through a private mount namespace.
whole=true
unshare -m true 2>/dev/null || {
  whole=false
  echo "run-bench.sh: no private mount namespace (needs root): the whole program is not timed" >&2
}

sizes=()
for size in 100000 1000000 10000000; do
  [ "$size" -ge "$max" ] || sizes+=("$size")
done
sizes+=("$max")

mkdir -p "$out"
rm -f "$out/results.tsv" "$out/program.tsv"
: > "$out/report.txt"
for size in "${sizes[@]}"; do
  # The reference takes seconds per exchange at 10^7 lines, so it is timed on fewer exchanges.
  reference=30
  [ "$size" -le 100000 ] || reference=10
  [ "$size" -le 1000000 ] || reference=3
  "$bench" --lines "$size" --fast-queries 40 --reference-queries "$reference" --grep-queries 5 \
    --folder "$data" --results "$out/results.tsv" | tee -a "$out/report.txt"
  if $whole; then
    bench/program_bench.py --lines "$size" --data "$data" --program "$program" \
      --reference-exchanges "$reference" --results "$out/program.tsv" | tee -a "$out/report.txt"
  fi
done
if command -v gnuplot >/dev/null; then
  gnuplot -e "results='$out/results.tsv'; program='$out/program.tsv'" \
    -e "output='$out/exchange_time.png'" bench/plot.gp
else
  echo "gnuplot is missing (apt-get install gnuplot-nox): no plot drawn" >&2
fi
echo "results in $out/"
