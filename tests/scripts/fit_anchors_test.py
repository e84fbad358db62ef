#!/usr/bin/python3
"""The placement of Stockfish's steps (scripts/fit_anchors.py): known ratings come back from the
scores they give, a step that meets only another step is placed through it, anchors that disagree
put a step between their own answers, and a step that won every game gets no finite rating.
Usage: fit_anchors_test.py"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "fit_anchors.py")
sys.path.insert(0, os.path.dirname(SCRIPT))
import fit_anchors as fa  # noqa: E402


def games(first, second, n=4000):
    """A match of n games whose score is the one the two ratings expect (no draws)."""
    wins = round(n * fa.expected(first, second))
    return wins, 0, n - wins


class Placement(unittest.TestCase):
    def test_known_ratings_come_back_through_anchors_and_chains(self):
        # A plays both anchors at 2200; B meets A only, 150 above it.
        matches = [
            ("a", "hoichess", *games(2200, 1798)),
            ("phalanx", "a", *games(2644, 2200)),
            ("b", "a", *games(2350, 2200)),
        ]
        ratings, errors = fa.fit(matches, fa.RATED)
        self.assertAlmostEqual(ratings["a"], 2200, delta=5)
        self.assertAlmostEqual(ratings["b"], 2350, delta=8)
        self.assertEqual(ratings["hoichess"], 1798)
        self.assertLess(errors["a"], errors["b"], "a chained step is known less well")

    def test_disagreeing_anchors_place_a_step_between_their_answers(self):
        matches = [("a", "hoichess", *games(2000, 1798)), ("a", "phalanx", *games(2400, 2644))]
        both, _ = fa.fit(matches, fa.RATED)
        self.assertGreater(both["a"], 2000 + 50)
        self.assertLess(both["a"], 2400 - 50)

    def test_a_step_that_won_every_game_has_no_finite_rating(self):
        ratings, errors = fa.fit([("a", "hoichess", 40, 0, 0)], fa.RATED)
        self.assertLessEqual(ratings["a"], fa.HIGHEST)
        self.assertIn("no finite rating (won every game)", fa.show(ratings["a"], errors["a"]))


class Log(unittest.TestCase):
    def test_reads_the_log_lines_and_prints_every_step(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "anchors.log")
            with open(path, "w") as f:
                f.write("# a comment\n")
                f.write("2027-01-03T02:15Z first=stockfish:1950 second=hoichess tc=0:10+0.1 W/D/L=31/3/6 faults=0\n")
                f.write("2027-01-03T02:18Z first=stockfish:1950 second=phalanx tc=0:10+0.1 W/D/L=7/3/30 faults=0\n")
                f.write("2027-01-03T02:19Z first=stockfish:1850 second=hoichess tc=0:10+0.1 W/D/L=0/0/0 faults=1\n")
            self.assertEqual(len(fa.read(path)), 2, "a match without games is left out")
            out = subprocess.run([sys.executable, SCRIPT, path], capture_output=True, text=True, check=True).stdout
            self.assertRegex(out, r"stockfish:1950 +2\d\d\d \+- +\d+")
            self.assertIn("against hoichess alone", out)
            self.assertIn("against phalanx alone", out)
            self.assertNotIn("stockfish:1850", out)
            bad = subprocess.run([sys.executable, SCRIPT, os.path.join(d, "none")], capture_output=True, text=True)
            self.assertNotEqual(bad.returncode, 0)


if __name__ == "__main__":
    unittest.main()
