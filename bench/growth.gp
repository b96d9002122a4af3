# The plot bench/run draws: per case, time per call against the catalogue's
# size on log-log axes, the case beside its floor, so that a case growing
# faster than its floor stands out.
#   gnuplot -e "data='bench.dat'; output='growth.png'" bench/growth.gp
# `data` holds the program's QUELLDEX_BENCH_DATA lines: case N time floor (ns).
if (!exists("data")) data = 'bench.dat'
if (!exists("output")) output = 'growth.png'

# Cases measured at other sizes only (large_profile: registrations, not
# fonts served) are left to the table.
cases = system("awk '$2 <= 1000 && !seen[$1]++ { printf \"%s \", $1 }' " . data)
count = words(cases)
columns = 3
rows = int((count + columns - 1) / columns)

set terminal pngcairo size 900, 250 * rows font ",9"
set output output
set multiplot layout rows, columns title "CPU time per call against catalogue size (log-log): case and floor"
set logscale xy
set xrange [7:1400]
set xtics ("10" 10, "100" 100, "1000" 1000)
set format y "%.0s%cs"
set key top left samplen 2 box opaque
set grid
set style data linespoints
do for [i = 1:count] {
    name = word(cases, i)
    set title name noenhanced
    plot data using (strcol(1) eq name ? $2 : NaN):($3 * 1e-9) title "case" lw 2 pt 7 lc rgb "#c0392b", \
         data using (strcol(1) eq name ? $2 : NaN):($4 * 1e-9) title "floor" lw 2 pt 5 dt 2 lc rgb "#2c3e50"
}
unset multiplot
