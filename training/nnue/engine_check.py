"""The engine's own evaluation of positions under a net file, through its UCI `eval` command:

    setoption name EvalFile value FILE
    position fen ...
    eval
      Net: <name> (<hidden> hidden, <CReLU|SCReLU>)
      NNUE evaluation: <int> (White's point of view, centipawns)
      Hand-made evaluation: <int> (White's point of view, centipawns)
"""

import re
import subprocess

NET_LINE = re.compile(r"^Net: (.*) \((\d+) hidden, (CReLU|SCReLU)\)\s*$")
NNUE_LINE = re.compile(r"^NNUE evaluation: (-?\d+)\b")


class EngineEval:
    """What the engine printed: the net it named (name, hidden, activation) and one NNUE value per
    position (None where it printed none); `messages` holds its info strings."""

    def __init__(self):
        self.nets, self.values, self.messages = [], [], []


def run(program, net_path, fens, timeout=600):
    lines = ["uci", "setoption name EvalFile value " + net_path, "isready"]
    for fen in fens:
        lines += ["position fen " + fen, "eval"]
    lines += ["isready", "quit"]
    done = subprocess.run([program], input="\n".join(lines) + "\n", capture_output=True,
                          text=True, timeout=timeout)
    out = EngineEval()
    for line in done.stdout.splitlines():
        net = NET_LINE.match(line)
        value = NNUE_LINE.match(line)
        if net:
            out.nets.append((net.group(1), int(net.group(2)), net.group(3)))
        elif value:
            out.values.append(int(value.group(1)))
        elif line.startswith("info string"):
            out.messages.append(line)
    return out


def supports_eval(program):
    """Whether PROGRAM has the `eval` command that prints the net's output."""
    done = subprocess.run([program], input="uci\nposition startpos\neval\nquit\n",
                          capture_output=True, text=True, timeout=60)
    return any(NNUE_LINE.match(line) for line in done.stdout.splitlines())


def compare(program, net, net_path, fens, expected):
    """Mismatches between the engine and EXPECTED (White's point of view, one per FEN), as lines
    of text; an empty list when every value agrees bit for bit."""
    got = run(program, net_path, fens)
    problems = []
    label = {"crelu": "CReLU", "screlu": "SCReLU"}[net.activation]
    if not got.nets or any(n != (net.name, net.hidden, label) for n in got.nets):
        problems.append("the engine named %s, not %r (%d hidden, %s); it said: %s"
                        % (got.nets or "no net", net.name, net.hidden, label,
                           " / ".join(got.messages) or "nothing"))
    if len(got.values) != len(fens):
        problems.append("%d NNUE values for %d positions" % (len(got.values), len(fens)))
    for fen, want, have in zip(fens, expected, got.values):
        if int(want) != have:
            problems.append("%s: engine %d, reference %d" % (fen, have, int(want)))
    if problems:
        problems += got.messages  # a position the engine refused says so there
    return problems
