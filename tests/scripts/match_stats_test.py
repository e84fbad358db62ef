#!/usr/bin/python3
"""The statistics of paired games (scripts/match_stats.py): the pentanomial counts, LLR and Elo
against figures worked out by hand, the LLR of independent games equal to the trinomial one and
that of correlated pairs not, the verdicts, xboard's game files read into scores and faults, and a
resumed run's files counted once.
Usage: match_stats_test.py"""

import math
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "match_stats.py")
sys.path.insert(0, os.path.dirname(SCRIPT))
import match_stats as ms  # noqa: E402


def trinomial_llr(w, d, l, elo0, elo1):
    """The game-by-game GSPRT, the model the pentanomial one replaces."""
    n = w + d + l
    s = (w + d / 2) / n
    var = (w * (1 - s) ** 2 + d * (0.5 - s) ** 2 + l * s ** 2) / n
    s0, s1 = ms.expected_score(elo0), ms.expected_score(elo1)
    return n * (s1 - s0) * (2 * s - s0 - s1) / (2 * var)


class Figures(unittest.TestCase):
    def test_llr_and_elo_of_known_counts(self):
        # 20 pairs, LL 2 LD 3 LW+DD 10 DW 4 WW 1: mean 9.75 / 20 = 0.4875 of a pair, variance
        # 1.184375 / 20; s1 = 1 / (1 + 10^(-10/400)) = 0.5143868.
        # LLR = 20 (s1 - 0.5) (0.975 - 0.5 - s1) / (2 0.05921875) = -0.09569;
        # Elo = -400 log10(1 / 0.4875 - 1) = -8.69; the 95 % interval runs from the Elo of
        # 0.4875 - 1.96 sqrt(0.05921875 / 20) to that of the mean plus as much: -84.4 to +66.2.
        counts = [2, 3, 10, 4, 1]
        self.assertAlmostEqual(ms.llr(counts, 0, 10), -0.09569, places=5)
        elo, low, high = ms.elo_estimate(counts)
        self.assertAlmostEqual(elo, -8.688, places=3)
        self.assertAlmostEqual((high - low) / 2, 75.31, places=2)
        self.assertEqual(ms.elo_text(counts), "Elo -8.7 +- 75.3")
        lower, upper = ms.bounds(0.05, 0.05)
        self.assertAlmostEqual(lower, -2.944, places=3)
        self.assertAlmostEqual(upper, 2.944, places=3)
        self.assertAlmostEqual(ms.bounds(0.05, 0.1)[0], math.log(0.1 / 0.95))

    def test_independent_games_give_the_trinomial_llr_and_correlated_pairs_do_not(self):
        # Pairs of two independent games at W 0.4 D 0.4 L 0.2: LL 4, LD 16, LW+DD 16+16, DW 32,
        # WW 16 of 100 pairs, which are the 200 games +80 =80 -40.
        pairs = [4, 16, 32, 32, 16]
        for elo0, elo1 in ((0, 10), (-5, 5), (50, 80)):
            self.assertAlmostEqual(ms.llr(pairs, elo0, elo1), trinomial_llr(80, 80, 40, elo0, elo1), places=9)
        # The same games when the opening decides, each loss beside a win and each draw beside a
        # draw (LW 40, DD 40, WW 20): the pairs spread less (variance 0.04 against 0.07), so the
        # evidence weighs more than the games alone say.
        correlated = [0, 0, 80, 0, 20]
        self.assertAlmostEqual(ms.llr(correlated, 0, 10), 1.75 * trinomial_llr(80, 80, 40, 0, 10), places=9)
        self.assertEqual(ms.elo_estimate(correlated)[0], ms.elo_estimate(pairs)[0])
        _, low, high = ms.elo_estimate(correlated)
        _, wide_low, wide_high = ms.elo_estimate(pairs)
        self.assertLess(high - low, wide_high - wide_low)

    def test_no_spread_gives_no_llr_and_a_score_at_an_end_no_finite_elo(self):
        self.assertEqual(ms.llr([0, 0, 0, 0, 0], 0, 10), 0)
        self.assertEqual(ms.llr([0, 0, 7, 0, 0], 0, 10), 0)
        self.assertEqual(ms.llr([0, 0, 0, 0, 30], 0, 10), 0, "thirty won pairs and no spread yet")
        self.assertEqual(ms.elo_text([0, 0, 0, 0, 3]), "Elo +inf (every pair alike: no error yet)")
        self.assertEqual(ms.elo_text([0, 2, 0, 0, 0]), "Elo -190.8 (every pair alike: no error yet)")
        self.assertEqual(ms.elo_text([0, 0, 0, 0, 0]), "Elo +0.0 (95 %: -inf to +inf)")
        elo, low, high = ms.elo_estimate([3, 1, 0, 0, 0])  # 0.5 of 8 games: the interval reaches 0
        self.assertAlmostEqual(elo, -400 * math.log10(1 / 0.0625 - 1))
        self.assertEqual(low, -math.inf)
        self.assertTrue(math.isfinite(high))
        self.assertTrue(ms.elo_text([3, 1, 0, 0, 0]).startswith("Elo -470.4 (95 %: -inf to "))


