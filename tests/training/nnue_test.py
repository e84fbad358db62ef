#!/usr/bin/python3
"""The net's trainer: records read as the format says, duplicates and the held-out part, the
integer reference's arithmetic, the net file, the clipping, a tiny training run (resumed too) and
its export against the engine's own `eval`, bit for bit.
Usage: nnue_test.py PROGRAM"""

import contextlib
import io
import os
import shutil
import struct
import sys
import tempfile
import textwrap
import unittest

import numpy as np

os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")  # as the trainer does
import torch  # noqa: E402

TRAINER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "training", "nnue")
sys.path.insert(0, TRAINER)
import checks  # noqa: E402
import recipe  # noqa: E402
import dataset  # noqa: E402
import engine_check  # noqa: E402
import export  # noqa: E402
import model as nets  # noqa: E402
import netfile  # noqa: E402
import records  # noqa: E402
import reference  # noqa: E402
import train  # noqa: E402

PROGRAM = None
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
# Legal positions of every kind a record holds: both sides to move, en passant, partial castling
# rights, promoted pieces, 32 and 3 pieces, clocks above the cap.
FENS = [
    START,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b Kq d3 0 3",
    "8/2k5/8/8/8/8/5K2/7Q b - - 37 90",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
    "1Q2k3/8/8/8/8/8/7q/QQ2K3 b - - 12 200",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 3 9",
    "8/8/8/3k4/8/8/2K5/8 w - - 0 70",
]


def mirrored(fen):
    """FEN with the board flipped top to bottom and the colours swapped (the same position for
    the other side: a net must give it the same side-to-move score)."""
    placement, side, castling, ep = fen.split()[:4]
    ranks = [r.swapcase() for r in reversed(placement.split("/"))]
    castling = "".join(sorted(castling.swapcase(), key="KQkq".find)) if castling != "-" else "-"
    ep = ep if ep == "-" else ep[0] + ("6" if ep[1] == "3" else "3")
    return "%s %s %s %s 0 1" % ("/".join(ranks), "b" if side == "w" else "w", castling, ep)


def batch_of(fens):
    return dataset.Batch(np.array([records.record_from_fen(f) for f in fens], dtype=records.RECORD))


