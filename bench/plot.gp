# Time per exchange against memory size, log-log, from the benchmark's results.tsv (the engine in
# process) and program.tsv (the whole program, steady state, on 1, 2 and all cores).
# Call: gnuplot -e "results='results.tsv'; program='program.tsv'; output='exchange_time.png'" \
#   plot.gp
set terminal pngcairo size 900,760 font ",11"
set output output
set datafile separator "\t"
set logscale xy
set format x "10^{%L}"
set xlabel "memory size (lines)"
set ylabel "time per exchange, median (ms)"
set key outside below maxrows 6
set grid
set title "Mellork: fast engine against the reference passes and grep -c -F"
# A set's rows only, so that the points of one set are joined by its line.
rows(set) = sprintf("< grep -P '\\t%s\\t' '%s'", set, results)
# The whole program's rows of one query set and core count.
runs(set, cores) = sprintf("< grep -P '\\t%s\\t%s' '%s'", set, cores, program)
engine = "using 1:($3 * 1000)"
reference = "using 1:($5 * 1000)"
grep = "using 1:($7 * 1000)"
steady = "using 1:($10 * 1000)"
referenceProgram = "using 1:($16 * 1000)"
plot \
  rows("typical") @engine with linespoints lw 2 pt 7 title "engine, typical lines", \
  rows("two-letter") @engine with linespoints lw 2 pt 9 title "engine, 50 two-letter words", \
  runs("typical", "1\\t") @steady with linespoints lw 2 pt 13 title "program, 1 core, typical", \
  runs("typical", "2\\t") @steady with linespoints lw 2 pt 15 title "program, 2 cores, typical", \
  runs("typical", "all") @steady with linespoints lw 2 pt 5 title "program, all cores, typical", \
  runs("real-text", "2\\t") @steady with linespoints lw 2 pt 11 title "program, 2 cores, real text", \
  rows("typical") @reference with linespoints dt 2 lw 2 pt 6 title "reference, typical lines", \
  rows("two-letter") @reference with linespoints dt 2 lw 2 pt 8 \
    title "reference, 50 two-letter words", \
  runs("real-text", "all") @referenceProgram with linespoints dt 2 lw 2 pt 12 \
    title "reference program, real text", \
  rows("typical") @grep with linespoints dt 3 lw 2 pt 4 title "grep -c -F, typical lines", \
  rows("two-letter") @grep with linespoints dt 3 lw 2 pt 10 title "grep -c -F, 50 two-letter words"
