#!/usr/bin/env bash
# Installs what is missing, builds the engine and starts it (xboard mode unless told otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >&2
cmake -S . -B build >&2
cmake --build build -j"$(nproc)" --target morvakin >&2
exec build/morvakin "$@"