def random_net(hidden, activation, rng, qb=netfile.QB):
    """A net of random weights within the clipping limits."""
    limit = int(32767 // 33)
    return netfile.Net("random", activation,
                       rng.integers(-limit // 8, limit // 8, (768, hidden)).astype(np.int16),
                       rng.integers(0, 300, hidden).astype(np.int16),
                       rng.integers(-127, 128, 2 * hidden).astype(np.int16),
                       int(rng.integers(-20000, 20000)), qb=qb)


def attacked(board, square, by):
    """Whether colour BY attacks SQUARE on BOARD (64 piece codes, -1 empty)."""
    rank, file = divmod(square, 8)

    def piece_at(r, f):
        return board[r * 8 + f] if 0 <= r < 8 and 0 <= f < 8 else None

    pawn_rank = rank - 1 if by == 0 else rank + 1
    if any(piece_at(pawn_rank, file + df) == 6 * by for df in (-1, 1)):
        return True
    steps = {1: [(1, 2), (2, 1), (-1, 2), (-2, 1), (1, -2), (2, -1), (-1, -2), (-2, -1)],
             5: [(dr, df) for dr in (-1, 0, 1) for df in (-1, 0, 1) if dr or df]}
    for kind, deltas in steps.items():
        if any(piece_at(rank + dr, file + df) == 6 * by + kind for dr, df in deltas):
            return True
    for kinds, deltas in (((2, 4), [(1, 1), (1, -1), (-1, 1), (-1, -1)]),
                          ((3, 4), [(1, 0), (-1, 0), (0, 1), (0, -1)])):
        for dr, df in deltas:
            r, f = rank + dr, file + df
            while (piece := piece_at(r, f)) == -1:
                r, f = r + dr, f + df
            if piece is not None and piece in [6 * by + k for k in kinds]:
                return True
    return False


def synthetic_records(count, rng):
    """Random legal boards (a king each and up to 14 more pieces a side, no pawns on the end
    ranks, the side not to move not in check) scored by material from the side to move's point
    of view, the result its sign."""
    values = np.array([100, 300, 300, 500, 900, 0])
    out = np.zeros(count, dtype=records.RECORD)
    i = 0
    while i < count:
        board = [-1] * 64
        squares = rng.permutation(64)
        board[squares[0]], board[squares[1]] = 5, 11
        material = 0
        for square in squares[2:2 + rng.integers(0, 29)]:
            piece = int(rng.integers(0, 12))
            if piece % 6 == 5 or (piece % 6 == 0 and square // 8 in (0, 7)):
                continue
            board[square] = piece
            material += values[piece % 6] * (1 if piece < 6 else -1)
        side = int(rng.integers(0, 2))
        if attacked(board, board.index(5 if side == 1 else 11), side):
            continue
        score = material if side == 0 else -material
        occupancy, pieces = records.pack_board(board)
        out[i]["occupancy"], out[i]["pieces"] = occupancy, np.frombuffer(pieces, np.uint8)
        out[i]["score"], out[i]["result"] = np.clip(score, -3000, 3000), np.sign(score)
        out[i]["sideToMove"], out[i]["epSquare"] = side, records.NO_SQUARE
        i += 1
    return out


class RecordsTest(unittest.TestCase):
    def test_the_start_position_in_the_formats_own_bytes(self):
        # Built from the format's table alone: rank 1 and 2 then rank 7 and 8, the first code of
        # each byte in its low half.
        codes = [3, 1, 2, 4, 5, 2, 1, 3] + [0] * 8 + [6] * 8 + [9, 7, 8, 10, 11, 8, 7, 9]
        pieces = bytes(codes[i] | codes[i + 1] << 4 for i in range(0, 32, 2))
        raw = struct.pack("<Q16shbBBBBB", 0xFFFF00000000FFFF, pieces, -35, 1, 0, 64, 15, 0, 1)
        rec = np.frombuffer(raw, dtype=records.RECORD)[0]
        self.assertEqual(records.fen_of(rec), START)
        self.assertEqual((int(rec["score"]), int(rec["result"])), (-35, 1))
        self.assertEqual(records.record_from_fen(START, -35, 1).tobytes(), raw)

    def test_records_round_trip_through_files_in_any_order(self):
        recs = [records.record_from_fen(f, score=i * 37 - 100, result=i % 3 - 1)
                for i, f in enumerate(FENS)]
        with tempfile.TemporaryDirectory() as d:
            for name, part in (("a.bin", recs[:4]), ("b.bin", recs[4:])):
                np.array(part, dtype=records.RECORD).tofile(os.path.join(d, name))
            with open(os.path.join(d, "c.bin.part"), "wb") as f:
                f.write(recs[0].tobytes())  # a chunk being written is not read
            with open(os.path.join(d, "b.bin"), "ab") as f:
                f.write(b"\1" * 31)  # nor a record cut short
            data = records.Records(records.data_files([d]))
            self.assertEqual(len(data), len(FENS))
            order = np.array([7, 0, 5, 2, 8, 1, 4, 3, 6])
            got = data.take(order)
        for i, rec in zip(order, got):
            self.assertEqual(rec.tobytes(), recs[i].tobytes())
            self.assertEqual(records.fen_of(rec), records.fen_of(recs[i]))
        for fen in FENS:
            fields = fen.split()
            fields[5] = str(min(int(fields[5]), 255))
            self.assertEqual(records.fen_of(records.record_from_fen(fen)), " ".join(fields))

    def test_unsound_records_are_found(self):
        good = records.record_from_fen(START)
        cases = {"33 pieces": lambda r: r.__setitem__("occupancy", int(r["occupancy"]) | 1 << 20),
                 "code 12": lambda r: r["pieces"].__setitem__(0, (r["pieces"][0] & 0xF0) | 12),
                 "no black king": lambda r: r["pieces"].__setitem__(14, 0x89),
                 "side 2": lambda r: r.__setitem__("sideToMove", 2)}
        recs = np.array([good] * (len(cases) + 1), dtype=records.RECORD)
        for i, change in enumerate(cases.values()):
            change(recs[i + 1])
        _, sound = records.unpack_boards(recs)
        self.assertEqual(list(sound), [True] + [False] * len(cases), list(cases))


class SplitTest(unittest.TestCase):
    def test_duplicates_go_and_the_held_out_part_is_apart(self):
        rng = np.random.default_rng(2)
        base = synthetic_records(3000, rng)
        boards = base.view(np.uint8).reshape(-1, 32)[:, :24]
        _, first = np.unique(boards, axis=0, return_index=True)
        base = base[np.sort(first)]  # a few random boards come out the same
        again = base[rng.choice(len(base), 1000, replace=False)].copy()
        again["halfmoveClock"], again["score"] = 9, 1  # the same position, other clocks and score
        flipped = base[:500].copy()
        flipped["sideToMove"] ^= 1  # the same board, the other side to move: another position
        runs = {}
        with tempfile.TemporaryDirectory() as d:
            for order, recs in (("first", np.concatenate([base, again, flipped])),
                                ("shuffled", np.concatenate([again, flipped, base])[::-1])):
                path = os.path.join(d, order + ".bin")
                recs.tofile(path)
                data = records.Records([path])
                split = dataset.split(data, heldout_permille=100)
                self.assertEqual((split.total, split.duplicates, split.unsound),
                                 (len(base) + 1500, 1000, 0))
                self.assertEqual(len(split.train) + len(split.heldout), len(base) + 500)
                self.assertTrue(250 < len(split.heldout) < 450, len(split.heldout))
                kept = data.take(np.concatenate([split.train, split.heldout]))
                self.assertFalse(np.any(kept["halfmoveClock"] == 9), "the first copy stays")
                held, trained = (set(dataset.position_hash(data.take(part)).tolist())
                                 for part in (split.heldout, split.train))
                self.assertFalse(held & trained)
                runs[order] = held
        # The split follows the positions, not where they are in the files.
        self.assertEqual(runs["first"], runs["shuffled"])


class ReferenceTest(unittest.TestCase):
    def test_a_position_and_its_mirror_score_the_same(self):
        rng = np.random.default_rng(4)
        for activation in ("crelu", "screlu"):
            net = random_net(32, activation, rng)
            ours = reference.evaluate(net, batch_of(FENS).features)
            theirs = reference.evaluate(net, batch_of([mirrored(f) for f in FENS]).features)
            self.assertEqual(list(ours), list(theirs), activation)
            in_parts = reference.evaluate(net, batch_of(FENS).features, chunk=4)
            self.assertEqual(list(ours), list(in_parts), "positions taken a few at a time")
            self.assertGreater(len(set(ours.tolist())), 3, "the outputs differ between positions")

    def test_divisions_truncate_toward_zero(self):
        # One hidden unit on, the rest off: out = (sum + bias) * 400 / (255 * 64).
        hidden = 16
        cases = [  # activation, unit's value, its weight, output bias, out
            ("crelu", 0, 0, -20, 0),  # -8000 / 16320: 0, not -1
            ("crelu", 0, 0, -41, -1),
            ("crelu", 0, 0, 41, 1),
            ("crelu", 100, -3, 0, -7),  # -120000 / 16320 = -7.35
            ("screlu", 1, -1, 0, 0),  # -1 / 255 is 0 before the bias is added
            ("screlu", 255, -1, 0, -6),  # -65025 / 255 = -255; -102000 / 16320 = -6.25
            ("screlu", 255, -5, 0, -31),  # -1275; -510000 / 16320 = -31.25
            ("screlu", 200, 1, -200, -1),  # 40000 / 255 = 156; (156 - 200) * 400 / 16320 = -1.08
        ]
        for activation, value, weight, bias, out in cases:
            fb = np.full(hidden, -1000, np.int16)
            fb[0] = value + 1000  # the king pair's own features below cancel out
            fw = np.zeros((768, hidden), np.int16)
            fw[64 * 5 + 4, 0], fw[384 + 64 * 5 + 60, 0] = -500, -500  # both kings, either view
            ow = np.zeros(2 * hidden, np.int16)
            ow[0] = weight
            net = netfile.Net("t", activation, fw, fb, ow, bias, qb=64)
            got = reference.evaluate(net, batch_of(["4k3/8/8/8/8/8/8/4K3 w - - 0 1"]).features)
            self.assertEqual(int(got[0]), out, (activation, value, weight, bias))

    def test_exact_weights_give_the_float_models_output(self):
        # Weights on the quantisation grid: the integers then differ from the float model by the
        # truncations only, so scales, halves and perspectives must all be right.
        torch.manual_seed(3)
        batch = batch_of(FENS + [mirrored(f) for f in FENS])
        for activation in ("crelu", "screlu"):
            model = nets.PerspectiveNet(32, activation, qb=64)  # qa and qb apart
            with torch.no_grad():
                model.ft.weight.copy_(torch.round(model.ft.weight * 255) / 255)
                model.ft_bias.copy_(torch.round(model.ft_bias * 255) / 255)
                model.out.weight.uniform_(-1.5, 1.5)
                model.out.weight.copy_(torch.round(model.out.weight * model.qb) / model.qb)
                model.out.bias.fill_(-1000 / (255 * model.qb))
            net = export.quantise(model, "grid")
            with torch.no_grad():
                whole = model(batch.features)
            self.assertTrue(torch.allclose(whole, model.outputs(batch.features, chunk=5)))
            diff = reference.evaluate(net, batch.features) - model.centipawns(batch.features)
            self.assertLess(np.abs(diff).max(), 1.01, activation)
            self.assertGreater(np.abs(model.centipawns(batch.features)).max(), 50)

    def test_clipping_keeps_every_accumulator_in_i16(self):
        model = nets.PerspectiveNet(16)
        with torch.no_grad():
            model.ft.weight.uniform_(-40, 40)
            model.ft_bias.fill_(-50)
            model.out.weight.fill_(9)
            model.out.bias.fill_(1e9)
        model.clip()
        net = export.quantise(model, "clipped")
        worst = np.sort(np.abs(net.feature_weights.astype(np.int64)), axis=0)[-32:].sum(axis=0)
        self.assertLessEqual((worst + np.abs(net.feature_bias)).max(), 32767)
        self.assertLessEqual(np.abs(net.output_weights).max(), 127)
        self.assertEqual(net.output_weights.min(), 127, "the output weights sit at their limit")
        # 32 pieces whose features all carry the largest weights still evaluate.
        reference.evaluate(net, batch_of([START]).features, strict=True)
        net.feature_weights[:] = 1100
        with self.assertRaises(OverflowError):
            reference.evaluate(net, batch_of([START]).features, strict=True)


class NetFileTest(unittest.TestCase):
    def test_fnv1a_vectors(self):
        self.assertEqual(netfile.fnv1a(b""), 0x811C9DC5)
        self.assertEqual(netfile.fnv1a(b"a"), 0xE40C292C)
        self.assertEqual(netfile.fnv1a(b"foobar"), 0xBF9CF968)

    def test_a_net_round_trips_and_bad_files_are_refused(self):
        net = random_net(48, "screlu", np.random.default_rng(6), qb=128)
        net.name = "round-trip-" + "x" * 21  # 32 characters: no NUL left in the field
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "n.nnue")
            netfile.write(path, net)
            back = netfile.read(path)
            for field in ("name", "activation", "output_bias", "qa", "qb", "scale"):
                self.assertEqual(getattr(back, field), getattr(net, field), field)
            for field in ("feature_weights", "feature_bias", "output_weights"):
                np.testing.assert_array_equal(getattr(back, field), getattr(net, field))
            with open(path, "rb") as f:
                data = f.read()
            self.assertEqual(len(data), 72 + 2 * (768 * 48 + 48 + 96) + 4)
            header = struct.unpack_from("<4s9I", data)
            self.assertEqual(header, (b"MVKN", 1, 768, 48, 2, 255, 128, 400, len(data) - 72,
                                      netfile.fnv1a(data[72:])))
            self.assertEqual(data[40:72], b"round-trip-" + b"x" * 21)
            self.assertEqual(struct.unpack_from("<h", data, 72 + 2 * 5)[0],
                             net.feature_weights[0, 5], "feature-major weights")
            bad = {"truncated": data[:-1], "longer": data + b"\0", "header only": data[:72],
                   "empty": b"", "checksum": data[:100] + bytes([data[100] ^ 1]) + data[101:],
                   "magic": b"MVKM" + data[4:],
                   "hidden 40": data[:12] + struct.pack("<I", 40) + data[16:],
                   "activation 3": data[:16] + struct.pack("<I", 3) + data[20:],
                   "qb 0": data[:24] + struct.pack("<I", 0) + data[28:],
                   "qa 256": data[:20] + struct.pack("<I", 256) + data[24:],
                   "a space in the name": data[:40] + b"a b".ljust(32, b"\0") + data[72:],
                   "no name": data[:40] + bytes(32) + data[72:],
                   "bytes after a NUL": data[:40] + b"ab\0c".ljust(32, b"\0") + data[72:]}
            for what, content in bad.items():
                with open(path, "wb") as f:
                    f.write(content)
                with self.assertRaises(ValueError, msg=what):
                    netfile.read(path)
        for name in ("x" * 33, "", "a b"):
            with self.assertRaises(ValueError, msg=name):
                netfile.check_name(name)


def tiny_options(folder, data_path, *flags, **changes):
    argv = ["--data", data_path, "--out", folder, "--hidden", "32", "--epochs", "8",
            "--batch", "256", "--lr", "3e-3", "--threads", "2", "--heldout-permille", "100",
            "--lambda", "1", "--quiet"] + list(flags)
    for key, value in changes.items():
        argv += ["--" + key.replace("_", "-"), str(value)]
    return train.options(argv)


class ModelTest(unittest.TestCase):
    def test_the_first_layers_gradient_is_embedding_bags(self):
        batch = dataset.Batch(synthetic_records(300, np.random.default_rng(12)))
        feats = batch.features
        weight = torch.randn(768, 16, requires_grad=True)
        upstream = torch.randn(len(batch), 16)
        for indices, pairs in ((feats.us, feats.us_by_feature), (feats.them, feats.them_by_feature)):
            ours = nets.feature_sums(weight, indices, feats.offsets, pairs)
            (ours * upstream).sum().backward()
            got, weight.grad = weight.grad, None
            theirs = torch.nn.functional.embedding_bag(
                torch.from_numpy(indices), weight, torch.from_numpy(feats.offsets[:-1]), mode="sum")
            (theirs * upstream).sum().backward()
            self.assertTrue(torch.allclose(ours, theirs))
            self.assertTrue(torch.allclose(got, weight.grad, atol=1e-5))
            weight.grad = None


class TrainingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.data = os.path.join(cls.dir.name, "material.bin")
        synthetic_records(6000, np.random.default_rng(8)).tofile(cls.data)
        cls.model, cls.split_data, cls.history = train.train(
            tiny_options(os.path.join(cls.dir.name, "run"), cls.data), log=lambda *_: None)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_a_tiny_run_learns_material(self):
        losses = [h["heldout_loss"] for h in self.history]
        self.assertLess(losses[-1], 0.7 * losses[0], losses)
        held = self.split_data.heldout
        predicted = self.model.centipawns(held.features)
        self.assertGreater(np.corrcoef(predicted, held.score)[0, 1], 0.8)
        extra_queen = self.model.centipawns(batch_of(["3qk3/8/8/8/8/8/8/3QK2Q w - - 0 1",
                                                      "3qk3/8/8/8/8/8/8/3QK2Q b - - 0 1"])
                                            .features)
        self.assertGreater(extra_queen[0], 300)
        self.assertLess(extra_queen[1], -300)

    def test_a_resumed_run_ends_where_a_whole_one_does(self):
        with tempfile.TemporaryDirectory() as d:
            os.mkdir(d + "/data")
            shutil.copy(self.data, d + "/data/chunk-0000.bin")
            whole, _, _ = train.train(tiny_options(d + "/whole", d + "/data", epochs=2,
                                                   threads=1), log=lambda *_: None)
            train.train(tiny_options(d + "/part", d + "/data", epochs=1, threads=1),
                        log=lambda *_: None)
            # A chunk that comes while the run is stopped waits for the next run.
            synthetic_records(500, np.random.default_rng(13)).tofile(d + "/data/chunk-0001.bin")
            resumed, data, history = train.train(
                tiny_options(d + "/part", d + "/data", "--resume", epochs=2, threads=1),
                log=lambda *_: None)
            self.assertEqual([h["epoch"] for h in history], [1, 2])
            self.assertEqual(data.files, [d + "/data/chunk-0000.bin"])
            for a, b in zip(whole.state_dict().values(), resumed.state_dict().values()):
                self.assertTrue(torch.equal(a, b))

    def test_a_fault_while_reading_ahead_is_raised_not_waited_for(self):
        def failing():
            yield 1
            raise OSError("a record file went away")

        with self.assertRaises(OSError):
            list(train.prefetched(failing()))

    def test_the_export_is_near_the_float_model(self):
        net = export.quantise(self.model, "tiny", self.split_data.sample)
        gap = checks.quantisation_gap(self.model, net, self.split_data.heldout)
        self.assertLess(gap.mean, 10.0, str(gap))

    def test_the_engine_evaluates_the_export_as_the_reference(self):
        if not engine_check.supports_eval(PROGRAM):
            self.skipTest("the engine has no eval command")
        net = export.quantise(self.model, "tiny-test-net", self.split_data.sample)
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "tiny.nnue")
            netfile.write(path, net)
            batch = batch_of(FENS)
            self.assertEqual(checks.engine_agreement(PROGRAM, net, path, batch), [])
            expected = reference.white_view(reference.evaluate(net, batch.features),
                                            batch.records["sideToMove"])
            problems = engine_check.compare(PROGRAM, net, path, FENS, expected + 1)
            self.assertEqual(len(problems), len(FENS), "a wrong value is caught")
            # Weights no trainer would give: the accumulators wrap around, the same way in both.
            rng = np.random.default_rng(10)
            for activation, qb in (("crelu", 64), ("screlu", 255)):
                wild = random_net(64, activation, rng, qb)
                wild.name = "wrapping-" + activation
                wild.feature_weights[:] = rng.integers(-32768, 32768, (768, 64))
                wild.output_weights[:] = rng.integers(-32768, 32768, 128)
                netfile.write(path, wild)
                for simd in engine_check.simd_paths():
                    self.assertEqual(checks.engine_agreement(
                        [PROGRAM, "--nnue-simd=" + simd], wild, path, batch), [], simd)


class RecipeTest(unittest.TestCase):
    def test_the_whole_recipe_writes_a_checked_net_and_its_recipe(self):
        with tempfile.TemporaryDirectory() as d:
            os.mkdir(os.path.join(d, "data"))
            synthetic_records(3000, np.random.default_rng(11)).tofile(d + "/data/chunk-0000.bin")
            with open(os.path.join(d, "data", "recipe.txt"), "w") as f:
                f.write("commit abc1234\nchunk-games 10\n")
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                status = recipe.main(["--data", d + "/data", "--out", d + "/net", "--hidden", "32",
                                      "--epochs", "2", "--batch", "512", "--threads", "2",
                                      "--engine", PROGRAM, "--check-positions", "40",
                                      "--name", "recipe-test"])
            self.assertEqual(status, 0, printed.getvalue())
            self.assertEqual(netfile.read(d + "/net/recipe-test.nnue").hidden, 32)
            with open(d + "/net/recipe-test.recipe") as f:
                fields = dict(line.rstrip("\n").split(": ", 1) for line in f)
            self.assertEqual(fields["data commit"], "abc1234")
            self.assertEqual(fields["seed"], "1")
            self.assertTrue(fields["positions"].startswith("3000 records"), fields["positions"])
            self.assertIn("(768 -> 32) x 2 -> 1, screlu", fields["architecture"])
            self.assertIn("float model against the quantised net", printed.getvalue())
            if engine_check.supports_eval(PROGRAM):
                self.assertEqual(fields["engine check"],
                                 "equal bit for bit on 40 held-out positions, paths "
                                 + ", ".join(engine_check.simd_paths()))


class DataCommitTest(unittest.TestCase):
    def test_every_folder_names_its_own_commit(self):
        with tempfile.TemporaryDirectory() as d:
            for name, text in (("g1", "commit abc1234\n"), ("g2", "chunk-games 5\ncommit def5678\n"),
                               ("g3", None)):
                os.mkdir(os.path.join(d, name))
                if text:
                    with open(os.path.join(d, name, "recipe.txt"), "w") as f:
                        f.write(text)
            one = [d + "/g1/chunk-0000.bin", d + "/g1/chunk-0001.bin"]
            self.assertEqual(recipe.data_commit(one), "abc1234")
            self.assertEqual(recipe.data_commit(one + [d + "/g2/chunk-0000.bin", d + "/g3/chunk-0000.bin"]),
                             "%s/g1: abc1234; %s/g2: def5678; %s/g3: unknown" % (d, d, d))


class EngineCheckTest(unittest.TestCase):
    """The check's side of the conversation, against a stand-in that prints what the format
    says the engine prints (so that the check is known to catch a difference)."""

    STAND_IN = textwrap.dedent("""\
        import sys
        sys.path.insert(0, %r)
        import dataset, netfile, numpy as np, records, reference
        net, fen = None, None
        for line in sys.stdin:
            words = line.split()
            if line.startswith("setoption name EvalFile value "):
                net = netfile.read(line.split(" value ", 1)[1].strip())
            elif words[:2] == ["position", "fen"]:
                fen = " ".join(words[2:])
            elif words == ["eval"]:
                batch = dataset.Batch(np.array([records.record_from_fen(fen)], records.RECORD))
                value = reference.white_view(reference.evaluate(net, batch.features),
                                             batch.records["sideToMove"])[0]
                if %s:
                    value += 1
                print("Net: %%s (%%d hidden, %%s)" %% (net.name, net.hidden, "SCReLU"))
                print("NNUE evaluation: %%d (White's point of view, centipawns)" %% value)
                print("Hand-made evaluation: 12 (White's point of view, centipawns)")
            elif words == ["quit"]:
                break
        """)

    def run_stand_in(self, fault):
        net = random_net(16, "screlu", np.random.default_rng(9))
        net.name = "stand-in"
        with tempfile.TemporaryDirectory() as d:
            program = os.path.join(d, "engine")
            with open(program, "w") as f:
                f.write("#!/usr/bin/python3\n" + self.STAND_IN % (TRAINER, fault))
            os.chmod(program, 0o755)
            path = os.path.join(d, "n.nnue")
            netfile.write(path, net)
            return checks.engine_agreement(program, net, path, batch_of(FENS))

    def test_agreement_passes_and_a_difference_is_caught(self):
        self.assertEqual(self.run_stand_in("False"), [])
        problems = self.run_stand_in("fen.split()[1] == 'b'")
        self.assertEqual(len(problems), sum(f.split()[1] == "b" for f in FENS), problems)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "morvakin"
    torch.set_num_threads(2)
    unittest.main()
