# Time per exchange against memory size, log-log, from the benchmark's results.tsv.
# Call: gnuplot -e "results='results.tsv'; output='exchange_time.png'" plot.gp
set terminal pngcairo size 900,600 font ",11"
set output output
set datafile separator "\t"
set logscale xy
set format x "10^{%L}"
set xlabel "memory size (lines)"
set ylabel "time per exchange, median (ms)"
set key outside right top
set grid
set title "Mellork: fast engine against the reference passes and grep -c -F"
ms(set, column) = strcol(2) eq set ? column(column) * 1000 : 1/0
plot results using 1:(ms("typical", 3)) with linespoints lw 2 pt 7 title "fast, typical lines", \
     results using 1:(ms("common", 3)) with linespoints lw 2 pt 5 title "fast, common words", \
     results using 1:(ms("two-letter", 3)) with linespoints lw 2 pt 9 title "fast, 50 two-letter words", \
     results using 1:(ms("lacking", 3)) with linespoints lw 2 pt 11 title "fast, words it lacks", \
     results using 1:(ms("typical", 5)) with linespoints dt 2 lw 2 pt 6 title "reference, typical lines", \
     results using 1:(ms("two-letter", 5)) with linespoints dt 2 lw 2 pt 8 title "reference, 50 two-letter words", \
     results using 1:(ms("typical", 7)) with linespoints dt 3 lw 2 pt 4 title "grep -c -F, typical lines", \
     results using 1:(ms("two-letter", 7)) with linespoints dt 3 lw 2 pt 10 title "grep -c -F, 50 two-letter words"
