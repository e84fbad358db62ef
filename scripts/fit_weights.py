#!/usr/bin/python3
"""Fits the evaluation's weights to game results (logistic regression of the result on the score).

Input: the games of `morvakin datagen` (OUT.games, OUT.fen) and the feature lines the engine's
feature-list mode writes for them (`morvakin -l < OUT.games`; run here when not given).

1. The model: every weight (named as `morvakin weights` prints them) times a difference of
   features, middlegame and endgame parts scaled by the phase. With the
   built-in weights an integer twin of the model (same truncations as the engine) is checked
   against the engine's own static evaluation of a sample of positions (`morvakin -e` on their
   FEN: the quiescence score of a quiet position is its static evaluation).
2. The scale K of the sigmoid 1 / (1 + 10^(-K score / 400)) that best predicts the results with
   the built-in weights.
3. The weights by gradient descent (Adam) on the mean squared error of the prediction, optionally
   pulled towards the built-in values; training and held-out loss (games split 90/10) printed as
   it goes. Weights no feature covers keep their values.
4. A weights file in the form `name value [value...]` that --weights=FILE reads, and a PNG of the losses per epoch and the
   largest changes against the built-in set.
"""

import argparse
import os
import re
import subprocess
import sys

import numpy as np

FEATURES = 137
GAMEPHASE_MAX = 62
RESULTS = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)

# Feature columns (0-based) of the 137-integer line, White first, then Black.
COUNT = {"P": (0, 5), "N": (1, 6), "B": (2, 7), "R": (3, 8), "Q": (4, 9)}
UNDEFENDED = {"P": (14, 19), "N": (15, 20), "B": (16, 21), "R": (17, 22), "Q": (18, 23)}
PIECE_INDEX = {"P": 0, "N": 1, "B": 2, "R": 3, "Q": 4}  # tables by piece
LISTED_INDEX = {"N": 0, "B": 1, "R": 2, "Q": 3}  # tables of the pieces other than pawns
KING_SAFETY = (50, 63)  # 13 features per king
MOBILITY = {"N": (90, 98), "B": (92, 100), "R": (94, 102), "Q": (96, 104)}  # normal, safe follows


def diff(F, pair):
    return F[:, pair[0]] - F[:, pair[1]]


def space_sums(F):
    """s1..s4 of the engine's space term (already White minus Black)."""
    return [F[:, 76] - F[:, 80], F[:, 78] - F[:, 82], F[:, 77] - F[:, 81], F[:, 79] - F[:, 83]]


def phase_of(F):
    minors = F[:, 1] + F[:, 6] + F[:, 2] + F[:, 7]
    rooks = F[:, 3] + F[:, 8]
    queens = F[:, 4] + F[:, 9]
    return np.minimum(3 * minors + 5 * rooks + 9 * queens, GAMEPHASE_MAX)


def pawn_ending(F):
    return (F[:, [1, 2, 3, 4, 6, 7, 8, 9]].sum(axis=1)) == 0


def drawn_by_rule(F):
    """Pawnless positions the engine scores 0: a lone minor piece, or one minor piece each."""
    pawns = F[:, 0] + F[:, 5]
    majors = F[:, 3] + F[:, 4] + F[:, 8] + F[:, 9]
    wm = F[:, 1] + F[:, 2]
    bm = F[:, 6] + F[:, 7]
    lone = (wm + bm == 1)
    each = (wm == 1) & (bm == 1)
    return (pawns == 0) & (majors == 0) & (lone | each) & ~pawn_ending(F)


# ---------------------------------------------------------------------------------------------
# Weights: the built-in set, read from the sources (or a weights file).

SEARCH_SECTION = "# Search parameters:"  # the comment `morvakin weights` puts before them

def parse_weights(text):
    """Weights in the form of `morvakin weights`: name -> values, and name -> (lowest, highest) where
    a comment gives the range. The search parameters that follow the weights are not the fitter's."""
    weights, ranges = {}, {}
    for line in text.splitlines():
        if line.startswith(SEARCH_SECTION):
            break
        body, _, comment = line.partition("#")
        words = body.split()
        if len(words) < 2:
            continue
        weights[words[0]] = [int(v) for v in words[1:]]
        m = re.search(r"(-?\d+) to (-?\d+)\s*$", comment)
        if m:
            ranges[words[0]] = (int(m.group(1)), int(m.group(2)))
    return weights, ranges


