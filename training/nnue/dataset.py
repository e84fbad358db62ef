"""The positions a training run sees: records without duplicates, split into a training part and
a held-out part by a hash of the position, so that the split is the same on every run and a
position (with all its duplicates) is on one side of it only.
"""

import numpy as np

import features
import records

M1 = np.uint64(0x9E3779B97F4A7C15)
M2 = np.uint64(0xBF58476D1CE4E5B9)
M3 = np.uint64(0x94D049BB133111EB)


def position_hash(recs):
    """A 64-bit hash of the board and the side to move (the clocks, castling rights, en passant
    square, score and result left out: records that differ only there are duplicates)."""
    pieces = np.ascontiguousarray(recs["pieces"]).view("<u8").reshape(-1, 2)
    with np.errstate(over="ignore"):
        h = recs["occupancy"].astype(np.uint64) * M1
        h = (h ^ (h >> np.uint64(29)) ^ pieces[:, 0]) * M2
        h = (h ^ (h >> np.uint64(31)) ^ pieces[:, 1]) * M3
        h = (h ^ (h >> np.uint64(30)) ^ recs["sideToMove"].astype(np.uint64)) * M1
        h ^= h >> np.uint64(32)
    return h


class Split:
    """Indices into a Records sequence: the first record of every distinct sound position, in file
    order, as `train` and `heldout`; `total` records read, `duplicates` and `unsound` left out."""

    def __init__(self, train, heldout, total, duplicates, unsound):
        self.train, self.heldout = train, heldout
        self.total, self.duplicates, self.unsound = total, duplicates, unsound


def split(recs, heldout_permille=20):
    hashes, sound = [], []
    for _, chunk in recs.chunks():
        hashes.append(position_hash(chunk))
        sound.append(records.unpack_boards(chunk)[1])
    hashes = np.concatenate(hashes) if hashes else np.zeros(0, np.uint64)
    sound = np.concatenate(sound) if sound else np.zeros(0, bool)
    candidates = np.flatnonzero(sound)
    _, first = np.unique(hashes[candidates], return_index=True)
    kept = np.sort(candidates[first])
    held = (hashes[kept] >> np.uint64(40)) % np.uint64(1000) < np.uint64(heldout_permille)
    return Split(kept[~held], kept[held], len(recs), len(candidates) - len(kept),
                 len(recs) - len(candidates))


class Batch:
    """A batch ready for the model: its features, the scores and results (side to move's point
    of view) and the records themselves."""

    def __init__(self, recs):
        boards, _ = records.unpack_boards(recs)
        self.records = recs
        self.boards = boards
        self.features = features.of_boards(boards, recs["sideToMove"])
        self.score = recs["score"].astype(np.float32)
        self.result = recs["result"].astype(np.float32)

    def __len__(self):
        return len(self.records)


def batches(recs, indices, size, rng=None):
    """Batches of SIZE positions over INDICES, shuffled by RNG when given. Each batch's records
    are read in file order, which a memory-mapped file reads fastest."""
    order = rng.permutation(indices) if rng is not None else np.asarray(indices)
    for i in range(0, len(order), size):
        yield Batch(recs.take(np.sort(order[i:i + size])))