def line(points, pair, white, black, result, reason):
    return f"{points} pair {pair}: {white} - {black} {result} {{{reason}}}"


class Verdicts(unittest.TestCase):
    def test_pairs_make_the_counts_and_only_whole_pairs_count(self):
        lines = [
            line(0, 0, "NEW", "BASE", "0-1", "Black mates"), line(0, 0, "BASE", "NEW", "1-0", "White mates"),   # LL
            line(0.5, 1, "NEW", "BASE", "1/2-1/2", "Draw"), line(0, 1, "BASE", "NEW", "1-0", "White mates"),    # LD
            line(1, 2, "NEW", "BASE", "1-0", "White mates"), line(0, 2, "BASE", "NEW", "1-0", "White mates"),   # LW
            line(0.5, 3, "NEW", "BASE", "1/2-1/2", "Draw"), line(0.5, 3, "BASE", "NEW", "1/2-1/2", "Draw"),     # DD
            line(1, 4, "NEW", "BASE", "1-0", "White mates"), line(0.5, 4, "BASE", "NEW", "1/2-1/2", "Draw"),    # DW
            line(1, 5, "NEW", "BASE", "1-0", "White mates"), line(1, 5, "BASE", "NEW", "0-1", "Black mates"),   # WW
            line(1, 6, "NEW", "BASE", "1-0", "White mates"), line("x", 6, "BASE", "NEW", "unfinished", ""),     # not a pair
            line(1, 7, "NEW", "BASE", "1-0", "White mates"),                                                  # half a pair
        ]
        counts, wdl, text, faults = ms.summary(lines, "NEW")
        self.assertEqual(counts, [1, 1, 2, 1, 1])
        self.assertEqual(wdl, (6, 4, 4), "every ended game counts in W/D/L")
        self.assertTrue(text.startswith("pairs 6  pentanomial 1/1/2/1/1  W/D/L 6/4/4"))
        self.assertIn("unfinished 1", faults)

    def test_the_verdict_follows_the_bounds(self):
        def state(counts, elo0=0, elo1=10):
            lines = []
            for score, n in zip((0, 0.5, 1, 1.5, 2), counts):
                for _ in range(n):
                    pair = len(lines) // 2
                    first = 1 if score >= 1 else 0.5 if score == 0.5 else 0
                    second = score - first
                    lines += [line(first, pair, "NEW", "BASE", {1: "1-0", 0.5: "1/2-1/2", 0: "0-1"}[first], ""),
                              line(second, pair, "BASE", "NEW", {1: "0-1", 0.5: "1/2-1/2", 0: "1-0"}[second], "")]
            text, verdict = ms.sprt_report(lines, "NEW", elo0, elo1, 0.05, 0.05)
            self.assertIn(f"pentanomial {'/'.join(map(str, counts))}", text)
            return verdict, text

        self.assertEqual(state([10, 20, 60, 20, 10])[0], "running")  # LLR -0.20
        verdict, text = state([20, 40, 120, 80, 60])  # 320 pairs at 59.4 %: LLR 5.17
        self.assertEqual(verdict, "H1")
        self.assertTrue(text.endswith("H1 accepted"))
        self.assertIn("LLR 5.17 [-2.94, 2.94]  Elo +65.9 +- 21.9", text)
        self.assertEqual(state([60, 80, 120, 40, 20])[0], "H0")
        self.assertEqual(state([10, 20, 60, 40, 30], -10, 0)[0], "H1", "the same games against other bounds")
        self.assertEqual(state([20, 40, 120, 40, 20], 50, 60)[0], "H0", "even and far short of +50")


PGN = """[Event "x"]
[White "NEW"]
[Black "BASE"]
[Result "1-0"]

1. e4 {+0.20/10 0.1} e5 {-0.10/9} 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7#
{Xboard adjudication: Checkmate} 1-0

[Event "x"]
[White "BASE"]
[Black "NEW"]
[Result "1-0"]

1. e4 e5 {White wins on time} 1-0

[Event "x"]
[White "NEW"]
[Black "BASE"]
[Result "1-0"]

1. d4 d5 2. c4 {Xboard: Forfeit due to illegal move: e8g8 (e8g8) res=2} 1-0

[Event "x"]
[White "BASE"]
[Black "NEW"]
[Result "1/2-1/2"]

1. d4 d5 {BASE program exits in draw position (white)} 1/2-1/2

[Event "x"]
[White "NEW"]
[Black "BASE"]
[Result "0-1"]

1. c4 {Error: first chess program (NEW) exited unexpectedly} 0-1

[Event "x"]
[White "NEW"]
[Black "BASE"]
[Result "1-0"]

1. e4 e5 2. d4 {+0.23/4}
{Error writing to second chess program} 1-0

[Event "x"]
[White "BASE"]
[Black "NEW"]
[Result "*"]

1. c4 e5 2. Nc3 {+0.1/8} *

[Event "x"]
[White "NEW"]
[Black "BASE"]
[Result "1-0"]

1. e4 e5 2. Nf3 {+0.1/8 0.1}
"""