def read_builtin_weights(engine):
    """The built-in set, as `morvakin weights` prints it."""
    out = subprocess.run([engine, "weights"], capture_output=True, text=True, check=True).stdout
    return parse_weights(out)


def value_names(text):
    """name -> the names of its values ("knight", "7th", "endgame"), from the comments of `morvakin
    weights`, which name a weight's values before the ";" and its range."""
    names = {}
    for line in text.splitlines():
        body, _, comment = line.partition("#")
        words = body.split()
        if len(words) < 2:
            continue
        listed = comment.partition(";")[0].split() if ";" in comment else []
        if len(listed) >= len(words) - 1:
            names[words[0]] = listed[:len(words) - 1]
    return names


def read_weights_file(path):
    with open(path) as f:
        return parse_weights(f.read())[0]


def write_weights_file(path, weights, order, ranges):
    """Every weight a line, clamped to its range."""
    with open(path, "w") as out:
        for name in order:
            lo, hi = ranges.get(name, (-10 ** 9, 10 ** 9))
            out.write(name + " " + " ".join(str(min(max(v, lo), hi)) for v in weights[name]) + "\n")


# ---------------------------------------------------------------------------------------------
# The model. A parameter is (name, index in the name's values, part): part "mg" is scaled by
# phase / 62, "eg" by (62 - phase) / 62, "flat" not at all. Its column is the feature difference it
# multiplies, zero outside the positions its evaluation covers (full evaluation / pawn endings).

def full_terms(F):
    """(name, index, part, feature difference) of the full evaluation."""
    t = []
    for part, suffix in (("mg", "MG"), ("eg", "EG")):
        for p in "PNBRQ":
            t.append(("PIECE_VALUES_" + suffix, PIECE_INDEX[p], part, diff(F, COUNT[p])))
            t.append(("PIECE_UNPROTECTED_BONUS_" + suffix, PIECE_INDEX[p], part, diff(F, UNDEFENDED[p])))
        for r in range(2, 7):
            t.append(("PASSED_PAWN_RANK_BONUS_" + suffix, r - 2, part, F[:, 28 + r - 2] - F[:, 38 + r - 2]))
    s1, s2, s3, s4 = space_sums(F)
    pairs = {
        "DOUBLED_PAWN": F[:, 44] - F[:, 45],
        "BACKWARD_PAWN": F[:, 10] - F[:, 12],
        "ISOLATED_PAWN": F[:, 46] - F[:, 47],
        "BACKWARD_OPEN_PAWN": F[:, 11] - F[:, 13],
        "PASSED_PAWN": F[:, 24] - F[:, 34],
        "PASSED_PAWN_DEFENDED": F[:, 25] - F[:, 35],
        "SPACE_S1": s1, "SPACE_S2": s2, "SPACE_S3": s3, "SPACE_S4": s4,
        "PASSER_STOP_ATTACKED": F[:, 27] - F[:, 37],
        "PASSER_STOP_OCCUPIED": F[:, 26] - F[:, 36],
        "ROOK_BEHIND_PASSER": F[:, 33] - F[:, 43],
        "KNIGHT_OUTPOST": F[:, 85] - F[:, 88],
        "KNIGHT_OUTPOST_DEFENDED": F[:, 86] - F[:, 89],
        "KNIGHT_PER_BLOCKED_PAWN": F[:, 129] - F[:, 130],
        "BISHOP_PAIR": F[:, 48] - F[:, 49],
        "BISHOP_OWN_BLOCKED_PAWN": F[:, 106] - F[:, 108],
        "BISHOP_OWN_STOPPED_PAWN": F[:, 107] - F[:, 109],
        "BISHOP_ENEMY_BLOCKED_PAWN": F[:, 110] - F[:, 113],
        "BISHOP_ENEMY_PAWN": F[:, 111] + F[:, 112] - F[:, 114] - F[:, 115],
        "ROOK_SEVENTH_RANK": F[:, 116] - F[:, 119],
        "ROOK_NO_OWN_PAWN_AHEAD": F[:, 117] - F[:, 120],
        "ROOK_OPEN_FILE": F[:, 118] - F[:, 121],
        "SQUARE_CONTROLLED": F[:, 122] - F[:, 124],
        "SQUARE_CONTROLLED_TWICE": F[:, 123] - F[:, 125],
        "KNIGHT_DISTANCE": F[:, 84] - F[:, 87],
    }
    for name, column in pairs.items():
        t.append((name, 0, "mg", column))
        t.append((name, 1, "eg", column))
    t.append(("PAWN_HOLE", 1, "eg", F[:, 131] - F[:, 132]))
    k = lambda i: F[:, KING_SAFETY[0] + i] - F[:, KING_SAFETY[1] + i]
    king = {"KING_OWN_SHELTER": 0, "KING_FILE_NO_OWN_PAWN": 1, "KING_ENEMY_STORM": 2,
            "KING_FILE_NO_ENEMY_PAWN": 3, "KING_ZONE_ATTACKED_SQUARE": 4, "KING_ATTACKERS": 5,
            "KING_ATTACKERS_SQUARED": 6, "KING_XRAY_ATTACKERS": 7, "KING_ADVANCED": 12}
    for name, i in king.items():
        t.append((name, 0, "mg", k(i)))
    for slot, p in enumerate("NBRQ"):
        t.append(("KING_SAFETY_PIECE_ATTACKING_BONUS", LISTED_INDEX[p], "mg", k(8 + slot)))
    t.append(("KING_ZONE_PAWN_EG", 0, "eg", F[:, 126] - F[:, 127]))
    # (2f - 7)^2 + (2r - 7)^2 is always 2 more than 4 times the feature's (truncated) quarter.
    t.append(("KING_CENTRE_EG", 0, "eg", 4 * (F[:, 134] - F[:, 136])))
    for p in "NBRQ":
        t.append(("PIECE_NORMAL_MOBILITY_BONUS", LISTED_INDEX[p], "flat", diff(F, MOBILITY[p])))
        t.append(("PIECE_SAFE_MOBILITY_BONUS", LISTED_INDEX[p], "flat",
                  F[:, MOBILITY[p][0] + 1] - F[:, MOBILITY[p][1] + 1]))
    return t


