"""The 32-byte training records of `morvakin datagen --data=FILE` (doc/nnue-format.md).

Files are memory-mapped, never parsed as text: a file of tens of millions of records costs no
memory until its pages are touched, and boards are unpacked a batch at a time with array
operations over the occupancy bits and the piece nibbles.
"""

import glob
import os

import numpy as np

RECORD = np.dtype([
    ("occupancy", "<u8"),
    ("pieces", "u1", (16,)),
    ("score", "<i2"),
    ("result", "i1"),
    ("sideToMove", "u1"),
    ("epSquare", "u1"),
    ("castling", "u1"),
    ("halfmoveClock", "u1"),
    ("fullmoveNumber", "u1"),
])
assert RECORD.itemsize == 32

NO_SQUARE = 64
PIECE_LETTERS = "PNBRQKpnbrqk"  # by piece code: colour * 6 + type
CASTLING_LETTERS = "KQkq"  # by castling bit


def data_files(inputs):
    """The record files named by INPUTS: files as given, folders by their *.bin files in name order
    (a chunk still being written, *.bin.part, is left out)."""
    files = []
    for item in inputs:
        if os.path.isdir(item):
            files.extend(sorted(glob.glob(os.path.join(item, "*.bin"))))
        else:
            files.append(item)
    return files


class Records:
    """The records of several files as one sequence, each file memory-mapped. A trailing partial
    record (a file cut short while it was written) is not read."""

    def __init__(self, files):
        self.files = list(files)
        self.parts = []
        for path in self.files:
            count = os.path.getsize(path) // RECORD.itemsize
            if count:
                self.parts.append(np.memmap(path, dtype=RECORD, mode="r", shape=(count,)))
        sizes = [len(p) for p in self.parts]
        self.starts = np.concatenate([[0], np.cumsum(sizes, dtype=np.int64)])

    def __len__(self):
        return int(self.starts[-1])

    def chunks(self, size=1 << 18):
        """(first index, records) over the whole sequence, SIZE records at a time at most."""
        for part, start in zip(self.parts, self.starts):
            for i in range(0, len(part), size):
                yield int(start) + i, np.asarray(part[i:i + size])

    def take(self, indices):
        """The records at INDICES (any order) as an in-memory array."""
        indices = np.asarray(indices, dtype=np.int64)
        out = np.empty(len(indices), dtype=RECORD)
        which = np.searchsorted(self.starts, indices, side="right") - 1
        for f in np.unique(which):
            mask = which == f
            out[mask] = self.parts[f][indices[mask] - self.starts[f]]
        return out


def unpack_boards(recs):
    """Boards [B, 64] of piece codes (-1 for an empty square) and a mask of the records that are
    sound: at most 32 pieces, codes 0 to 11, one king of each colour, side to move 0 or 1."""
    occupancy = np.ascontiguousarray(recs["occupancy"]).view(np.uint8).reshape(-1, 8)
    occupied = np.unpackbits(occupancy, axis=1, bitorder="little").astype(bool)  # [B, 64], bit s
    packed = recs["pieces"]
    nibbles = np.empty((len(recs), 32), dtype=np.int8)
    nibbles[:, 0::2] = packed & 15  # the first piece in the low half of a byte
    nibbles[:, 1::2] = packed >> 4
    rank = np.cumsum(occupied, axis=1, dtype=np.int8)  # 1 + which piece of the list a square holds
    count = rank[:, -1]
    rank = np.clip(rank - 1, 0, 31).astype(np.intp)
    boards = np.where(occupied, np.take_along_axis(nibbles, rank, axis=1), np.int8(-1))
    sound = (count <= 32) & (recs["sideToMove"] <= 1)
    sound &= ~np.any(boards > 11, axis=1)
    sound &= np.sum(boards == 5, axis=1) == 1
    sound &= np.sum(boards == 11, axis=1) == 1
    return boards, sound


def pack_board(board):
    """The occupancy and the 16 piece bytes of one board (64 piece codes, -1 empty)."""
    occupancy = 0
    codes = []
    for square, piece in enumerate(board):
        if piece >= 0:
            occupancy |= 1 << square
            codes.append(int(piece))
    if len(codes) > 32:
        raise ValueError("more than 32 pieces")
    pieces = bytearray(16)
    for i, code in enumerate(codes):
        pieces[i // 2] |= code << (4 * (i % 2))
    return occupancy, bytes(pieces)


def square_name(square):
    return "abcdefgh"[square % 8] + str(square // 8 + 1)


def record_from_fen(fen, score=0, result=0):
    """One record of FEN, with SCORE and RESULT from the side to move's point of view."""
    fields = fen.split()
    placement, side = fields[0], fields[1]
    castling = fields[2] if len(fields) > 2 else "-"
    ep = fields[3] if len(fields) > 3 else "-"
    halfmove = int(fields[4]) if len(fields) > 4 else 0
    fullmove = int(fields[5]) if len(fields) > 5 else 1
    board = [-1] * 64
    ranks = placement.split("/")
    if len(ranks) != 8:
        raise ValueError("bad placement: " + placement)
    for r, text in enumerate(ranks):
        file = 0
        for ch in text:
            if ch.isdigit():
                file += int(ch)
            else:
                board[(7 - r) * 8 + file] = PIECE_LETTERS.index(ch)
                file += 1
        if file != 8:
            raise ValueError("bad rank: " + text)
    rec = np.zeros(1, dtype=RECORD)
    occupancy, pieces = pack_board(board)
    rec["occupancy"] = occupancy
    rec["pieces"] = np.frombuffer(pieces, dtype=np.uint8)
    rec["score"] = score
    rec["result"] = result
    rec["sideToMove"] = 0 if side == "w" else 1
    rec["epSquare"] = NO_SQUARE if ep == "-" else "abcdefgh".index(ep[0]) + 8 * (int(ep[1]) - 1)
    rec["castling"] = sum(1 << CASTLING_LETTERS.index(c) for c in castling if c != "-")
    rec["halfmoveClock"] = min(halfmove, 255)
    rec["fullmoveNumber"] = min(fullmove, 255)
    return rec[0]


def fen_of(rec, board=None):
    """The FEN of one record (its board from unpack_boards when given)."""
    if board is None:
        board = unpack_boards(np.asarray([rec], dtype=RECORD))[0][0]
    ranks = []
    for r in range(7, -1, -1):
        text, empty = "", 0
        for f in range(8):
            piece = int(board[r * 8 + f])
            if piece < 0:
                empty += 1
                continue
            if empty:
                text += str(empty)
                empty = 0
            text += PIECE_LETTERS[piece]
        ranks.append(text + (str(empty) if empty else ""))
    castling = "".join(c for i, c in enumerate(CASTLING_LETTERS) if rec["castling"] >> i & 1)
    ep = int(rec["epSquare"])
    return "%s %s %s %s %d %d" % ("/".join(ranks), "wb"[int(rec["sideToMove"])], castling or "-",
                                  square_name(ep) if ep < 64 else "-", int(rec["halfmoveClock"]),
                                  max(1, int(rec["fullmoveNumber"])))
