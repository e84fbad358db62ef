#!/usr/bin/env bash
# Side-by-side speed figures on one core: perft 5 of "Kiwipete" against Debian's stockfish
# `go perft 5` (target: at most 4 times its time), and build/bench's nodes per second (target:
# 3.0 million). Both programs run in this one invocation, pinned to the same core, and are timed by
# their processor time (user + system), which a busy machine disturbs less than the wall clock.
# Usage: bench/compare.sh [build folder]   (default: build; needs its bench and perftbench)
# MORVAKIN_CORE picks the core (default 0).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
core=${MORVAKIN_CORE:-0}
KIWIPETE="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

stockfish=$(command -v stockfish || true)
[ -z "$stockfish" ] && [ -x /usr/games/stockfish ] && stockfish=/usr/games/stockfish
if [ -z "$stockfish" ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update >&2
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y stockfish >&2
  stockfish=/usr/games/stockfish
fi
for program in "$dir/bench" "$dir/perftbench"; do
  [ -x "$program" ] || { echo "missing $program: build with MORVAKIN_BENCH=ON first" >&2; exit 1; }
done
pin=(); command -v taskset >/dev/null && pin=(taskset -c "$core")

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# Runs a command pinned, output to $tmp/out; prints its processor seconds.
timed() {
  local TIMEFORMAT='%U %S'
  { time "${pin[@]}" "$@" >"$tmp/out" 2>&1; } 2>"$tmp/time"
  awk '{ printf "%.3f", $1 + $2 }' "$tmp/time"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), core $core, $(nproc) cores"

sf_seconds=$(timed sh -c "printf 'position fen $KIWIPETE\ngo perft 5\nquit\n' | $stockfish")
sf_nodes=$(awk '/^Nodes searched/ { print $3 }' "$tmp/out")
mv_seconds=$(timed "$dir/perftbench" 5 "$KIWIPETE")
mv_nodes=$(awk '/leaves [0-9]/ && !/total/ { print $2; exit }' "$tmp/out")
if [ "$sf_nodes" != "$mv_nodes" ]; then
  echo "perft 5 counts differ: stockfish $sf_nodes, morvakin $mv_nodes" >&2
  exit 1
fi
perft_ratio=$(awk -v a="$mv_seconds" -v b="$sf_seconds" 'BEGIN { printf "%.2f", a / b }')
echo "perft 5 Kiwipete ($mv_nodes leaves): stockfish ${sf_seconds} s, morvakin ${mv_seconds} s" \
     "($(awk -v n="$mv_nodes" -v s="$mv_seconds" 'BEGIN { printf "%.1f", n / s / 1e6 }') M leaves/s)"
echo "  ratio morvakin/stockfish: $perft_ratio (target <= 4)"

bench_seconds=$(timed "$dir/bench")
bench_nodes=$(awk '/^Total nodes:/ { print $3 }' "$tmp/out")
# The search's own processor time (without start-up and table allocation).
bench_nps=$(awk '/^Nodes\/second:/ { print $2 }' "$tmp/out")
echo "bench: $bench_nodes nodes (signature $(tr -d '[:space:]' < bench/signature.txt))," \
     "${bench_seconds} s in all, $bench_nps nps (search time)"
echo "  ratio to 3.0 M nps: $(awk -v n="$bench_nps" 'BEGIN { printf "%.2f", n / 3e6 }') (target >= 1)"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
