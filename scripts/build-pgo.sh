#!/usr/bin/env bash
# Profile-guided build of the engine: an instrumented build, training runs of the search benchmark,
# the perft benchmark, the evaluation benchmark and `morvakin bench`, then the final build with the
# recorded profile. The tests are left out of this build folder (they would have no profile).
# A folder whose sources have not changed since its last training is only brought up to date.
# Usage: scripts/build-pgo.sh [build folder]   (default: build-pgo)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-pgo}
jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2
stamp="$dir/pgo-trained.stamp"
sources=(core eval search knowledge frontend bench cmake CMakeLists.txt)
[ ! -d training ] || sources+=(training)

if [ -f "$stamp" ] && [ -z "$(find "${sources[@]}" -newer "$stamp" -print -quit)" ]; then
  cmake --build "$dir" -j"$jobs" >&2
  exit 0
fi

profile="$(realpath -m "$dir")/pgo-profile"
common=(-DCMAKE_BUILD_TYPE=Release -DMORVAKIN_TESTS=OFF -DMORVAKIN_BENCH=ON "-DMORVAKIN_PGO_DIR=$profile")
rm -rf "$profile" "$stamp"
cmake -S . -B "$dir" "${common[@]}" -DMORVAKIN_PGO=generate >&2
cmake --build "$dir" -j"$jobs" >&2

echo "training..." >&2
KIWIPETE="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
"$dir/bench" >/dev/null
"$dir/perftbench" 4 "$KIWIPETE" >/dev/null
"$dir/perftbench" 5 "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" >/dev/null
"$dir/perftbench" 5 "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1" >/dev/null
"$dir/evalbench" 20000 >/dev/null
"$dir/morvakin" bench 5 >/dev/null

touch "$stamp.new"
cmake -S . -B "$dir" "${common[@]}" -DMORVAKIN_PGO=use >&2
cmake --build "$dir" -j"$jobs" >&2
mv "$stamp.new" "$stamp"
