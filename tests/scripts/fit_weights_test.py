#!/usr/bin/python3
"""The fitter on a few short training games of the real program: the engine's traces, read by name,
give its own evaluation under any weight set, the fit recovers known weights from positions scored
by a known set, and a whole run writes every weight (values no trace names unchanged) and the PNG.
Usage: fit_weights_test.py PROGRAM"""

import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import fit_weights as fw  # noqa: E402

PROGRAM = None
DIR = None


def setUpModule():
    global DIR
    DIR = tempfile.TemporaryDirectory()
    subprocess.run([PROGRAM, "datagen", "--games=12", "--nodes=300", "--seed=3", "--progress=0",
                    "--out=" + os.path.join(DIR.name, "g")], check=True, capture_output=True)


def tearDownModule():
    DIR.cleanup()


def fixture(skip=0):
    prefix = os.path.join(DIR.name, "g")
    return fw.load(prefix + ".games", None, prefix + ".fen", PROGRAM, skip)


def shuffled(weights, ranges, rng):
    """Every value moved at random within its range."""
    out = {}
    for name, values in weights.items():
        lo, hi = ranges.get(name, (-10 ** 9, 10 ** 9))
        out[name] = [int(min(max(v + rng.integers(-30, 31), lo), hi)) for v in values]
    return out


def write_weights(path, weights):
    with open(path, "w") as f:
        for name, values in weights.items():
            f.write(name + " " + " ".join(str(v) for v in values) + "\n")


