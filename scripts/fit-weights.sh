#!/usr/bin/env bash
# Fits the evaluation's weights to the games of `morvakin datagen`: installs Debian's Python, numpy
# and matplotlib when missing, then runs scripts/fit_weights.py with the arguments given.
#   scripts/fit-weights.sh --data=games/run1 [--engine=build/morvakin] [--out=tuned.weights] ...
# (scripts/fit_weights.py --help lists every option.)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! /usr/bin/python3 -c "import numpy, matplotlib" 2>/dev/null; then
  missing=()
  for p in python3 python3-numpy python3-matplotlib; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
exec /usr/bin/python3 "$here/fit_weights.py" "$@"
