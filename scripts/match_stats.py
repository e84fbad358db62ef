#!/usr/bin/python3
"""The figures of matches played in pairs (one opening, both colours), for scripts/sprt.sh and
scripts/engine-match.sh.

    match_stats.py lines --player NAME --pair N GAMES.pgn
        one line a game: PLAYER's points (1, 0.5, 0, or x when unfinished), then
        "pair N: WHITE - BLACK RESULT {REASON}"
    match_stats.py sprt --player NAME [--elo0 E --elo1 E --alpha A --beta B] [--replayed FILE] PAIR.txt...
        the state of a sequential test over the files of such lines, from PLAYER's side: pentanomial
        counts, W/D/L, LLR with its bounds, Elo with its 95 % error, faults and the verdict; a pair
        counts once both its games have ended (the lines of pairs played again, REPLAYED, only
        add their faults)
    match_stats.py match --player NAME [--replayed FILE] PAIR.txt...
        the same for a match of a fixed length: score instead of the LLR

Two games from one opening are not independent: the opening favours one side and both programs
play it once with each colour. So the unit is the pair, scored 0, 0.5, 1, 1.5 or 2 (the pentanomial
counts LL, LD, LW+DD, DW, WW), and the mean and variance of the pair scores give both the Elo
estimate with its error and the log-likelihood ratio of the generalised SPRT on logistic Elo:
    LLR = N (s1 - s0) (2 mu - s0 - s1) / (2 var)
with N pairs, mu and var the mean and variance of the pair score scaled to [0, 1], and s0, s1 the
expected scores of elo0 and elo1 (0 while all pairs scored the same). Faults (losses on time, illegal moves, programs that exited or
were lost, unfinished games) are read from the reason xboard saves with each result.
"""
import argparse
import math
import re
import sys

Z95 = 1.959964

FAULTS = (
    ("time", re.compile(r"on time|flag fell|time forfeit|flags fell", re.I)),
    ("illegal", re.compile(r"illegal|invalid move|forfeit", re.I)),
    # A program that died: xboard says it exited, or that it could not write to it.
    ("crash", re.compile(r"exit|crash|error|disconnect|abort|stall|time ?out|killed|lost contact", re.I)),
)
FAULT_NAMES = ("time", "illegal", "crash", "unfinished")
DECISIVE = ("1-0", "0-1", "1/2-1/2")


class Game:
    def __init__(self, white, black, result, reason):
        self.white, self.black, self.result, self.reason = white, black, result, reason

    def points(self, player):
        """PLAYER's points, or None for a game without a result."""
        if self.result == "1/2-1/2":
            return 0.5
        if self.result not in DECISIVE:
            return None
        return 1.0 if (self.result == "1-0") == (self.white == player) else 0.0

    def fault(self):
        """The fault that ended the game (a name of FAULT_NAMES), or None."""
        if self.result not in DECISIVE:
            return "unfinished"
        for name, pattern in FAULTS:
            if pattern.search(self.reason):
                return name
        return None

    def at_fault(self):
        """Who made the fault: the loser of a decided game, else the player the reason names."""
        if self.result == "1-0":
            return self.black
        if self.result == "0-1":
            return self.white
        for name in (self.white, self.black):
            if name and name in self.reason:
                return name
        return ""


# The comment xboard writes after a move: the score in pawns, the depth, maybe the seconds.
MOVE_COMMENT = re.compile(r"^[-+]?\d+(\.\d+)?/\d+(\s+[\d.]+)?$")


