#!/usr/bin/python3
"""Fits the evaluation's weights to game results (logistic regression of the result on the score).

Input: the games of `morvakin datagen` (OUT.games, OUT.fen) and the trace lines the engine's trace
mode writes for them (`morvakin --mode-evaluatortrace < OUT.games`; run here when not given).

1. The model: a trace line is the engine's evaluation of a position written out over the weight
   values it multiplies, by name, with the engine's own truncating divisions; the values are named
   as `morvakin weights` prints them (NAME for a single value, NAME[i] for the i-th of several). With
   the starting weights the model is checked against the engine's own static evaluation of a sample
   of positions (`morvakin -e` on their FEN: the quiescence score of a quiet position is its static
   evaluation).
2. The scale K of the sigmoid 1 / (1 + 10^(-K score / 400)) that best predicts the results with
   the starting weights.
3. The weights by gradient descent (Adam) on the mean squared error of the prediction, optionally
   pulled towards the starting values; training and held-out loss (games split 90/10) printed as
   it goes. Every value some trace line names is fitted (or those of --only); the others keep their
   values.
4. A weights file in the form `name value [value...]` that --weights=FILE reads, and a PNG of the losses per epoch and the
   largest changes against the built-in set.
"""

import argparse
import array
import os
import re
import subprocess
import sys

import numpy as np

RESULTS = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


# ---------------------------------------------------------------------------------------------
# Weights: the built-in set as the engine prints it (or a weights file).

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
# The trace lines.

def value_key(word):
    """(name, index) of a value named in a trace line: NAME[i] or NAME (index 0)."""
    if word.endswith("]"):
        name, _, index = word[:-1].partition("[")
        return name, int(index)
    return word, 0


