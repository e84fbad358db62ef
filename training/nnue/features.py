"""The net's 768 inputs: which features of each perspective a board turns on.

A piece of colour c and type t on square s is feature 384 * (c != p) + 64 * t + (s, or s ^ 56 for
Black) of perspective p, so that each side sees the board from its own first rank with its own
pieces first. The lists come flat with an offset per position (the form of torch's EmbeddingBag),
the side to move's perspective and the other side's apart.
"""

import numpy as np

INPUTS = 768


class Features:
    """Feature lists of a batch: the active features of position i are us[offsets[i]:offsets[i+1]]
    for the side to move and them[...] for the other side (the same count for both). The same
    pairs ordered by feature, [2, count] of (feature, position), are us_by_feature and
    them_by_feature: the first layer's gradient is summed that way."""

    def __init__(self, us, them, offsets, rows):
        self.us, self.them, self.offsets = us, them, offsets
        self.us_by_feature = by_feature(us, rows)
        self.them_by_feature = by_feature(them, rows)

    def __len__(self):
        return len(self.offsets) - 1

    def part(self, first, end):
        """The features of positions first to end - 1."""
        lo, hi = self.offsets[first], self.offsets[end]
        offsets = self.offsets[first:end + 1] - lo
        rows = np.repeat(np.arange(end - first), np.diff(offsets))
        return Features(self.us[lo:hi], self.them[lo:hi], offsets, rows)

    def parts(self, size):
        """The features SIZE positions at a time."""
        return [self.part(i, min(i + size, len(self))) for i in range(0, len(self), size)]


def by_feature(indices, rows):
    order = np.argsort(indices.astype(np.int16), kind="stable")  # a radix sort on 16 bits
    return np.stack([indices[order], rows[order]])


def of_boards(boards, side_to_move):
    """Features of boards [B, 64] (piece codes, -1 empty) with the side to move of each."""
    rows, squares = np.nonzero(boards >= 0)  # row-major: each position's features contiguous
    pieces = boards[rows, squares].astype(np.int64)
    colour, kind = pieces // 6, pieces % 6
    white = 384 * (colour != 0) + 64 * kind + squares
    black = 384 * (colour != 1) + 64 * kind + (squares ^ 56)
    black_to_move = np.asarray(side_to_move)[rows] == 1
    us = np.where(black_to_move, black, white)
    them = np.where(black_to_move, white, black)
    counts = np.bincount(rows, minlength=len(boards))
    offsets = np.concatenate([[0], np.cumsum(counts)]).astype(np.int64)
    return Features(us, them, offsets, rows)