def read_pgn(text):
    """The games of a PGN text, in order; a game's reason is the comment before its result (none
    when that comment is a move's: a game cut short may end on one)."""
    games = []
    tags = None
    moves = []

    def finish():
        if tags is None:
            return
        movetext = " ".join(moves)
        m = re.search(r"\{([^}]*)\}\s*(1-0|0-1|1/2-1/2|\*)\s*$", movetext)
        result = tags.get("Result", "*")
        if not re.search(r"(1-0|0-1|1/2-1/2)\s*$", movetext):
            result = "*"  # the game file was cut short: no termination marker
        reason = m.group(1).strip() if m else ""
        if MOVE_COMMENT.match(reason):
            reason = ""
        games.append(Game(tags.get("White", ""), tags.get("Black", ""), result, reason))

    for line in text.splitlines():
        tag = re.match(r'\s*\[(\w+)\s+"(.*)"\]\s*$', line)
        if tag:
            if moves or (tags is not None and tag.group(1) in tags):  # the next game
                finish()
                tags, moves = None, []
            if tags is None:
                tags = {}
            tags[tag.group(1)] = tag.group(2)
        elif tags is not None and line.strip():
            moves.append(line.strip())
    finish()
    return games


def game_line(game, player, pair):
    points = game.points(player)
    if points is None:
        return f"x pair {pair}: {game.white} - {game.black} unfinished {{{game.reason}}}"
    return f"{points:g} pair {pair}: {game.white} - {game.black} {game.result} {{{game.reason}}}"


LINE = re.compile(r"^(\S+) pair (\d+): (.*?) - (.*) (1-0|0-1|1/2-1/2|unfinished) \{(.*)\}\s*$")


def parse_line(line):
    """A line of game_line back as (pair, Game), or None."""
    m = LINE.match(line)
    if not m:
        return None
    _, pair, white, black, result, reason = m.groups()
    return int(pair), Game(white, black, result if result != "unfinished" else "*", reason)


def pentanomial(pair_points):
    """Counts of the pair scores 0, 0.5, 1, 1.5 and 2: LL, LD, LW+DD, DW, WW."""
    counts = [0] * 5
    for p in pair_points:
        counts[int(round(2 * p))] += 1
    return counts


def moments(counts):
    """Pairs, mean and variance of the pair score on [0, 1]."""
    n = sum(counts)
    if n == 0:
        return 0, 0.5, 0.0
    mu = sum(x * i / 4 for i, x in enumerate(counts)) / n
    var = sum(x * (i / 4 - mu) ** 2 for i, x in enumerate(counts)) / n
    return n, mu, var


def expected_score(elo):
    return 1 / (1 + 10 ** (-elo / 400))


def elo_of(score):
    if score <= 0:
        return -math.inf
    if score >= 1:
        return math.inf
    return -400 * math.log10(1 / score - 1)


def llr(counts, elo0, elo1):
    """0 while every pair scored the same: without a spread there is no error to weigh the mean by
    (and a pseudo-count small enough not to bias the mean would let one pair decide the test)."""
    n, mu, var = moments(counts)
    if var <= 0:
        return 0.0
    s0, s1 = expected_score(elo0), expected_score(elo1)
    return n * (s1 - s0) * (2 * mu - s0 - s1) / (2 * var)


def bounds(alpha, beta):
    return math.log(beta / (1 - alpha)), math.log((1 - beta) / alpha)


def elo_estimate(counts):
    """The Elo difference and its 95 % interval, from the pair scores."""
    n, mu, var = moments(counts)
    if n == 0:
        return 0.0, -math.inf, math.inf
    margin = Z95 * math.sqrt(var / n)
    return elo_of(mu), elo_of(mu - margin), elo_of(mu + margin)


def wdl(games, player):
    w = d = l = 0
    for g in games:
        p = g.points(player)
        w, d, l = w + (p == 1), d + (p == 0.5), l + (p == 0)
    return w, d, l


def fault_summary(games, player):
    """`faults N (A: time T illegal I crash C; B: ...; unfinished U)`, PLAYER first."""
    names = [player]
    for g in games:
        names += [n for n in (g.white, g.black) if n and n not in names]
    counts = {n: dict.fromkeys(FAULT_NAMES[:3], 0) for n in names}
    counts["?"] = dict.fromkeys(FAULT_NAMES[:3], 0)
    unfinished = 0
    for g in games:
        kind = g.fault()
        if kind == "unfinished":
            unfinished += 1
        elif kind:
            counts[g.at_fault() if g.at_fault() in counts else "?"][kind] += 1
    total = unfinished + sum(sum(c.values()) for c in counts.values())
    parts = [f"{n}: " + " ".join(f"{k} {v}" for k, v in c.items())
             for n, c in counts.items() if n != "?" or sum(c.values())]
    return f"faults {total} ({'; '.join(parts)}; unfinished {unfinished})"