def pawn_ending_terms(F):
    s1, s2, s3, s4 = space_sums(F)
    t = [("PAWNEG_PAWN", 0, "flat", F[:, 0] - F[:, 5]),
         ("PAWNEG_PASSED", 0, "flat", F[:, 24] - F[:, 34]),
         ("PAWNEG_PASSED_DEFENDED", 0, "flat", F[:, 25] - F[:, 35]),
         ("PAWNEG_PASSED_STOP_OCCUPIED", 0, "flat", F[:, 26] - F[:, 36]),
         ("PAWNEG_DOUBLED", 0, "flat", F[:, 44] - F[:, 45]),
         ("PAWNEG_BACKWARD", 0, "flat", F[:, 10] - F[:, 12]),
         ("PAWNEG_ISOLATED", 0, "flat", F[:, 46] - F[:, 47]),
         ("PAWNEG_BACKWARD_OPEN", 0, "flat", F[:, 11] - F[:, 13]),
         ("PAWNEG_UNDEFENDED_PAWN", 0, "flat", F[:, 14] - F[:, 19]),
         ("PAWNEG_HOLE", 0, "flat", F[:, 131] - F[:, 132]),
         ("PAWNEG_KING_ZONE_PAWN", 0, "flat", F[:, 126] - F[:, 127]),
         ("PAWNEG_SIDE_TO_MOVE", 0, "flat", F[:, 128]),
         # v (4 q + 2) / 4 for each king, q the feature: the halves cancel between the kings.
         ("PAWNEG_KING_CENTRE", 0, "flat", F[:, 134] - F[:, 136])]
    for i, s in enumerate((s1, s2, s3, s4)):
        t.append(("PAWNEG_SPACE", i, "flat", s))
    for r in range(2, 7):
        t.append(("PASSED_PAWN_RANK_BONUS_PAWNEG", r - 2, "flat", F[:, 28 + r - 2] - F[:, 38 + r - 2]))
    return t


