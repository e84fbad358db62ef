"""The engine's integers for a quantised net, computed apart from the engine: accumulators summed
in i64 and wrapped to i16 as the engine's do (or, strict, refused where they leave it), the output
sums in i64, every division truncated toward zero (C++'s `/`, not numpy's floor division)."""

import numpy as np

# The engine's `eval` command clamps the net's output to this many centipawns.
EVAL_CLAMP = 20000


def divide(a, b):
    """a / b truncated toward zero, for i64 arrays a and b > 0."""
    return np.sign(a) * (np.abs(a) // b)


def accumulators(net, offsets, indices, strict):
    """Per position, the bias plus the feature weights of its features, as i16."""
    weights = net.feature_weights.astype(np.int64)
    sums = np.cumsum(weights[indices], axis=0)
    sums = np.concatenate([np.zeros((1, net.hidden), np.int64), sums])
    acc = sums[offsets[1:]] - sums[offsets[:-1]] + net.feature_bias.astype(np.int64)
    if strict and acc.size and (acc.min() < -32768 or acc.max() > 32767):
        raise OverflowError("an accumulator leaves the i16 range")
    return (acc + 32768) % 65536 - 32768


def evaluate(net, feats, strict=False, chunk=1024):
    """The net's output for each position of FEATS: centipawns, side to move's point of view.
    STRICT: OverflowError when an accumulator leaves the i16 range (a trained net's never do)."""
    parts = [evaluate_part(net, part, strict) for part in feats.parts(chunk)]
    return np.concatenate(parts) if parts else np.zeros(0, np.int64)


def evaluate_part(net, feats, strict):
    u = np.clip(accumulators(net, feats.offsets, feats.us, strict), 0, net.qa)
    v = np.clip(accumulators(net, feats.offsets, feats.them, strict), 0, net.qa)
    w = net.output_weights.astype(np.int64)
    n = net.hidden
    if net.activation == "screlu":
        total = divide((u * u) @ w[:n] + (v * v) @ w[n:], net.qa)
    else:
        total = u @ w[:n] + v @ w[n:]
    return divide((total + net.output_bias) * net.scale, net.qa * net.qb)


def white_view(values, side_to_move):
    """Side-to-move scores turned to White's point of view and clamped as `eval` prints them."""
    values = np.where(np.asarray(side_to_move) == 1, -values, values)
    return np.clip(values, -EVAL_CLAMP, EVAL_CLAMP)
