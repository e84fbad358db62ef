#!/usr/bin/python3
"""Trains the perspective net on training records.

The target blends the search's score and the game's result, both as a win probability:
lambda * sigmoid(score / 400) + (1 - lambda) * (result + 1) / 2, against sigmoid of the output;
the loss is the mean of |prediction - target| ^ power (2: squared error). AdamW, the learning rate
falling along a cosine from --lr to --lr * --lr-final over the epochs, the weights clipped after
every step. A checkpoint is written after each epoch; --resume continues from it (with more
epochs when --epochs is raised).
"""

import argparse
import json
import math
import os
import queue
import sys
import threading
import time

import numpy as np

# Torch's threads sleep while they wait instead of spinning: on a machine shared with other work
# the spinning threads took the cores from the ones with work to do.
os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")
import torch  # noqa: E402

import dataset
import model as nets
import netfile
import records

CHECKPOINT = "checkpoint.pt"


def add_options(p):
    """The training's options (the recipe takes them too)."""
    p.add_argument("--hidden", type=int, default=128, help="accumulator width per perspective")
    p.add_argument("--activation", choices=sorted(netfile.ACTIVATIONS), default="screlu")
    p.add_argument("--qb", type=int, default=netfile.QB,
                   help="the output layer's quantisation (its weights stay within 127 / qb)")
    p.add_argument("--epochs", type=int, default=20)
    p.add_argument("--epoch-positions", type=int, default=0,
                   help="positions drawn per epoch (0: the whole training part)")
    p.add_argument("--max-positions", type=int, default=0,
                   help="train on the first this many distinct positions only (0: all)")
    p.add_argument("--batch", type=int, default=16384)
    p.add_argument("--lr", type=float, default=1e-3)
    p.add_argument("--lr-final", type=float, default=0.05, help="last epoch's rate / --lr")
    p.add_argument("--weight-decay", type=float, default=0.01)
    p.add_argument("--lambda", dest="lam", type=float, default=0.75,
                   help="the score's share of the target (the result has the rest)")
    p.add_argument("--power", type=float, default=2.0, help="the loss's power")
    p.add_argument("--heldout-permille", type=int, default=20)
    p.add_argument("--heldout-max", type=int, default=200000,
                   help="held-out positions measured per epoch")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--threads", type=int, default=6)
    p.add_argument("--resume", action="store_true")


def check_options(p, args):
    if args.hidden % 16 or not 16 <= args.hidden <= 1024:
        p.error("--hidden: a multiple of 16 from 16 to 1024")
    if not 0.0 <= args.lam <= 1.0:
        p.error("--lambda: 0 to 1")
    if not 1 <= args.qb <= 65535:
        p.error("--qb: 1 to 65535")


