#!/usr/bin/python3
"""Makes a net by its whole recipe: data, training, export and the two checks.

A recipe file beside the net says how to make it again.

    recipe.py --out DIR [--data FILE|FOLDER ...] [--engine PROGRAM] [training options]

Without --data, scripts/datagen-nnue.sh plays the data into DIR/data (--datagen passes it its
options). The training's checkpoint is DIR/train (--resume continues it). The net is DIR/NAME.nnue
and its recipe DIR/NAME.recipe. The checks run on held-out positions: the gap between the float
model and the quantised net (printed), and the engine's `eval` of the net against the integer
reference, bit for bit (skipped, and said so, when the engine has no such command). Exits 1 when
the engine disagrees.
"""

import argparse
import datetime
import os
import shlex
import subprocess
import sys

import checks
import export
import engine_check
import netfile
import train

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def options(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--out", required=True, help="folder of the net, its recipe and checkpoint")
    p.add_argument("--data", nargs="+", help="record files or folders of *.bin")
    p.add_argument("--datagen", default="", help="options for scripts/datagen-nnue.sh (as --datagen=\"...\")")
    p.add_argument("--engine", default=os.path.join(SOURCE, "build", "morvakin"))
    p.add_argument("--name", help="the net's name (default from its architecture and seed)")
    p.add_argument("--check-positions", type=int, default=500,
                   help="held-out positions the engine evaluates")
    train.add_options(p)
    args = p.parse_args(argv)
    train.check_options(p, args)
    args.name = netfile.check_name(args.name or "mvk-%d%s-s%d" % (
        args.hidden, "s" if args.activation == "screlu" else "c", args.seed))
    return args


def generate(args):
    folder = os.path.join(args.out, "data")
    script = os.path.join(SOURCE, "scripts", "datagen-nnue.sh")
    if not os.access(script, os.X_OK):
        raise SystemExit("no %s to play the data: give --data" % script)
    command = [script, "--out", folder, "--engine", args.engine] + shlex.split(args.datagen)
    print("data: " + " ".join(command), flush=True)
    subprocess.run(command, check=True)
    return [folder]


def data_commit(files):
    """The commit each data folder's recipe names (the first `commit` line of the recipe.txt beside
    its files): the commit alone for one folder, 'DIR: COMMIT' for each of several; 'unknown' where
    a folder has none."""
    commits = []
    for folder in sorted({os.path.dirname(os.path.abspath(f)) for f in files}):
        commit = "unknown"
        try:
            with open(os.path.join(folder, "recipe.txt")) as f:
                for line in f:
                    if line.startswith("commit "):
                        commit = line.split(None, 1)[1].strip()
                        break
        except OSError:
            pass
        commits.append((folder, commit))
    if len(commits) == 1:
        return commits[0][1]
    return "; ".join("%s: %s" % c for c in commits) if commits else "unknown"


def describe_files(files):
    """The data files, folder by folder: 'DIR: N files (FIRST to LAST)'."""
    folders = {}
    for f in files:
        folders.setdefault(os.path.dirname(os.path.abspath(f)), []).append(os.path.basename(f))
    return "; ".join("%s: %s" % (d, names[0] if len(names) == 1 else "%d files (%s to %s)"
                                 % (len(names), names[0], names[-1]))
                     for d, names in folders.items())


def source_commit():
    done = subprocess.run(["git", "-C", SOURCE, "rev-parse", "--short", "HEAD"],
                          capture_output=True, text=True)
    dirty = subprocess.run(["git", "-C", SOURCE, "status", "--porcelain", "training/nnue"],
                           capture_output=True, text=True).stdout.strip()
    return (done.stdout.strip() or "unknown") + (" (trainer modified)" if dirty else "")


def write_recipe(path, args, data, history, gap, engine_result):
    last = history[-1] if history else {}
    split = data.split
    lines = [
        ("net", args.name),
        ("architecture", "(768 -> %d) x 2 -> 1, %s, qa %d, qb %d, scale %d"
         % (args.hidden, args.activation, netfile.QA, args.qb, netfile.SCALE)),
        ("seed", args.seed),
        ("data", describe_files(data.files)),
        ("data commit", data_commit(data.files)),
        ("trainer commit", source_commit()),
        ("positions", "%d records, %d distinct training, %d held-out, %d duplicates, %d unsound"
         % (split.total, len(data.train), len(split.heldout), split.duplicates, split.unsound)),
        ("epochs", "%d (epoch positions %s)" % (args.epochs, args.epoch_positions or "all")),
        ("batch", args.batch),
        ("lambda", args.lam),
        ("loss power", args.power),
        ("lr", "%g cosine to %g x, AdamW weight decay %g"
         % (args.lr, args.lr_final, args.weight_decay)),
        ("final loss", "train %.6f, held-out %.6f" % (last.get("train_loss", float("nan")),
                                                     last.get("heldout_loss", float("nan")))),
        ("float/quantised gap", "mean %.2f cp, max %.2f cp on %d held-out positions"
         % (gap.mean, gap.max, gap.positions)),
        ("engine check", engine_result),
        ("made", datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")),
    ]
    with open(path, "w") as f:
        f.writelines("%s: %s\n" % item for item in lines)


def main(argv=None):
    args = options(argv)
    os.makedirs(args.out, exist_ok=True)
    if not args.data:
        args.data = generate(args)
    train_args = argparse.Namespace(**vars(args))
    train_args.out = os.path.join(args.out, "train")
    model, data, history = train.train(train_args)

    net_path = os.path.join(args.out, args.name + ".nnue")
    netfile.write(net_path, export.quantise(model, args.name, data.sample))
    net = netfile.read(net_path)  # the checks see the file, as the engine does
    print("net: %s (%d bytes)" % (net_path, os.path.getsize(net_path)))

    gap = checks.quantisation_gap(model, net, data.heldout)
    print(gap)

    status = 0
    if not os.access(args.engine, os.X_OK):
        engine_result = "not run: no program at " + args.engine
    elif not len(data.heldout):
        engine_result = "not run: no held-out positions"
    elif not engine_check.supports_eval(args.engine):
        engine_result = "not run: the engine has no eval command"
    else:
        count = min(args.check_positions, len(data.heldout))
        paths = engine_check.simd_paths()
        failed = []
        for path in paths:
            problems = checks.engine_agreement([args.engine, "--nnue-simd=" + path], net,
                                               os.path.abspath(net_path), data.heldout, count)
            if problems:
                failed.append(path)
                print("\n".join(["%s: %s" % (path, p) for p in problems[:20]]))
        if failed:
            status = 1
            engine_result = "FAILED on path %s (%d positions)" % (", ".join(failed), count)
        else:
            engine_result = "equal bit for bit on %d held-out positions, paths %s" % (
                count, ", ".join(paths))
    print("engine check: " + engine_result)
    recipe_path = os.path.join(args.out, args.name + ".recipe")
    write_recipe(recipe_path, args, data, history, gap, engine_result)
    print("recipe: " + recipe_path)
    return status


if __name__ == "__main__":
    sys.exit(main())