class Model:
    """The evaluation as c0 + C theta over the fitted parameters; the rest is in c0. Weights no
    feature covers (pawn attacks on holes in pawn endings) are left out; so are the pawn-ending
    weights unless fit_pawn_endings."""

    def __init__(self, F, weights, fit_pawn_endings=False, only=None):
        F = F.astype(np.int64)
        self.F = F
        self.phase = phase_of(F)
        self.pawn_ending = pawn_ending(F)
        self.drawn = drawn_by_rule(F)
        full = ~self.pawn_ending & ~self.drawn
        mg = self.phase / GAMEPHASE_MAX
        scale = {"mg": mg, "eg": 1.0 - mg, "flat": np.ones(len(F))}
        columns = {}
        for name, index, part, column in full_terms(F):
            columns[(name, index)] = column * scale[part] * full
        for name, index, part, column in pawn_ending_terms(F):
            columns[(name, index)] = column * self.pawn_ending
        self.params = [p for p in columns if p[0] in weights and p[1] < len(weights[p[0]])]
        self.fitted = [p for p in self.params if (fit_pawn_endings or not p[0].startswith("PAWNEG")
                       and p[0] != "PASSED_PAWN_RANK_BONUS_PAWNEG") and (only is None or p[0] in only)]
        self.C = np.stack([columns[p] for p in self.fitted], axis=1).astype(np.float64)
        fixed = [p for p in self.params if p not in self.fitted]
        self.c0 = np.zeros(len(F))
        for p in fixed:
            self.c0 = self.c0 + columns[p] * weights[p[0]][p[1]]

    def theta(self, weights):
        return np.array([weights[n][i] for n, i in self.fitted], dtype=np.float64)

    def evaluate(self, theta):
        return self.c0 + self.C @ theta


# ---------------------------------------------------------------------------------------------
# The integer twin: the engine's own arithmetic (C++ division truncates towards zero).