def elo_text(counts):
    """`Elo E +- H` (half the 95 % interval); the interval's ends instead when it reaches past a
    score of 0 or 1, where the Elo difference has no finite value; no error while every pair
    scored the same, as there is no spread to measure it by."""
    e, low, high = elo_estimate(counts)

    def show(x):
        return f"{x + 0.0:+.1f}" if math.isfinite(x) else ("+inf" if x > 0 else "-inf")

    if sum(counts) > 0 and max(counts) == sum(counts):
        return f"Elo {show(e)} (every pair alike: no error yet)"
    if math.isfinite(low) and math.isfinite(high):
        return f"Elo {show(e)} +- {(high - low) / 2:.1f}"
    return f"Elo {show(e)} (95 %: {show(low)} to {show(high)})"


def summary(lines, player, replayed=()):
    """The pentanomial counts, W/D/L and faults of game lines; the faults also count the lines of
    pairs that were played again (REPLAYED)."""
    by_pair = {}
    for line in lines:
        parsed = parse_line(line)
        if parsed:
            by_pair.setdefault(parsed[0], []).append(parsed[1])
    games, pairs = [], []
    for pair in sorted(by_pair):
        games += by_pair[pair]
        points = [g.points(player) for g in by_pair[pair]]
        if len(points) == 2 and None not in points:
            pairs.append(sum(points))
    counts = pentanomial(pairs)
    w, d, l = wdl(games, player)
    again = [p[1] for p in map(parse_line, replayed) if p]
    text = f"pairs {len(pairs)}  pentanomial {'/'.join(map(str, counts))}  W/D/L {w}/{d}/{l}  "
    return counts, (w, d, l), text, fault_summary(games + again, player)


def sprt_report(lines, player, elo0, elo1, alpha, beta, replayed=()):
    """The test's line and its verdict: H1, H0 or running."""
    counts, _, text, faults = summary(lines, player, replayed)
    ratio = llr(counts, elo0, elo1)
    lower, upper = bounds(alpha, beta)
    verdict = "H1" if ratio >= upper else "H0" if ratio <= lower else "running"
    return (text + f"LLR {ratio:.2f} [{lower:.2f}, {upper:.2f}]  {elo_text(counts)}  {faults}  "
            + (verdict + " accepted" if verdict != "running" else verdict)), verdict


def match_report(lines, player, replayed=()):
    counts, (w, d, l), text, faults = summary(lines, player, replayed)
    score = 100 * (w + d / 2) / (w + d + l) if w + d + l else 0.0
    return text + f"score {score:.1f} %  {elo_text(counts)}  {faults}"


def read_text(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    lines = sub.add_parser("lines")
    lines.add_argument("--player", required=True)
    lines.add_argument("--pair", type=int, required=True)
    lines.add_argument("pgn")
    for name in ("sprt", "match"):
        report = sub.add_parser(name)
        report.add_argument("--player", required=True)
        report.add_argument("--replayed", default="")
        report.add_argument("pairs", nargs="*")
        if name == "sprt":
            for option, default in (("elo0", 0.0), ("elo1", 10.0), ("alpha", 0.05), ("beta", 0.05)):
                report.add_argument("--" + option, type=float, default=default)
    args = parser.parse_args(argv)

    if args.command == "lines":
        for g in read_pgn(read_text(args.pgn)):
            print(game_line(g, args.player, args.pair))
        return 0
    text = "".join(read_text(p) for p in args.pairs).splitlines()
    replayed = read_text(args.replayed).splitlines() if args.replayed else []
    if args.command == "sprt":
        if not (0 < args.alpha < 1 and 0 < args.beta < 1):
            parser.error("alpha and beta lie between 0 and 1")
        print(sprt_report(text, args.player, args.elo0, args.elo1, args.alpha, args.beta, replayed)[0])
    else:
        print(match_report(text, args.player, replayed))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
