#!/usr/bin/env bash
# Fits the evaluation's weights to the games of `morvakin datagen`: installs Debian's Python, numpy
# and matplotlib when missing, then runs scripts/fit_weights.py with the arguments given.
#   scripts/fit-weights.sh --data=games/run1 [--engine=build/morvakin] [--out=tuned.weights] ...
# (scripts/fit_weights.py --help lists every option.)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/need-python.sh" "numpy, matplotlib" python3-numpy python3-matplotlib
exec /usr/bin/python3 "$here/fit_weights.py" "$@"