class GameFiles(unittest.TestCase):
    def test_scores_reasons_and_faults_come_from_xboards_game_file(self):
        games = ms.read_pgn(PGN)
        lines = [ms.game_line(g, "NEW", 3) for g in games]
        self.assertEqual(lines, [
            "1 pair 3: NEW - BASE 1-0 {Xboard adjudication: Checkmate}",
            "0 pair 3: BASE - NEW 1-0 {White wins on time}",
            "1 pair 3: NEW - BASE 1-0 {Xboard: Forfeit due to illegal move: e8g8 (e8g8) res=2}",
            "0.5 pair 3: BASE - NEW 1/2-1/2 {BASE program exits in draw position (white)}",
            "0 pair 3: NEW - BASE 0-1 {Error: first chess program (NEW) exited unexpectedly}",
            "1 pair 3: NEW - BASE 1-0 {Error writing to second chess program}",
            "x pair 3: BASE - NEW unfinished {}",
            "x pair 3: NEW - BASE unfinished {}",  # the file ends before the game's result
        ])
        self.assertEqual([g.fault() for g in games],
                         [None, "time", "illegal", "crash", "crash", "crash", "unfinished", "unfinished"])
        self.assertEqual([g.at_fault() for g in games[:6]], ["BASE", "NEW", "BASE", "BASE", "NEW", "BASE"])
        self.assertEqual(ms.fault_summary(games, "NEW"),
                         "faults 7 (NEW: time 1 illegal 0 crash 1; BASE: time 0 illegal 1 crash 2; unfinished 2)")
        # The lines read back are the same games.
        again = [ms.parse_line(x)[1] for x in lines]
        self.assertEqual(ms.fault_summary(again, "NEW"), ms.fault_summary(games, "NEW"))
        self.assertEqual([g.points("NEW") for g in again], [1, 0, 1, 0.5, 0, 1, None, None])

    def test_a_resumed_run_counts_each_pair_once_and_keeps_the_faults_of_replayed_ones(self):
        with tempfile.TemporaryDirectory() as d:
            def write(name, text):
                with open(os.path.join(d, name), "w") as f:
                    f.write(text)

            write("pair-0.pgn", "[Event".join(PGN.split("[Event")[:3]))  # a win, then a loss on time
            out = subprocess.run([SCRIPT, "lines", "--player", "NEW", "--pair", "0", os.path.join(d, "pair-0.pgn")],
                                 check=True, capture_output=True, text=True).stdout
            write("pair-0.txt", out)
            # Pair 1 was played twice: its first attempt did not end and went to replayed.txt.
            write("replayed.txt", "1 pair 1: BASE - NEW 0-1 {Black wins on time}\nx pair 1: NEW - BASE unfinished {}\n")
            write("pair-1.txt", line(0.5, 1, "NEW", "BASE", "1/2-1/2", "Draw") + "\n"
                  + line(0.5, 1, "BASE", "NEW", "1/2-1/2", "Draw") + "\n")
            files = [os.path.join(d, f) for f in ("pair-0.txt", "pair-1.txt")]
            result = subprocess.run([SCRIPT, "sprt", "--player", "NEW", "--replayed", os.path.join(d, "replayed.txt")]
                                    + files, check=True, capture_output=True, text=True).stdout
            self.assertTrue(result.startswith("pairs 2  pentanomial 0/0/2/0/0  W/D/L 1/2/1  LLR 0.00"), result)
            self.assertIn("faults 3 (NEW: time 1 illegal 0 crash 0; BASE: time 1 illegal 0 crash 0; unfinished 1)", result)
            match = subprocess.run([SCRIPT, "match", "--player", "NEW"] + files,
                                   check=True, capture_output=True, text=True).stdout
            self.assertIn("score 50.0 %", match)
            self.assertIn("Elo +0.0 (every pair alike: no error yet)", match)

    def test_bad_input_is_refused_or_read_as_nothing(self):
        self.assertEqual(ms.read_pgn(""), [])
        self.assertEqual(ms.read_pgn("garbage\n{unbalanced\n"), [])
        empty = ms.read_pgn('[White "NEW"]\n[Result "*"]\n\n[White "BASE"]\n[Result "1-0"]\n\n1. e4 1-0\n')
        self.assertEqual([(g.white, g.result) for g in empty], [("NEW", "*"), ("BASE", "1-0")],
                         "a game saved without moves stays a game of its own")
        self.assertIsNone(ms.parse_line("pair 3: no score"))
        bad = subprocess.run([SCRIPT, "sprt", "--player", "NEW", "--alpha", "1.5"], capture_output=True, text=True)
        self.assertEqual(bad.returncode, 2)
        missing = subprocess.run([SCRIPT, "sprt", "--player", "NEW", "/nonexistent/pair-0.txt"],
                                 check=True, capture_output=True, text=True).stdout
        self.assertTrue(missing.startswith("pairs 0  pentanomial 0/0/0/0/0  W/D/L 0/0/0  LLR 0.00"))


if __name__ == "__main__":
    unittest.main()
