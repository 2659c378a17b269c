# Time per exchange against memory size, log-log, from the benchmark's results.tsv.
# Call: gnuplot -e "results='results.tsv'; output='exchange_time.png'" plot.gp
set terminal pngcairo size 900,700 font ",11"
set output output
set datafile separator "\t"
set logscale xy
set format x "10^{%L}"
set xlabel "memory size (lines)"
set ylabel "time per exchange, median (ms)"
set key outside below maxrows 4
set grid
set title "Mellork: fast engine against the reference passes and grep -c -F"
# A set's rows only, so that the points of one set are joined by its line.
rows(set) = sprintf("< grep -P '\\t%s\\t' '%s'", set, results)
plot rows("typical") using 1:($3 * 1000) with linespoints lw 2 pt 7 title "fast, typical lines", \
     rows("common") using 1:($3 * 1000) with linespoints lw 2 pt 5 title "fast, common words", \
     rows("two-letter") using 1:($3 * 1000) with linespoints lw 2 pt 9 title "fast, 50 two-letter words", \
     rows("lacking") using 1:($3 * 1000) with linespoints lw 2 pt 11 title "fast, words it lacks", \
     rows("typical") using 1:($5 * 1000) with linespoints dt 2 lw 2 pt 6 title "reference, typical lines", \
     rows("two-letter") using 1:($5 * 1000) with linespoints dt 2 lw 2 pt 8 title "reference, 50 two-letter words", \
     rows("typical") using 1:($7 * 1000) with linespoints dt 3 lw 2 pt 4 title "grep -c -F, typical lines", \
     rows("two-letter") using 1:($7 * 1000) with linespoints dt 3 lw 2 pt 10 title "grep -c -F, 50 two-letter words"
