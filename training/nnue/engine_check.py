"""The engine's own evaluation of positions under a net file, through its UCI `eval` command:

    setoption name EvalFile value FILE
    position fen ...
    eval
      Net: <name> (<hidden> hidden, <CReLU|SCReLU>)
      NNUE evaluation: <int> (White's point of view, centipawns)
      Hand-made evaluation: <int> (White's point of view, centipawns)
"""

import platform
import re
import subprocess

NET_LINE = re.compile(r"^Net: (.*) \((\d+) hidden, (CReLU|SCReLU)\)\s*$")
NNUE_LINE = re.compile(r"^NNUE evaluation: (-?\d+)\b")


class EngineEval:
    """What the engine printed: the net it named (name, hidden, activation) and one NNUE value per
    position (None where it printed none); `messages` holds its info strings."""

    def __init__(self):
        self.nets, self.values, self.messages = [], [], []


def simd_paths():
    """The net's code paths the engine can be forced to here (`--nnue-simd`): plain, SSE2 on an
    x86 processor, AVX2 where /proc/cpuinfo lists it."""
    if platform.machine().lower() not in ("x86_64", "amd64", "i386", "i686"):
        return ["plain"]
    try:
        with open("/proc/cpuinfo") as f:
            flags = f.read().split()
    except OSError:
        flags = []
    return ["plain", "sse2"] + (["avx2"] if "avx2" in flags else [])


def command_of(program):
    """PROGRAM as a command: a path, or a list of the path and its arguments."""
    return list(program) if isinstance(program, (list, tuple)) else [program]


def run(program, net_path, fens, timeout=600):
    lines = ["uci", "setoption name EvalFile value " + net_path, "isready"]
    for fen in fens:
        lines += ["position fen " + fen, "eval"]
    lines += ["isready", "quit"]
    done = subprocess.run(command_of(program), input="\n".join(lines) + "\n", capture_output=True,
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
    done = subprocess.run(command_of(program), input="uci\nposition startpos\neval\nquit\n",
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