class ModelTest(unittest.TestCase):
    def test_the_traces_are_the_engines_evaluation_under_any_set(self):
        traces, _, _, fens = fixture()
        self.assertGreater(traces.positions, 200)
        builtin, ranges = fw.read_builtin_weights(PROGRAM)
        other = shuffled(builtin, ranges, np.random.default_rng(5))
        path = os.path.join(DIR.name, "shuffled.weights")
        write_weights(path, other)
        with open(os.path.join(DIR.name, "g.games")) as f:
            games = f.read()
        # The traces written with the built-in set, computed with it and with a shuffled set, give
        # what the engine itself says with each (on the positions quiet under both sets, where the
        # quiescence score of -e is the static evaluation), pawn endings and two knights included;
        # and the shuffled set writes the same lines: they do not depend on the weights.
        lines = fw.run_engine(PROGRAM, ["--mode-evaluatortrace"], games)
        other_lines = fw.run_engine(PROGRAM, ["--weights=" + path, "--mode-evaluatortrace"], games)
        self.assertEqual(len(other_lines), len(lines))
        quiet = [i for i, line in enumerate(lines) if line != "Not quiet"]
        self.assertEqual(len(quiet), traces.positions)
        rows = [k for k, i in enumerate(quiet) if other_lines[i] != "Not quiet"]
        self.assertGreater(len(rows), 200)
        for k in rows:
            self.assertEqual(other_lines[quiet[k]], lines[quiet[k]])
        for weights, args in ((builtin, []), (other, ["--weights=" + path])):
            engine = np.array([int(s) for s in fw.run_engine(PROGRAM, args + ["-e"], "\n".join(fens[k] for k in rows) + "\n")])
            exact = traces.exact(fw.column_values(traces.columns, weights), rows)
            np.testing.assert_array_equal(exact, engine)
            # The linear model the fit uses loses less than a point per truncation.
            model = fw.Model(traces, weights)
            linear = model.evaluate(model.theta(weights))[rows]
            group_position, multiplier = traces.arrays()[:2]
            truncations = np.bincount(group_position, weights=np.abs(multiplier), minlength=traces.positions)[rows]
            self.assertTrue(np.all(np.abs(linear - engine) < truncations + 1e-9))
        # Every name the traces give is one of `morvakin weights`.
        for name, index in traces.columns:
            self.assertLess(index, len(builtin[name]), name)

    def test_a_trace_line_read_by_name(self):
        traces = fw.Traces()
        traces.add("*1/1 B=2 A[1]=3 *-2/62 A[0]=40 B=22 *1/4 C=-6")
        traces.add("")
        traces.add("*3/1 C=1")
        self.assertEqual(traces.columns, [("B", 0), ("A", 1), ("A", 0), ("C", 0)])
        weights = {"A": [10, 100], "B": [5], "C": [7]}
        # 2*5 + 3*100 - 2*trunc((400 + 110) / 62) + trunc(-42 / 4) = 310 - 16 - 10; 0; 21.
        np.testing.assert_array_equal(traces.exact(fw.column_values(traces.columns, weights)), [284, 0, 21])
        linear = fw.Model(traces, weights).evaluate(fw.Model(traces, weights).theta(weights))
        np.testing.assert_allclose(linear, [310 - 2 * 510 / 62 - 42 / 4, 0, 21])

    def test_recovers_known_weights(self):
        traces, _, _, _ = fixture()
        builtin = fw.read_builtin_weights(PROGRAM)[0]
        truth = {n: list(v) for n, v in builtin.items()}
        # Weights whose features vary independently in a dozen games (the bishop pair, for one, goes
        # with the count of bishops there, and could trade value with it).
        changed = {("ROOK_OPEN_FILE", 0): 45, ("ROOK_OPEN_FILE", 1): 10, ("KING_ATTACKERS", 0): 30,
                   ("PIECE_NORMAL_MOBILITY_BONUS", 1): 12, ("PIECE_SAFE_MOBILITY_BONUS", 2): 3,
                   ("SQUARE_CONTROLLED", 0): 8, ("SQUARE_CONTROLLED", 1): 0}
        for (name, index), value in changed.items():
            truth[name][index] = value
        names = {name for name, _ in changed}
        model = fw.Model(traces, builtin, only=names)
        k = 1.0
        # Every position scored by the known set: the expected result is the sigmoid of its score.
        result = fw.sigmoid(model.evaluate(model.theta(truth)), k)
        start = model.theta(builtin)
        everything = np.ones(traces.positions, bool)
        theta, history = fw.fit(model, start, result, everything, np.zeros(traces.positions, bool), k,
                                epochs=2000, rate=1.0)
        fitted = dict(zip(model.fitted, theta))
        for p, value in changed.items():
            self.assertAlmostEqual(fitted[p], value, delta=2.0, msg=str(p))
        for p in model.fitted:
            if p not in changed:
                self.assertAlmostEqual(fitted[p], builtin[p[0]][p[1]], delta=2.0, msg=str(p))
        self.assertLess(history[-1][0], history[0][0] / 100)


class RunTest(unittest.TestCase):
    def test_writes_every_weight_and_the_png(self):
        out = os.path.join(DIR.name, "tuned.weights")
        png = os.path.join(DIR.name, "tuning.png")
        fw.main(["--data", os.path.join(DIR.name, "g"), "--engine", PROGRAM, "--epochs", "20", "--out", out,
                 "--png", png, "--check-sample", "50"])
        written = fw.read_weights_file(out)
        builtin = fw.read_builtin_weights(PROGRAM)[0]
        self.assertEqual(list(written), list(builtin))
        for name, values in builtin.items():
            self.assertEqual(len(written[name]), len(values), name)
        # Values no trace line names are kept as they are.
        traces, _, _, _ = fixture()
        named = set(traces.columns)
        kept = [(n, i) for n, values in builtin.items() for i in range(len(values)) if (n, i) not in named]
        self.assertTrue(kept)
        for name, index in kept:
            self.assertEqual(written[name][index], builtin[name][index], name)
        # The engine takes the file.
        loaded = subprocess.run([PROGRAM, "--weights=" + out, "weights"], capture_output=True, text=True)
        self.assertEqual(loaded.returncode, 0, loaded.stderr)
        self.assertEqual(fw.parse_weights(loaded.stdout)[0], written)
        with open(png, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