def tdiv(a, b):
    a = np.asarray(a, dtype=np.int64)
    return np.sign(a) * (np.abs(a) // b)


def exact_evaluation(F, w):
    F = F.astype(np.int64)
    ph = phase_of(F)
    taper = lambda name: tdiv(w[name][0] * ph + w[name][1] * (GAMEPHASE_MAX - ph), GAMEPHASE_MAX)
    taper_at = lambda name, i: tdiv(w[name + "_MG"][i] * ph + w[name + "_EG"][i] * (GAMEPHASE_MAX - ph),
                                    GAMEPHASE_MAX)
    score = np.zeros(len(F), dtype=np.int64)
    for p in "PNBRQ":
        score += taper_at("PIECE_VALUES", PIECE_INDEX[p]) * diff(F, COUNT[p])
        score += taper_at("PIECE_UNPROTECTED_BONUS", PIECE_INDEX[p]) * diff(F, UNDEFENDED[p])
    # Pawn structure: middlegame and endgame sums, tapered once.
    terms = {t[0]: t[3] for t in full_terms(F) if t[1] in (0, 1)}
    pmg = np.zeros(len(F), dtype=np.int64)
    peg = np.zeros(len(F), dtype=np.int64)
    for name in ("DOUBLED_PAWN", "BACKWARD_PAWN", "ISOLATED_PAWN", "BACKWARD_OPEN_PAWN", "PASSED_PAWN",
                 "PASSED_PAWN_DEFENDED", "SPACE_S1", "SPACE_S2", "SPACE_S3", "SPACE_S4"):
        pmg += w[name][0] * terms[name]
        peg += w[name][1] * terms[name]
    for r in range(2, 7):
        d = F[:, 28 + r - 2] - F[:, 38 + r - 2]
        pmg += w["PASSED_PAWN_RANK_BONUS_MG"][r - 2] * d
        peg += w["PASSED_PAWN_RANK_BONUS_EG"][r - 2] * d
    peg += w["PAWN_HOLE"][1] * (F[:, 131] - F[:, 132])
    score += tdiv(ph * pmg + (GAMEPHASE_MAX - ph) * peg, GAMEPHASE_MAX)
    for name in ("PASSER_STOP_ATTACKED", "PASSER_STOP_OCCUPIED", "ROOK_BEHIND_PASSER", "KNIGHT_OUTPOST",
                 "KNIGHT_OUTPOST_DEFENDED", "KNIGHT_PER_BLOCKED_PAWN", "BISHOP_PAIR", "BISHOP_OWN_BLOCKED_PAWN",
                 "BISHOP_OWN_STOPPED_PAWN", "BISHOP_ENEMY_BLOCKED_PAWN", "BISHOP_ENEMY_PAWN", "ROOK_SEVENTH_RANK",
                 "ROOK_NO_OWN_PAWN_AHEAD", "ROOK_OPEN_FILE", "SQUARE_CONTROLLED", "SQUARE_CONTROLLED_TWICE"):
        score += taper(name) * terms[name]
    # King safety of each king, tapered as a whole.
    for side, base in ((1, KING_SAFETY[0]), (-1, KING_SAFETY[1])):
        k = lambda i: F[:, base + i]
        shelter = (w["KING_FILE_NO_OWN_PAWN"][0] * k(1) + w["KING_OWN_SHELTER"][0] * k(0) +
                   w["KING_ENEMY_STORM"][0] * k(2) + w["KING_FILE_NO_ENEMY_PAWN"][0] * k(3))
        hits = sum(w["KING_SAFETY_PIECE_ATTACKING_BONUS"][LISTED_INDEX[p]] * k(8 + s) for s, p in enumerate("NBRQ"))
        mg = (w["KING_ATTACKERS"][0] * k(5) + w["KING_ATTACKERS_SQUARED"][0] * k(6) +
              w["KING_XRAY_ATTACKERS"][0] * k(7) + shelter + w["KING_ZONE_ATTACKED_SQUARE"][0] * k(4) + hits +
              w["KING_ADVANCED"][0] * k(12))
        pawns_in_zone = F[:, 126] if side == 1 else F[:, 127]
        squared = F[:, 134] if side == 1 else F[:, 136]
        eg = w["KING_ZONE_PAWN_EG"][0] * pawns_in_zone + w["KING_CENTRE_EG"][0] * (4 * squared + 2)
        score += side * tdiv(eg * (GAMEPHASE_MAX - ph) + mg * ph, GAMEPHASE_MAX)
    # Knight placement: per knight in the engine; from the distance sum here (exact with one knight a side).
    kd = w["KNIGHT_DISTANCE"]
    for side, col in ((1, 84), (-1, 87)):
        score += side * tdiv(F[:, col] * (kd[0] * ph + kd[1] * (GAMEPHASE_MAX - ph)), GAMEPHASE_MAX)
    for p in "NBRQ":
        score += w["PIECE_NORMAL_MOBILITY_BONUS"][LISTED_INDEX[p]] * diff(F, MOBILITY[p])
        score += w["PIECE_SAFE_MOBILITY_BONUS"][LISTED_INDEX[p]] * (F[:, MOBILITY[p][0] + 1] - F[:, MOBILITY[p][1] + 1])

    # Pawn endings (one term, pawn attacks on the enemy's holes, is not among the features).
    pe = np.zeros(len(F), dtype=np.int64)
    for name, index, part, column in pawn_ending_terms(F):
        pe += w[name][index] * column
    score = np.where(pawn_ending(F), pe, score)
    return np.where(drawn_by_rule(F), 0, score)


# ---------------------------------------------------------------------------------------------
# Data.

def run_engine(engine, args, text):
    out = subprocess.run([engine] + args, input=text, capture_output=True, text=True, check=True).stdout
    lines = out.splitlines()
    return lines[2:]  # after "Morvakin 0.02" and "Initializing..."


def load(games_path, features_path, fen_path, engine, skip_plies):
    """Quiet positions: features, result (White's point of view), game number, FEN."""
    with open(games_path) as f:
        games_text = f.read()
    if features_path:
        with open(features_path) as f:
            feature_lines = [l for l in f.read().splitlines() if l == "Not quiet" or re.match(r"^-?\d", l)]
    else:
        feature_lines = run_engine(engine, ["-l"], games_text)
    fens = None
    if fen_path:
        with open(fen_path) as f:
            fens = f.read().splitlines()
    kept, results, game_of, fen_of = [], [], [], []
    line = 0
    for g, game in enumerate(games_text.splitlines()):
        words = game.split()
        if not words or words[-1] not in RESULTS:
            continue
        result = RESULTS[words[-1]]
        if line + len(words) - 1 > len(feature_lines):
            sys.exit("the feature lines (%d) are fewer than the games' moves" % len(feature_lines))
        for ply in range(len(words) - 1):
            if ply >= skip_plies and feature_lines[line] != "Not quiet":
                kept.append(line)
                results.append(result)
                game_of.append(g)
            line += 1
    if line != len(feature_lines):
        sys.exit("the feature lines (%d) do not match the games' moves (%d)" % (len(feature_lines), line))
    # One parse in numpy: a million positions as Python lists of integers would take gigabytes.
    F = np.fromstring("\n".join(feature_lines[i] for i in kept), dtype=np.int64, sep=" ")
    if F.size != len(kept) * FEATURES:
        sys.exit("a feature line does not hold %d numbers" % FEATURES)
    fen_of = [fens[i] for i in kept] if fens else [None] * len(kept)
    return F.reshape(-1, FEATURES), np.array(results), np.array(game_of), fen_of


def sigmoid(score, k):
    return 1.0 / (1.0 + np.power(10.0, -k * score / 400.0))


def loss(score, result, k):
    return float(np.mean((result - sigmoid(score, k)) ** 2))


def fit_scale(score, result):
    """The K that minimises the loss, by golden-section search on [0.1, 3]."""
    lo, hi = 0.1, 3.0
    g = (5 ** 0.5 - 1) / 2
    for _ in range(60):
        a, b = hi - g * (hi - lo), lo + g * (hi - lo)
        if loss(score, result, a) < loss(score, result, b):
            hi = b
        else:
            lo = a
    return (lo + hi) / 2


def fit(model, theta0, result, train, held, k, epochs=300, rate=1.0, regularisation=0.0, report=None,
        keep_best=False):
    """Adam on the mean squared error (plus regularisation x mean squared change in centipawns).
    keep_best: return the weights of the epoch with the lowest held-out loss (early stopping)."""
    theta = theta0.copy()
    best, best_loss, best_epoch = theta0.copy(), float("inf"), 0
    m = np.zeros_like(theta)
    v = np.zeros_like(theta)
    history = []
    C_train, c0_train, y_train = model.C[train], model.c0[train], result[train]
    ln10 = np.log(10.0)
    for epoch in range(1, epochs + 1):
        score = c0_train + C_train @ theta
        p = sigmoid(score, k)
        # d/dtheta of mean (y - p)^2 = mean(-2 (y - p) p (1 - p) k ln10 / 400 * column)
        g = (-2.0 * (y_train - p) * p * (1 - p) * k * ln10 / 400.0) @ C_train / len(y_train)
        g += 2.0 * regularisation * (theta - theta0) / len(theta)
        m = 0.9 * m + 0.1 * g
        v = 0.999 * v + 0.001 * g * g
        theta -= rate * (m / (1 - 0.9 ** epoch)) / (np.sqrt(v / (1 - 0.999 ** epoch)) + 1e-12)
        train_loss = loss(score, y_train, k)
        held_loss = loss(model.evaluate(theta)[held], result[held], k) if held.any() else float("nan")
        history.append((train_loss, held_loss))
        if held_loss < best_loss:
            best, best_loss, best_epoch = theta.copy(), held_loss, epoch
        if report and (epoch == 1 or epoch % report == 0 or epoch == epochs):
            print("epoch %4d  training loss %.6f  held-out loss %.6f" % (epoch, train_loss, held_loss), flush=True)
    if keep_best and held.any():
        print("kept the weights of epoch %d, the lowest held-out loss: %.6f" % (best_epoch, best_loss))
        return best, history
    return theta, history


def check_model(model, F, fens, weights, engine, sample, rng):
    """The integer twin against the engine's own evaluation of a sample; returns (share, largest)."""
    chosen = rng.choice(len(F), size=min(sample, len(F)), replace=False)
    engine_scores = np.array([int(s) for s in run_engine(engine, ["-e"], "\n".join(fens[i] for i in chosen) + "\n")])
    twin = exact_evaluation(F[chosen], weights)
    linear = model.evaluate(model.theta(weights))[chosen]
    d = np.abs(twin - engine_scores)
    two_knights = (F[chosen, 1] >= 2) | (F[chosen, 6] >= 2)
    pe = pawn_ending(F[chosen])
    print("model check on %d positions against `morvakin -e`:" % len(chosen))
    print("  integer model: %.2f %% exact, largest difference %d" % (100.0 * np.mean(d == 0), d.max()))
    simple = ~two_knights & ~pe
    if simple.any():
        print("    without two knights of a colour or a pawn ending (%d): %.2f %% exact, largest %d"
              % (simple.sum(), 100.0 * np.mean(d[simple] == 0), d[simple].max()))
    if two_knights.any():
        print("    two knights of a colour (%d; per-knight rounding): largest %d" % (two_knights.sum(), d[two_knights].max()))
    if pe.any():
        print("    pawn endings (%d; pawn attacks on holes are no feature): %.2f %% exact, largest %d"
              % (pe.sum(), 100.0 * np.mean(d[pe] == 0), d[pe].max()))
    dl = np.abs(linear - engine_scores)
    print("  linear model used for fitting (no rounding): mean difference %.2f, largest %.1f" % (dl.mean(), dl.max()))
    return float(np.mean(d == 0)), int(d.max())


def draw_png(path, history, changes):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, (a, b) = plt.subplots(1, 2, figsize=(13, 5.5))
    h = np.array(history)
    a.plot(range(1, len(h) + 1), h[:, 0], label="training")
    a.plot(range(1, len(h) + 1), h[:, 1], label="held-out")
    a.set_xlabel("epoch")
    a.set_ylabel("mean squared error of the result")
    a.set_title("Loss per epoch")
    a.legend()
    labels = [c[0] for c in changes][::-1]
    values = [c[1] for c in changes][::-1]
    b.barh(labels, values, color=["tab:green" if v > 0 else "tab:red" for v in values])
    b.set_xlabel("tuned minus built-in (centipawns)")
    b.set_title("Largest weight changes")
    b.tick_params(axis="y", labelsize=7)
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", required=True, help="prefix of the datagen files (PREFIX.games, PREFIX.fen)")
    ap.add_argument("--features", help="feature lines of PREFIX.games (default: run the engine's -l mode)")
    ap.add_argument("--engine", default=os.path.join(SOURCE, "build", "morvakin"))
    ap.add_argument("--weights", help="starting weights file (default: the engine's built-in set)")
    ap.add_argument("--out", default="tuned.weights")
    ap.add_argument("--png", default="tuning.png")
    ap.add_argument("--skip-plies", type=int, default=8, help="leave out each game's first plies")
    ap.add_argument("--epochs", type=int, default=300)
    ap.add_argument("--rate", type=float, default=1.0, help="Adam step in centipawns")
    ap.add_argument("--regularisation", type=float, default=0.0,
                    help="pull towards the starting values: this times the mean squared change in "
                         "centipawns joins the loss (1e-7 to 1e-6 are gentle)")
    ap.add_argument("--no-early-stop", action="store_true",
                    help="keep the last epoch's weights, not those of the lowest held-out loss")
    ap.add_argument("--check-sample", type=int, default=5000)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args(argv)
    rng = np.random.default_rng(args.seed)

    builtin, ranges = read_builtin_weights(args.engine)
    start = dict(builtin)
    if args.weights:
        start.update(read_weights_file(args.weights))
    F, result, game, fens = load(args.data + ".games", args.features, args.data + ".fen", args.engine,
                                 args.skip_plies)
    print("%d quiet positions from %d games" % (len(F), len(set(game.tolist()))))
    model = Model(F, start)
    check_model(model, F, fens, start, args.engine, args.check_sample, rng)

    usable = ~model.pawn_ending & ~model.drawn
    games = np.unique(game)
    held_games = set(rng.choice(games, size=max(1, len(games) // 10), replace=False).tolist())
    held = usable & np.array([g in held_games for g in game])
    train = usable & ~held
    theta0 = model.theta(start)
    k = fit_scale(model.evaluate(theta0)[train], result[train])
    print("sigmoid scale K = %.4f; %d training and %d held-out positions; %d weights fitted"
          % (k, train.sum(), held.sum(), len(theta0)))
    theta, history = fit(model, theta0, result, train, held, k, args.epochs, args.rate, args.regularisation,
                         report=max(1, args.epochs // 15), keep_best=not args.no_early_stop)

    tuned = {name: list(values) for name, values in start.items()}
    for (name, index), value in zip(model.fitted, theta):
        tuned[name][index] = int(round(value))
    write_weights_file(args.out, tuned, list(builtin), ranges)
    labels = value_names(subprocess.run([args.engine, "weights"], capture_output=True, text=True).stdout)
    changes = []
    for (name, index), value in zip(model.fitted, theta):
        label = "%s %s" % (name, labels[name][index]) if name in labels else "%s[%d]" % (name, index)
        changes.append((label, int(round(value)) - builtin[name][index]))
    changes.sort(key=lambda c: -abs(c[1]))
    print("largest changes: " + ", ".join("%s %+d" % c for c in changes[:10]))
    draw_png(args.png, history, changes[:25])
    print("wrote %s and %s" % (args.out, args.png))


if __name__ == "__main__":
    main()
