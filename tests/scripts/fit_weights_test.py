#!/usr/bin/python3
"""The fitter on a few short training games of the real program: its integer model agrees with the
engine's own evaluation, it recovers known weights from positions scored by a known weight set, and
a whole run writes every weight (uncovered ones unchanged) and the PNG.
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


class ModelTest(unittest.TestCase):
    def test_integer_model_is_the_engines_evaluation(self):
        F, _, _, fens = fixture()
        self.assertGreater(len(F), 200)
        engine = np.array([int(s) for s in fw.run_engine(PROGRAM, ["-e"], "\n".join(fens) + "\n")])
        twin = fw.exact_evaluation(F, fw.read_builtin_weights(PROGRAM)[0])
        # Exact wherever the features hold all the engine uses; within a point per knight elsewhere
        # (the knights' placement is rounded per knight, the features sum their distances).
        simple = (F[:, 1] < 2) & (F[:, 6] < 2) & ~fw.pawn_ending(F)
        self.assertGreater(simple.sum(), 100)
        np.testing.assert_array_equal(twin[simple], engine[simple])
        knights = ~fw.pawn_ending(F)
        self.assertLessEqual(np.abs(twin[knights] - engine[knights]).max(), 2)

    def test_recovers_known_weights(self):
        F, _, _, _ = fixture()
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
        model = fw.Model(F, builtin, only=names)
        usable = ~model.pawn_ending & ~model.drawn
        k = 1.0
        # Every position scored by the known set: the expected result is the sigmoid of its score.
        result = fw.sigmoid(model.evaluate(model.theta(truth)), k)
        start = model.theta(builtin)
        theta, history = fw.fit(model, start, result, usable, np.zeros(len(F), bool), k, epochs=2000, rate=1.0)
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
        # No feature covers these, or they are not fitted (pawn endings): kept as they are.
        for name, index in (("PAWN_HOLE", 0), ("PAWNEG_ATTACK_ON_HOLE", 0), ("PAWNEG_PAWN", 0)):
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
