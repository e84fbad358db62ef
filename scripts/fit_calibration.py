#!/usr/bin/python3
"""The strength limit's calibration: a rating for every level played, fitted to all the matches.

    scripts/fit_calibration.py [--table search/strength.cpp] [--control "10 s + 0.1 s"]
                               doc/calibration-levels.txt [doc/strength.png]

The levels file holds one match a line: the level's nodes per move, its lines (a fraction: the
share of the moves with one line more) and random spread,
the opponent, the opponent's rating, and Morvakin's wins, draws and losses (a '#' starts a comment).
A level's rating is taken as A + B ln(nodes); A and B are the maximum-likelihood fit of every
match's score (a draw counts half). The script prints the fit, every match beside it, the matches
pooled where one opponent met levels within 25 Elo of each other, and table rows
for the search at the levels played; with a picture file it draws the rating each match measured
against the fitted rating of its level (the setting that plays that level), with 95 % intervals.
Each opponent's matches are also fitted on their own, as the anchors need not agree. With --table,
a level's setting is read from the search's calibration table instead of the fit: the rating its
rows give to the level's nodes. --control names the matches' time control in the picture's title.
"""
import math
import re
import sys

PIVOT = 11.0  # ln(nodes) the fit is centred on
POOL_ELO = 25  # matches at levels this close count as one point in the pooled summary


def expected(level, anchor):
    return 1.0 / (1.0 + 10.0 ** ((anchor - level) / 400.0))


def measured(anchor, wins, draws, losses):
    """The rating a match gives and the half-width of its 95 % interval (from the games' spread)."""
    n = wins + draws + losses
    score = (wins + draws / 2) / n
    var = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score**2) / n
    s = min(max(score, 0.5 / n), 1 - 0.5 / n)
    elo = lambda x: -400 * math.log10(1 / x - 1)
    half = 1.96 * math.sqrt(max(var, 0.25 / n) / n)
    low, high = elo(max(s - half, 0.5 / n)), elo(min(s + half, 1 - 0.5 / n))
    return anchor + elo(s), (high - low) / 2


def read(path):
    matches = []
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            nodes, lines, spread, who, anchor, w, d, l = line
            matches.append((int(nodes), float(lines), int(spread), who, int(anchor), int(w), int(d), int(l)))
    if not matches:
        sys.exit("no matches in " + path)
    return matches


def fit(matches):
    def nll(a, b):
        total = 0.0
        for nodes, _, _, _, anchor, w, d, l in matches:
            e = min(max(expected(a + b * (math.log(nodes) - PIVOT), anchor), 1e-12), 1 - 1e-12)
            k, n = w + d / 2, w + d + l
            total -= k * math.log(e) + (n - k) * math.log(1 - e)
        return total

    # Coordinate search: two smooth parameters, a few hundred evaluations.
    a, b, step = 1900.0, 200.0, 64.0
    best = nll(a, b)
    while step > 0.01:
        moved = False
        for da, db in ((step, 0), (-step, 0), (0, step / 4), (0, -step / 4)):
            value = nll(a + da, b + db)
            if value < best:
                a, b, best, moved = a + da, b + db, value, True
        if not moved:
            step /= 2
    return a, b


def read_table(path):
    """The rows (rating, nodes) of the search's table, `{rating, nodes, lines, spread},` in its source."""
    with open(path) as f:
        text = f.read()
    start = text.find("LEVELS[] = {")
    if start < 0:
        sys.exit("no LEVELS table in " + path)
    block = text[start : text.find("};", start)]
    rows = [(int(r), float(n)) for r, n in re.findall(r"\{\s*(\d+),\s*([\d.]+),\s*[\d.]+,\s*\d+\s*\}", block)]
    if len(rows) < 2 or any(b[0] <= a[0] or b[1] <= a[1] for a, b in zip(rows, rows[1:])):
        sys.exit("the table in " + path + " needs two or more rows rising in rating and nodes")
    return rows


def table_setting(rows, nodes):
    """The rating the table's rows give to a node count (the inverse of the search's interpolation)."""
    x = math.log(nodes)
    for (r0, n0), (r1, n1) in zip(rows, rows[1:]):
        if x <= math.log(n1) or (r1, n1) == rows[-1]:
            t = (x - math.log(n0)) / (math.log(n1) - math.log(n0))
            return r0 + (r1 - r0) * min(max(t, 0.0), 1.0)


