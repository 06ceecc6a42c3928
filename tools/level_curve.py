#!/usr/bin/env python3
"""Draws the curve of the playing levels: the UCI_Elo asked against the rating
measured, with 95 % intervals, from kept match results.

  tools/level_curve.py docs/levels/points --png docs/levels.png

Each line of the points file is one UCI_Elo value and the matches that
measured it, in the form of tools/measure_level.py --fit:

  1400 1350=1400-stockfish-1350.out 1500=1400-stockfish-1500.out

(RATING[+-ERROR]=FILE, the files beside the points file). Blank lines and
lines from a # on are skipped. The table of the points is printed in
Markdown; with --png the picture is drawn by gnuplot (Debian: gnuplot-nox).
"""

import argparse
import contextlib
import io
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure_level  # noqa: E402

Z95 = measure_level.Z95


def read_points(path):
    """(asked, [(anchor text, rating, se, file)]) for each line of the file."""
    folder = os.path.dirname(os.path.abspath(path))
    points = []
    with open(path) as f:
        for text in f:
            words = text.split("#", 1)[0].split()
            if not words:
                continue
            matches = []
            for item in words[1:]:
                anchor, _, name = item.partition("=")
                rating, se = measure_level.parse_anchor(anchor)
                matches.append((anchor, rating, se, os.path.join(folder, name)))
            points.append((int(words[0]), matches))
    return points


def measure(points):
    """(asked, rating, 95 % half width, games, anchors) for each point."""
    rows = []
    for asked, matches in points:
        with contextlib.redirect_stdout(io.StringIO()):
            rating, se = measure_level.fit(matches)
        games = sum(measure_level.parse_result(m[3])[1] for m in matches)
        anchors = ", ".join(sorted({m[0] for m in matches}))
        rows.append((asked, rating, Z95 * se, games, anchors))
    return rows


PLOT = """set terminal pngcairo size 800,600 font "DejaVu Sans,11"
set output "{png}"
set termoption noenhanced
set title "UCI_Elo asked and rating measured (95 % intervals)"
set xlabel "UCI_Elo asked"
set ylabel "rating measured"
set key top left
set grid
set xrange [{low}:{high}]
set yrange [{low}:{high}]
set size square
plot x title "as asked" with lines dashtype 2 linecolor rgb "#888888", \\
     x + 50 title "50 either side" with lines dashtype 3 linecolor rgb "#bbbbbb", \\
     x - 50 notitle with lines dashtype 3 linecolor rgb "#bbbbbb", \\
     "-" using 1:2:3 title "measured" with yerrorbars pointtype 7 linecolor rgb "#1f5fa8"
"""


def draw(rows, png):
    low = min(min(r[0], r[1] - r[2]) for r in rows) // 100 * 100 - 100
    high = max(max(r[0], r[1] + r[2]) for r in rows) // 100 * 100 + 200
    data = "".join(f"{asked} {rating:.1f} {error:.1f}\n" for asked, rating, error, _, _ in rows)
    script = PLOT.format(png=png, low=low, high=high) + data + "e\n"
    subprocess.run(["gnuplot"], input=script, text=True, check=True)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("points", help="the points file")
    p.add_argument("--png", help="draw the curve into this file")
    a = p.parse_args()
    rows = measure(read_points(a.points))
    print("| UCI_Elo | rating (95 %) | off by | games | against |")
    print("| --- | --- | --- | --- | --- |")
    for asked, rating, error, games, anchors in rows:
        print(f"| {asked} | {rating:.0f} +- {error:.0f} | {rating - asked:+.0f} | {games} | {anchors} |")
    if a.png:
        draw(rows, a.png)


if __name__ == "__main__":
    main()
