#!/usr/bin/env bash
# Training data for the network: the engine's games against itself as 32-byte training records
# (doc/nnue-format.md), in chunks of a fixed number of games, so that a run stopped at any point
# resumes where it stopped: a finished chunk is kept, an unfinished one is played again from its
# first game (every game depends only on the seed and its number, whatever the thread count).
#
#   scripts/datagen-nnue.sh [options] [-- more datagen options]
#     --out DIR            where the chunks, the recipe and the log go (default data/nnue)
#     --chunks N           chunks to play (default 100)
#     --chunk-games G      games a chunk (default 10000)
#     --threads T          games played at the same time (default: the cores less one)
#     --nodes N            nodes a move (default 5000)
#     --seed S             the run's seed (default 1)
#     --profile NAME       the search profile of both sides (default strong)
#     --engine PATH        the program (default build/morvakin, built when missing)
#     --gavpath DIR        tablebases that adjudicate (default /usr/share/gaviotatb/gtb4)
#     --low-priority       run at the lowest priority in a scheduling group of its own, so that
#                          engines playing games beside it keep their time
#
# The chunks are DIR/chunk-NNNN.bin; `cat DIR/chunk-*.bin` is the whole set. DIR/recipe.txt says how
# they were made (the commit, the options), DIR/log.txt keeps datagen's progress lines.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/data/nnue" chunks=100 chunk_games=10000 threads="" nodes=5000 seed=1 profile=strong
engine="$here/build/morvakin" gavpath=/usr/share/gaviotatb/gtb4 low=0 extra=()
usage() { sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
    case "$1" in
    --low-priority) low=1; shift; continue ;;
    --) shift; extra=("$@"); break ;;
    esac
    [ $# -ge 2 ] || usage
    case "$1" in
    --out) out=$2 ;;
    --chunks) chunks=$2 ;;
    --chunk-games) chunk_games=$2 ;;
    --threads) threads=$2 ;;
    --nodes) nodes=$2 ;;
    --seed) seed=$2 ;;
    --profile) profile=$2 ;;
    --engine) engine=$2 ;;
    --gavpath) gavpath=$2 ;;
    *) usage ;;
    esac
    shift 2
done
for n in "$chunks" "$chunk_games" "$nodes" "$seed" ${threads:+"$threads"}; do
    [[ "$n" =~ ^[0-9]+$ ]] || { echo "datagen-nnue: not a whole number: $n" >&2; exit 2; }
done
[ -n "$threads" ] || threads=$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))
if [ "$low" = 1 ]; then
    # A session of its own is a scheduling group of its own; its niceness then lowers only this run.
    if [ "$(ps -o sid= -p $$ | tr -d ' ')" != "$$" ]; then
        exec setsid "$0" --low-priority --out "$out" --chunks "$chunks" --chunk-games "$chunk_games" \
            --threads "$threads" --nodes "$nodes" --seed "$seed" --profile "$profile" --engine "$engine" \
            --gavpath "$gavpath" -- "${extra[@]}"
    fi
    echo 19 > /proc/$$/autogroup 2>/dev/null || true
    renice -n 19 -p $$ >/dev/null 2>&1 || true
fi
if [ ! -x "$engine" ]; then
    "$here/scripts/setup.sh"
    cmake -S "$here" -B "$here/build" >/dev/null && cmake --build "$here/build" -j"$(nproc)" --target morvakin >/dev/null
fi
mkdir -p "$out"
rm -f "$out"/*.part
commit=$(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo unknown)
args=(--profile="$profile" --nodes="$nodes" --seed="$seed" --random-plies=8 --random-plies-max=9
      --text=0 --threads="$threads" --progress=60 "${extra[@]}")
[ -d "$gavpath" ] && args+=(--gavpath="$gavpath")
if [ ! -f "$out/recipe.txt" ]; then
    { echo "commit $commit"; echo "chunk-games $chunk_games"; echo "datagen ${args[*]}"; } > "$out/recipe.txt"
fi
for ((k = 0; k < chunks; ++k)); do
    chunk=$(printf '%s/chunk-%04d.bin' "$out" "$k")
    [ -f "$chunk" ] && continue
    echo "$(date -u +%FT%TZ) chunk $k: games $((k * chunk_games)) to $(((k + 1) * chunk_games - 1)) ($commit)" >> "$out/log.txt"
    "$engine" datagen "${args[@]}" --first-game=$((k * chunk_games)) --games="$chunk_games" \
        --data="$chunk.part" 2>> "$out/log.txt"
    mv "$chunk.part" "$chunk"
done
echo "$(date -u +%FT%TZ) done: $(cat "$out"/chunk-*.bin | wc -c | awk '{print $1 / 32}') records" >> "$out/log.txt"