def options(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--data", nargs="+", required=True, help="record files or folders of *.bin")
    p.add_argument("--out", required=True, help="folder for the checkpoint and the log")
    p.add_argument("--quiet", action="store_true")
    add_options(p)
    args = p.parse_args(argv)
    check_options(p, args)
    return args


def target(batch, lam):
    score = torch.sigmoid(torch.from_numpy(batch.score) / netfile.SCALE)
    result = (torch.from_numpy(batch.result) + 1.0) / 2.0
    return lam * score + (1.0 - lam) * result


def loss_of(raw, batch, args):
    return torch.mean(torch.abs(torch.sigmoid(raw) - target(batch, args.lam)) ** args.power)


def learning_rate(args, epoch):
    """The rate of epoch EPOCH (0-based): a cosine from lr to lr * lr_final."""
    if args.epochs <= 1:
        return args.lr
    t = epoch / (args.epochs - 1)
    return args.lr * (args.lr_final + (1.0 - args.lr_final) * 0.5 * (1.0 + math.cos(math.pi * t)))


def prefetched(generator, depth=3):
    """GENERATOR's items made ahead on a thread (numpy's unpacking beside torch's step); an
    exception on that thread is raised here."""
    items = queue.Queue(depth)
    end = object()

    def fill():
        try:
            for item in generator:
                items.put(item)
            items.put(end)
        except BaseException as error:  # handed to the consumer, which raises it
            items.put(error)

    threading.Thread(target=fill, daemon=True).start()
    while (item := items.get()) is not end:
        if isinstance(item, BaseException):
            raise item
        yield item


class Data:
    """The records of a run and their split, with the held-out batch measured each epoch and a
    sample of the training part (for the export's bias correction)."""

    def __init__(self, args, files=None):
        files = files or records.data_files(args.data)
        if not files:
            raise SystemExit("no record files in " + " ".join(args.data))
        self.files = files
        self.records = records.Records(files)
        self.split = dataset.split(self.records, args.heldout_permille)
        self.train = self.split.train
        if args.max_positions:
            self.train = self.train[:args.max_positions]
        if not len(self.train):
            raise SystemExit("no training positions in " + " ".join(files))
        self.heldout = dataset.Batch(self.records.take(self.split.heldout[:args.heldout_max]))
        step = max(1, len(self.train) // 20000)
        self.sample = dataset.Batch(self.records.take(self.train[::step]))


def evaluate_loss(model, batch, args):
    if not len(batch):
        return float("nan")
    return float(loss_of(model.outputs(batch.features), batch, args))


def save(path, state):
    torch.save(state, path + ".tmp")
    os.replace(path + ".tmp", path)


def train(args, data=None, log=print):
    """Trains (or resumes) as ARGS say; returns the model and the data."""
    torch.set_num_threads(args.threads)
    os.makedirs(args.out, exist_ok=True)
    checkpoint = os.path.join(args.out, CHECKPOINT)
    state = None
    if args.resume and os.path.exists(checkpoint):
        state = torch.load(checkpoint)
        saved = state["args"]
        for key in ("hidden", "activation", "qb", "seed"):
            if saved[key] != getattr(args, key):
                raise SystemExit("--resume: the checkpoint has %s %s" % (key, saved[key]))
    # A resumed run goes on with the files it started with, though more have come since.
    data = data or Data(args, state["files"] if state else None)
    torch.manual_seed(args.seed)
    model = nets.PerspectiveNet(args.hidden, args.activation, args.qb)
    optimizer = torch.optim.AdamW(model.parameters(), lr=args.lr, weight_decay=args.weight_decay)
    history, first_epoch = [], 0
    if state:
        model.load_state_dict(state["model"])
        optimizer.load_state_dict(state["optimizer"])
        history, first_epoch = state["history"], state["epoch"]
        log("resumed after epoch %d" % first_epoch)
    log("positions: %d records, %d training, %d held-out (%d duplicates, %d unsound left out)"
        % (data.split.total, len(data.train), len(data.split.heldout), data.split.duplicates,
           data.split.unsound))
    model.clip()
    for epoch in range(first_epoch, args.epochs):
        rate = learning_rate(args, epoch)
        for group in optimizer.param_groups:
            group["lr"] = rate
        rng = np.random.default_rng([args.seed, epoch])
        indices = data.train
        if args.epoch_positions:
            indices = rng.choice(data.train, min(args.epoch_positions, len(data.train)),
                                 replace=False)
        start, seen, total = time.monotonic(), 0, 0.0
        model.train()
        for batch in prefetched(dataset.batches(data.records, indices, args.batch, rng)):
            optimizer.zero_grad()
            loss = loss_of(model(batch.features), batch, args)
            loss.backward()
            optimizer.step()
            model.clip()
            seen += len(batch)
            total += float(loss) * len(batch)
        elapsed = time.monotonic() - start
        model.eval()
        entry = {"epoch": epoch + 1, "lr": rate, "train_loss": total / max(seen, 1),
                 "heldout_loss": evaluate_loss(model, data.heldout, args),
                 "positions_per_second": seen / max(elapsed, 1e-9), "seconds": elapsed}
        history.append(entry)
        save(checkpoint, {"epoch": epoch + 1, "model": model.state_dict(),
                          "optimizer": optimizer.state_dict(), "args": vars(args),
                          "history": history, "files": data.files})
        with open(os.path.join(args.out, "train.log"), "a") as f:
            f.write(json.dumps(entry) + "\n")
        log("epoch %3d  lr %.2e  train %.6f  held-out %.6f  %.0f positions/s"
            % (entry["epoch"], rate, entry["train_loss"], entry["heldout_loss"],
               entry["positions_per_second"]))
    return model, data, history


def main(argv=None):
    args = options(argv)
    train(args, log=(lambda *_: None) if args.quiet else print)


if __name__ == "__main__":
    sys.exit(main())