def main():
    args = sys.argv[1:]
    table = None
    control = "10 s + 0.1 s"
    while len(args) >= 2 and args[0] in ("--table", "--control"):
        if args[0] == "--table":
            table = read_table(args[1])
        else:
            control = args[1]
        args = args[2:]
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    matches = read(args[0])
    a, b = fit(matches)
    print(f"rating = {a:.0f} + {b:.1f} (ln nodes - {PIVOT:g})")
    for who in sorted({m[3] for m in matches}):
        mine = [m for m in matches if m[3] == who]
        if len(mine) >= 2 and len({m[0] for m in mine}) >= 2:
            wa, wb = fit(mine)
            print(f"  {who} alone ({len(mine)} matches): rating = {wa:.0f} + {wb:.1f} (ln nodes - {PIVOT:g})")
    if table:
        rating = lambda nodes: table_setting(table, nodes)
        print("levels are set by the table's rows")
    else:
        rating = lambda nodes: a + b * (math.log(nodes) - PIVOT)
    points = []
    for nodes, lines, spread, who, anchor, w, d, l in matches:
        got, error = measured(anchor, w, d, l)
        points.append((rating(nodes), got, error, who, w + d + l))
        print(f"{nodes:>9} nodes  level {rating(nodes):5.0f}  {who:9} +{w} ={d} -{l}  measured {got:5.0f} +- {error:3.0f}"
              f"  off by {got - rating(nodes):+5.0f}")
    # Matches against one opponent at levels within POOL_ELO of each other (with the same lines and
    # spread) measure one point: pooled,
    # their games give it a smaller error than any of them alone.
    print(f"pooled (one opponent, levels within {POOL_ELO} Elo of the same lines and spread):")
    groups = []
    for m in sorted(matches, key=lambda m: (m[3], rating(m[0]))):
        g = groups[-1] if groups else None
        if g and g[0][3] == m[3] and g[0][1:3] == m[1:3] and rating(m[0]) - rating(g[0][0]) <= POOL_ELO:
            g.append(m)
        else:
            groups.append([m])
    for g in sorted(groups, key=lambda g: rating(g[0][0])):
        w, d, l = (sum(m[k] for m in g) for k in (5, 6, 7))
        level = sum(rating(m[0]) * (m[5] + m[6] + m[7]) for m in g) / (w + d + l)
        got, error = measured(g[0][4], w, d, l)
        print(f"  level {level:5.0f}  {g[0][3]:9} {len(g)} match(es)  +{w} ={d} -{l}  measured {got:5.0f} +- {error:3.0f}"
              f"  off by {got - level:+5.0f}")
    if not table:
        print("table rows:")
        for nodes, lines, spread in sorted({(m[0], m[1], m[2]) for m in matches}):
            print(f"    {{{rating(nodes):.0f}, {nodes}, {lines:g}, {spread}}},")
    if len(args) == 2:
        draw(points, args[1], control)


def draw(points, path, control):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(6.4, 5.2))
    low = min(min(p[0], p[1] - p[2]) for p in points) - 100
    high = max(max(p[0], p[1] + p[2]) for p in points) + 100
    ax.plot([low, high], [low, high], color="grey", linewidth=0.8, label="measured = set")
    ax.fill_between([low, high], [low - 100, high - 100], [low + 100, high + 100], color="grey",
                    alpha=0.15, label="within 100 Elo")
    colours = {"hoichess": "tab:blue", "phalanx": "tab:red", "morvakin": "tab:green", "stockfish": "tab:purple"}
    labelled = set()
    fewest, most = min(p[4] for p in points), max(p[4] for p in points)
    games = f"{fewest} games" if fewest == most else f"{fewest} to {most} games"
    for setting, got, error, who, _ in points:
        # Stockfish's steps (stockfish1850, ...) share a colour: each sits at the rating that
        # scripts/fit_anchors.py gave it.
        # A chained match (morvakin-1650, ...) is against another setting's level, at the rating
        # that level's own match measured.
        kind = "stockfish" if who.startswith("stockfish") else "morvakin" if who.startswith("morvakin") else who
        name = {"stockfish": "a Stockfish step placed by anchor matches",
                "morvakin": "another setting's level (chained)"}.get(kind, kind)
        label = None if kind in labelled else f"a match against {name} ({games})"
        labelled.add(kind)
        ax.errorbar(setting, got, yerr=error, fmt="o", capsize=4, color=colours.get(kind, "tab:green"),
                    alpha=0.8, label=label)
    ax.set_xlabel("rating set (--elo, UCI_Elo) that plays the level")
    ax.set_ylabel("rating measured (CCRL Blitz scale), 95 % interval")
    ax.set_title(f"Morvakin's strength limit against rated engines, {control}", fontsize=10)
    ax.legend(fontsize=8, loc="upper left")
    ax.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=100)


if __name__ == "__main__":
    main()
