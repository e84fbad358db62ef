#!/usr/bin/python3
"""Places the steps of Stockfish's strength limit on the rating scale from matches between them and
the rated engines (scripts/anchor-match.sh), so that Morvakin's levels can be measured against them.

    scripts/fit_anchors.py doc/anchors.log

Each line of the log is one match: `first=A second=B ... W/D/L=w/d/l` from A's side. HoiChess and
Phalanx keep their list ratings (CCRL Blitz); every other player's rating is the maximum-likelihood
fit of all the matches at once (a draw counts half), with a 95 % interval from the curvature of the
likelihood. The fit also prints each match beside what the fitted ratings expect of it, and each
step's rating from its matches against each rated engine alone, as the two need not agree.
"""
import math
import re
import sys

RATED = {"hoichess": 1798, "phalanx": 2644}
LOWEST, HIGHEST = 800.0, 4000.0  # a player who won or lost every game has no finite rating: kept here


def expected(a, b):
    return 1.0 / (1.0 + 10.0 ** ((b - a) / 400.0))


def read(path):
    matches = []
    pattern = re.compile(r"first=(\S+) second=(\S+) .*W/D/L=(\d+)/(\d+)/(\d+)")
    try:
        f = open(path)
    except OSError as e:
        sys.exit(f"cannot read {path}: {e.strerror}")
    with f:
        for line in f:
            m = pattern.search(line.split("#", 1)[0])
            if m:
                a, b, w, d, l = m.groups()
                if int(w) + int(d) + int(l) > 0:
                    matches.append((a, b, int(w), int(d), int(l)))
    if not matches:
        sys.exit("no matches in " + path)
    return matches


def nll(ratings, matches):
    total = 0.0
    for a, b, w, d, l in matches:
        e = min(max(expected(ratings[a], ratings[b]), 1e-12), 1 - 1e-12)
        k, n = w + d / 2, w + d + l
        total -= k * math.log(e) + (n - k) * math.log(1 - e)
    return total


def fit(matches, fixed):
    players = sorted({p for m in matches for p in m[:2]})
    ratings = {p: fixed.get(p, 2200.0) for p in players}
    free = [p for p in players if p not in fixed]
    if not free:
        return ratings, {}
    best, step = nll(ratings, matches), 128.0
    while step > 0.01:
        moved = False
        for p in free:
            for delta in (step, -step):
                if not LOWEST <= ratings[p] + delta <= HIGHEST:
                    continue
                ratings[p] += delta
                value = nll(ratings, matches)
                if value < best:
                    best, moved = value, True
                else:
                    ratings[p] -= delta
        if not moved:
            step /= 2
    # Each free rating's 95 % half-width from the likelihood's second derivative along it.
    errors = {}
    h = 5.0
    for p in free:
        r = ratings[p]
        ratings[p] = r + h
        up = nll(ratings, matches)
        ratings[p] = r - h
        down = nll(ratings, matches)
        ratings[p] = r
        curvature = (up - 2 * best + down) / (h * h)
        errors[p] = 1.96 / math.sqrt(curvature) if curvature > 1e-9 else float("inf")
    return ratings, errors


def show(rating, error):
    if error == float("inf") or not LOWEST < rating < HIGHEST:
        return "no finite rating (" + ("won" if rating > (LOWEST + HIGHEST) / 2 else "lost") + " every game)"
    return f"{rating:.0f} +- {error:.0f}"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    matches = read(sys.argv[1])
    ratings, errors = fit(matches, RATED)
    print("fitted to every match (HoiChess 1798 and Phalanx 2644 fixed):")
    for p in sorted(errors, key=lambda p: ratings[p]):
        print(f"  {p:16} {show(ratings[p], errors[p])}")
    print("matches (score from the first's side):")
    for a, b, w, d, l in matches:
        n = w + d + l
        print(f"  {a:16} {b:16} +{w} ={d} -{l}  score {100 * (w + d / 2) / n:5.1f} %"
              f"  expected {100 * expected(ratings[a], ratings[b]):5.1f} %")
    for anchor in RATED:
        mine = [m for m in matches if anchor in m[:2]]
        if not mine:
            continue
        alone, alone_errors = fit(mine, {anchor: RATED[anchor]})
        steps = ", ".join(f"{p} {show(alone[p], alone_errors[p])}" for p in sorted(alone_errors))
        print(f"  against {anchor} alone: {steps}")


if __name__ == "__main__":
    main()
