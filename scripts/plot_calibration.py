#!/usr/bin/python3
"""The strength limit's calibration as a picture: the rating set (--elo) against the rating the
games of scripts/calibrate-elo.sh measured, with their 95 % intervals.

    scripts/plot_calibration.py calibration.log doc/strength.png
"""
import re
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

LINE = re.compile(r"elo=(\d+) against=(\S+) .*W/D/L=(\d+)/(\d+)/(\d+).*rating (-?\d+) \+- (\d+)")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    points = []
    with open(sys.argv[1]) as log:
        for line in log:
            m = LINE.search(line)
            if m:
                elo, against = int(m[1]), m[2]
                games = int(m[3]) + int(m[4]) + int(m[5])
                points.append((elo, int(m[6]), int(m[7]), f"{against}, {games} games"))
    if not points:
        sys.exit("no calibration lines in " + sys.argv[1])
    fig, ax = plt.subplots(figsize=(6.4, 5.2))
    low = min(min(p[0], p[1] - p[2]) for p in points) - 100
    high = max(max(p[0], p[1] + p[2]) for p in points) + 100
    ax.plot([low, high], [low, high], color="grey", linewidth=0.8, label="measured = set")
    ax.fill_between([low, high], [low - 100, high - 100], [low + 100, high + 100], color="grey",
                    alpha=0.15, label="within 100 Elo")
    for elo, rating, error, label in points:
        ax.errorbar(elo, rating, yerr=error, fmt="o", capsize=4, label=f"--elo {elo}: {label}")
    ax.set_xlabel("rating set (--elo, UCI_Elo)")
    ax.set_ylabel("rating measured (CCRL Blitz scale), 95 % interval")
    ax.set_title("Morvakin's strength limit (first table) against rated engines, 10 s + 0.1 s", fontsize=10)
    ax.legend(fontsize=7, loc="upper left")
    ax.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(sys.argv[2], dpi=100)


if __name__ == "__main__":
    main()
