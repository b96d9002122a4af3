#!/usr/bin/env python3
"""The plot bench/run draws: per case, CPU time per call against the
catalogue's size on log-log axes, the case beside its floor, so that a case
growing faster than its floor stands out. Written as SVG by the standard
library alone: the usual plotting programs link the system's font
configuration library, which this project never runs.

    bench/growth.py DATA OUTPUT.svg

DATA holds the benchmark program's QUELLDEX_BENCH_DATA lines: case N time
floor (ns). Cases measured at sizes above the catalogue's largest
(large_profile: registrations, not fonts served) are left to the table."""
import math
import sys
from xml.sax.saxutils import escape

COLUMNS, WIDTH, HEIGHT = 3, 300, 230
LEFT, RIGHT, TOP, BOTTOM = 58, 12, 28, 34
X_TICKS = [10, 100, 1000]
X_RANGE = (7, 1500)


def read(path):
    cases = {}
    with open(path) as data:
        for line in data:
            name, n, time, floor = line.split()
            if int(n) <= 1366:
                cases.setdefault(name, []).append((int(n), float(time), float(floor)))
    return cases


def time_text(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:g} {unit}"
    return f"{ns:g} ns"


def panel(name, points, x0, y0):
    values = [v for _, time, floor in points for v in (time, floor) if v > 0]
    low = 10 ** math.floor(math.log10(min(values)))
    high = 10 ** math.ceil(math.log10(max(values)))
    if high <= low:
        high = low * 10
    plot_w, plot_h = WIDTH - LEFT - RIGHT, HEIGHT - TOP - BOTTOM

    def x(n):
        return x0 + LEFT + plot_w * (math.log10(n) - math.log10(X_RANGE[0])) / (
            math.log10(X_RANGE[1]) - math.log10(X_RANGE[0]))

    def y(v):
        return y0 + TOP + plot_h * (1 - (math.log10(v) - math.log10(low)) / (math.log10(high) - math.log10(low)))

    out = [f'<text x="{x0 + WIDTH / 2}" y="{y0 + 16}" text-anchor="middle" font-weight="bold">{escape(name)}</text>',
           f'<rect x="{x0 + LEFT}" y="{y0 + TOP}" width="{plot_w}" height="{plot_h}" fill="none" stroke="#999"/>']
    for n in X_TICKS:
        out.append(f'<line x1="{x(n):.1f}" y1="{y0 + TOP}" x2="{x(n):.1f}" y2="{y0 + TOP + plot_h}" stroke="#ddd"/>')
        out.append(f'<text x="{x(n):.1f}" y="{y0 + TOP + plot_h + 14}" text-anchor="middle">{n}</text>')
    decade = low
    while decade <= high * 1.0001:
        out.append(f'<line x1="{x0 + LEFT}" y1="{y(decade):.1f}" x2="{x0 + LEFT + plot_w}" y2="{y(decade):.1f}" stroke="#ddd"/>')
        out.append(f'<text x="{x0 + LEFT - 4}" y="{y(decade) + 4:.1f}" text-anchor="end">{time_text(decade)}</text>')
        decade *= 10
    points = sorted(points)
    for column, colour, dash, label in ((1, "#c0392b", "", "case"), (2, "#2c3e50", ' stroke-dasharray="5,3"', "floor")):
        line = " ".join(f"{x(p[0]):.1f},{y(p[column]):.1f}" for p in points if p[column] > 0)
        out.append(f'<polyline points="{line}" fill="none" stroke="{colour}" stroke-width="2"{dash}/>')
        for p in points:
            if p[column] > 0:
                out.append(f'<circle cx="{x(p[0]):.1f}" cy="{y(p[column]):.1f}" r="3" fill="{colour}"/>')
        legend_y = y0 + TOP + 14 + 14 * (column - 1)
        out.append(f'<line x1="{x0 + LEFT + 8}" y1="{legend_y - 4}" x2="{x0 + LEFT + 26}" y2="{legend_y - 4}" '
                   f'stroke="{colour}" stroke-width="2"{dash}/>')
        out.append(f'<text x="{x0 + LEFT + 30}" y="{legend_y}">{label}</text>')
    return out


def main():
    cases = read(sys.argv[1])
    rows = (len(cases) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * WIDTH, rows * HEIGHT + 30
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'font-family="sans-serif" font-size="10">',
           f'<rect width="{width}" height="{height}" fill="white"/>',
           f'<text x="{width / 2}" y="18" text-anchor="middle" font-size="13">'
           f'CPU time per call against catalogue size (log-log): case and floor</text>']
    for i, (name, points) in enumerate(cases.items()):
        out += panel(name, points, (i % COLUMNS) * WIDTH, 30 + (i // COLUMNS) * HEIGHT)
    out.append("</svg>")
    with open(sys.argv[2], "w") as svg:
        svg.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
