"""The two checks of an exported net on held-out positions: how far the quantised net's integers
are from the float model, and whether the engine computes exactly those integers."""

import numpy as np

import engine_check
import records
import reference


class Gap:
    def __init__(self, float_cp, integer_cp):
        diff = np.abs(np.asarray(float_cp, np.float64) - integer_cp)
        self.positions = len(diff)
        self.mean = float(diff.mean()) if len(diff) else 0.0
        self.max = float(diff.max()) if len(diff) else 0.0

    def __str__(self):
        return ("float model against the quantised net on %d held-out positions: mean %.2f cp, "
                "max %.2f cp" % (self.positions, self.mean, self.max))


def quantisation_gap(model, net, batch):
    return Gap(model.centipawns(batch.features),
               reference.evaluate(net, batch.features, strict=True))


def engine_agreement(program, net, net_path, batch, count=200):
    """Mismatches (lines of text) between the engine's `eval` and the reference on the first
    COUNT positions of BATCH; an empty list when all agree."""
    count = min(count, len(batch))
    fens = [records.fen_of(batch.records[i], batch.boards[i]) for i in range(count)]
    values = reference.evaluate(net, batch.features)[:count]
    expected = reference.white_view(values, batch.records["sideToMove"][:count])
    return engine_check.compare(program, net, net_path, fens, expected)
