#!/usr/bin/env bash
# The whole recipe of a net: data (scripts/datagen-nnue.sh, or record files given), training,
# export to the engine's net file and the checks against the engine's own evaluation. Installs
# Debian's Python, numpy and torch when missing, then runs training/nnue/recipe.py.
#   scripts/train-net.sh --out nets/run1 --data data/nnue [--hidden 128] [--epochs 20] [--resume] ...
#   scripts/train-net.sh --out nets/run1 --datagen="--chunks 10 --low-priority"   (plays the data)
# (training/nnue/recipe.py --help lists every option.)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/need-python.sh" "numpy, torch" python3-numpy python3-torch
exec /usr/bin/python3 "$here/training/nnue/recipe.py" "$@"
