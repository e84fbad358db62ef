#!/usr/bin/env bash
# Installs what is missing, builds the engine and starts it (xboard mode unless told otherwise) with
# Debian's Polyglot book and Gaviota 3-piece tablebases (see engine-data.sh); options given here go
# to the engine after those, so --obpath and --gavpath of your own replace them, and the rest
# (--profile=strong, --weights=FILE, a mode) reach it as given: scripts/run.sh --profile=strong -u
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >&2
cmake -S . -B build >&2
cmake --build build -j"$(nproc)" --target morvakin >&2
. scripts/engine-data.sh
engine_data_args "$@"
exec build/morvakin "${ENGINE_DATA_ARGS[@]}" "$@"