class Traces:
    """The trace lines of the kept positions, as flat arrays: group g belongs to position
    group_position[g] and is group_multiplier[g] x trunc(sum / group_divisor[g]), the sum running
    over the terms t of term_group[t] == g, each term_coefficient[t] x the value of column
    term_column[t]; columns[c] is the (name, index) of column c."""

    def __init__(self):
        self.columns, self.column_of = [], {}
        self.group_position, self.group_multiplier = array.array("i"), array.array("i")
        self.group_divisor = array.array("i")
        self.term_group, self.term_column, self.term_coefficient = array.array("i"), array.array("i"), array.array("i")
        self.positions = 0

    def add(self, line):
        """Appends a trace line as the next position."""
        group = -1
        for word in line.split():
            if word[0] == "*":
                multiplier, _, divisor = word[1:].partition("/")
                group = len(self.group_position)
                self.group_position.append(self.positions)
                self.group_multiplier.append(int(multiplier))
                self.group_divisor.append(int(divisor))
                continue
            name, _, coefficient = word.partition("=")
            if group < 0 or not coefficient:
                sys.exit("not a trace line: " + line[:200])
            column = self.column_of.get(name)
            if column is None:
                column = self.column_of[name] = len(self.columns)
                self.columns.append(value_key(name))
            self.term_group.append(group)
            self.term_column.append(column)
            self.term_coefficient.append(int(coefficient))
        self.positions += 1

    def arrays(self):
        """The numpy arrays, once every line is in."""
        if not hasattr(self, "gp"):
            self.gp = np.frombuffer(self.group_position, dtype=np.int32).astype(np.int64)
            self.gm = np.frombuffer(self.group_multiplier, dtype=np.int32).astype(np.int64)
            self.gd = np.frombuffer(self.group_divisor, dtype=np.int32).astype(np.int64)
            self.tg = np.frombuffer(self.term_group, dtype=np.int32).astype(np.int64)
            self.tc = np.frombuffer(self.term_column, dtype=np.int32).astype(np.int64)
            self.tk = np.frombuffer(self.term_coefficient, dtype=np.int32).astype(np.int64)
        return self.gp, self.gm, self.gd, self.tg, self.tc, self.tk

    def linear(self):
        """positions x columns: the coefficient of every value with the divisions made exactly
        (no truncation), the model the fit uses."""
        gp, gm, gd, tg, tc, tk = self.arrays()
        cells = gp[tg] * len(self.columns) + tc
        coefficient = tk * gm[tg] / gd[tg]
        return np.bincount(cells, weights=coefficient,
                           minlength=self.positions * len(self.columns)).reshape(self.positions, -1)

    def exact(self, values, rows=None):
        """The engine's integer evaluation of every position (or of rows) under the values of the
        columns, with its truncating divisions."""
        gp, gm, gd, tg, tc, tk = self.arrays()
        values = np.asarray(values, dtype=np.int64)
        sums = np.bincount(tg, weights=tk * values[tc], minlength=len(gp)).round().astype(np.int64)
        truncated = np.sign(sums) * (np.abs(sums) // gd)
        score = np.bincount(gp, weights=gm * truncated, minlength=self.positions).round().astype(np.int64)
        return score if rows is None else score[rows]


def column_values(columns, weights):
    """The value of every column in a set of weights."""
    return np.array([weights[name][index] for name, index in columns], dtype=np.int64)


# ---------------------------------------------------------------------------------------------
# The model: the evaluation as c0 + C theta, theta the fitted values (every value the traces name,
# or those of the weights in `only`), c0 the part of the rest.

class Model:
    def __init__(self, traces, weights, only=None):
        unknown = sorted({n for n, i in traces.columns if n not in weights or i >= len(weights[n])})
        if unknown:
            sys.exit("the traces name values the weights do not have: " + ", ".join(unknown))
        self.traces = traces
        linear = traces.linear()
        self.fitted = [c for c in traces.columns if only is None or c[0] in only]
        chosen = [j for j, c in enumerate(traces.columns) if only is None or c[0] in only]
        rest = [j for j in range(len(traces.columns)) if j not in set(chosen)]
        self.C = np.ascontiguousarray(linear[:, chosen])
        values = column_values(traces.columns, weights).astype(np.float64)
        self.c0 = linear[:, rest] @ values[rest] if rest else np.zeros(traces.positions)

    def theta(self, weights):
        return np.array([weights[n][i] for n, i in self.fitted], dtype=np.float64)

    def evaluate(self, theta):
        return self.c0 + self.C @ theta


# ---------------------------------------------------------------------------------------------
# Data.

def run_engine(engine, args, text):
    out = subprocess.run([engine] + args, input=text, capture_output=True, text=True, check=True).stdout
    lines = out.splitlines()
    return lines[2:]  # after the name and version line and "Initializing..."


def load(games_path, trace_path, fen_path, engine, skip_plies):
    """Quiet positions: their traces, result (White's point of view), game number, FEN."""
    with open(games_path) as f:
        games_text = f.read()
    if trace_path:
        with open(trace_path) as f:
            trace_lines = [l for l in f.read().splitlines() if l == "Not quiet" or l == "" or l[0] == "*"]
    else:
        trace_lines = run_engine(engine, ["--mode-evaluatortrace"], games_text)
    fens = None
    if fen_path:
        with open(fen_path) as f:
            fens = f.read().splitlines()
    traces = Traces()
    results, game_of, fen_of = [], [], []
    line = 0
    for g, game in enumerate(games_text.splitlines()):
        words = game.split()
        if not words or words[-1] not in RESULTS:
            continue
        result = RESULTS[words[-1]]
        if line + len(words) - 1 > len(trace_lines):
            sys.exit("the trace lines (%d) are fewer than the games' moves" % len(trace_lines))
        for ply in range(len(words) - 1):
            if ply >= skip_plies and trace_lines[line] != "Not quiet":
                traces.add(trace_lines[line])
                results.append(result)
                game_of.append(g)
                fen_of.append(fens[line] if fens else None)
            line += 1
    if line != len(trace_lines):
        sys.exit("the trace lines (%d) do not match the games' moves (%d)" % (len(trace_lines), line))
    return traces, np.array(results), np.array(game_of), fen_of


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


def check_model(model, fens, weights, engine, sample, rng):
    """The model against the engine's own evaluation of a sample; returns (share exact, largest)."""
    traces = model.traces
    chosen = rng.choice(traces.positions, size=min(sample, traces.positions), replace=False)
    engine_scores = np.array([int(s) for s in run_engine(engine, ["-e"], "\n".join(fens[i] for i in chosen) + "\n")])
    exact = traces.exact(column_values(traces.columns, weights), chosen)
    linear = model.evaluate(model.theta(weights))[chosen]
    d = np.abs(exact - engine_scores)
    print("model check on %d positions against `morvakin -e`:" % len(chosen))
    print("  integer model: %.2f %% exact, largest difference %d" % (100.0 * np.mean(d == 0), d.max()))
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
    ap.add_argument("--trace", help="trace lines of PREFIX.games (default: run the engine's trace mode)")
    ap.add_argument("--engine", default=os.path.join(SOURCE, "build", "morvakin"))
    ap.add_argument("--weights", help="starting weights file (default: the engine's built-in set)")
    ap.add_argument("--only", help="fit only these weights (names separated by commas)")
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
    traces, result, game, fens = load(args.data + ".games", args.trace, args.data + ".fen", args.engine,
                                      args.skip_plies)
    print("%d quiet positions from %d games" % (traces.positions, len(set(game.tolist()))))
    model = Model(traces, start, only=set(args.only.split(",")) if args.only else None)
    check_model(model, fens, start, args.engine, args.check_sample, rng)

    games = np.unique(game)
    held_games = set(rng.choice(games, size=max(1, len(games) // 10), replace=False).tolist())
    held = np.array([g in held_games for g in game])
    train = ~held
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
