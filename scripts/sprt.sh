#!/usr/bin/env bash
# A sequential probability ratio test between two engines, two programs (a new build against a base
# build, --base-engine) or two sets of options of one (a tuned weights file against the built-in
# set), in the real xboard GUI (-noGUI, inside xvfb-run). Games are played in pairs from the same
# opening with colours swapped, LANES pairs at a time, until the log-likelihood ratio crosses a bound
# or MAX games are played. The pairs are the unit of the test (pentanomial counts LL, LD, LW+DD, DW,
# WW; scripts/match_stats.py): every game and, after every pair, the counts, W/D/L, LLR with its
# bounds, Elo of NEW against BASE with its 95 % error and the faults (losses on time, illegal moves,
# programs that exited, unfinished games) are printed.
#
#   scripts/sprt.sh [options] --new "ENGINE OPTIONS" [--base "ENGINE OPTIONS"]
#     --engine PATH        the program NEW runs (default build/morvakin)
#     --base-engine PATH   the program BASE runs (default the same as NEW)
#     --elo0 E --elo1 E    the hypotheses (default 0 and 10)
#     --alpha A --beta B   the error rates (default 0.05 and 0.05)
#     --tc "MIN SEC"       base time in minutes:seconds (xboard's -tc) and increment in seconds
#                          (default "0:10 0.1")
#     --lanes N            pairs played at the same time (default 2; a lane keeps about one core
#                          busy, as one side thinks while the other waits)
#     --overhead MS        each side's --move-overhead: the engine keeps its own clock (xboard sends
#                          it no time), and a busy machine delays moves on their way (default 30)
#     --max N              games at most (default 2000)
#     --openings FILE      PGN openings, played in order (default: MAX / 2 made by `morvakin datagen`:
#                          --book-plies of --book, then --random-plies random legal plies, each opening
#                          a search finds within 3 pawns)
#     --book FILE --book-plies N --random-plies N --seed N   (defaults: none, 0, 8, 1)
#     --work DIR           keep the games and logs there (default a temporary folder, removed);
#                          a run given the folder of an earlier one resumes it: its openings and
#                          finished pairs stay, and only the pairs it lacks are played
#
# The engines run at the priority the script is given: a test whose engines lose time to other work
# measures the machine, not the programs, so run it on cores of its own rather than niced.
#
# Example, once a tuned set exists:  scripts/sprt.sh --new "--weights=tuned.weights"
#          a change against main:     scripts/sprt.sh --engine build/morvakin --base-engine ../main/build/morvakin \
#                                       --new "--profile=strong" --base "--profile=strong" --work sprt-change
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
engine="$here/build/morvakin" base_engine="" new_args="" base_args="" elo0=0 elo1=10 alpha=0.05 beta=0.05
tc_base="0:10" tc_inc="0.1" lanes=2 overhead=30 max_games=2000 openings="" book="" book_plies=0 random_plies=8 seed=1
work=""
usage() { sed -n '2,37p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
    [ $# -ge 2 ] || usage
    case "$1" in
    --engine) engine=$2 ;;
    --base-engine) base_engine=$2 ;;
    --new) new_args=$2 ;;
    --base) base_args=$2 ;;
    --elo0) elo0=$2 ;;
    --elo1) elo1=$2 ;;
    --alpha) alpha=$2 ;;
    --beta) beta=$2 ;;
    --tc) read -r tc_base tc_inc <<<"$2" ;;
    --lanes) lanes=$2 ;;
    --overhead) overhead=$2 ;;
    --max) max_games=$2 ;;
    --openings) openings=$2 ;;
    --book) book=$2 ;;
    --book-plies) book_plies=$2 ;;
    --random-plies) random_plies=$2 ;;
    --seed) seed=$2 ;;
    --work) work=$2 ;;
    *) usage ;;
    esac
    shift 2
done
number() { [[ $2 =~ ^-?[0-9]+(\.[0-9]+)?$ ]] || { echo "sprt: $1 must be a number, not \"$2\"" >&2; exit 2; }; }
for v in "elo0 $elo0" "elo1 $elo1" "alpha $alpha" "beta $beta" "tc-increment $tc_inc"; do number $v; done
for v in "overhead $overhead" "lanes $lanes" "max $max_games" "book-plies $book_plies" "random-plies $random_plies" "seed $seed"; do
    [[ ${v#* } =~ ^[0-9]+$ ]] || { echo "sprt: ${v% *} must be a whole number" >&2; exit 2; }
done
[[ $tc_base =~ ^[0-9]+(:[0-9]+)?$ ]] || { echo "sprt: --tc wants \"MIN:SEC INC\", not \"$tc_base $tc_inc\"" >&2; exit 2; }
[ "$lanes" -ge 1 ] && [ "$max_games" -ge 2 ] || { echo "sprt: at least one lane and two games" >&2; exit 2; }

"$here/scripts/setup.sh" >&2 # xboard, xvfb and xauth among the rest, when missing
export PATH="$PATH:/usr/games"
engine="$(realpath "$engine")"
base_engine="$(realpath "${base_engine:-$engine}")"
for program in "$engine" "$base_engine"; do
    [ -x "$program" ] || { echo "sprt: no engine at $program" >&2; exit 1; }
done
# shellcheck source=scripts/pair-games.sh
. "$here/scripts/pair-games.sh"

open_work sprt

# One starter script per side.
# shellcheck disable=SC2086 # the options are words
write_starter "$work/new" "$engine" "$work/new.stderr" "$work/new.status" --ttsize=32 --move-overhead="$overhead" $new_args
# shellcheck disable=SC2086
write_starter "$work/base" "$base_engine" "$work/base.stderr" "$work/base.status" --ttsize=32 --move-overhead="$overhead" $base_args

# Openings: training games of the engine cut after their opening, the results left open (those of
# an earlier run in the same folder, when it is resumed).
if [ -z "$openings" ] && [ -s "$work/openings.pgn" ]; then
    openings="$work/openings.pgn"
elif [ -z "$openings" ]; then
    plies=$((book_plies + random_plies))
    [ "$plies" -ge 1 ] || { echo "sprt: the openings need --book-plies or --random-plies" >&2; exit 2; }
    bookarg=()
    [ -z "$book" ] || bookarg=("--book=$(realpath "$book")" "--book-plies=$book_plies")
    "$engine" datagen --games=$(((max_games + 1) / 2)) --nodes=2000 --seed="$seed" --progress=0 \
        --random-plies="$random_plies" --max-plies="$plies" --win-plies=0 --draw-plies=0 \
        "${bookarg[@]}" --out="$work/openings-raw" 2>/dev/null
    sed -e 's/ *{[^}]*}//g' -e 's/\(1-0\|0-1\|1\/2-1\/2\)$/*/' -e 's/^\[Result ".*"\]$/[Result "*"]/' \
        "$work/openings-raw.pgn" >"$work/openings.pgn"
    openings="$work/openings.pgn"
fi
openings="$(realpath "$openings")"
opening_count=$(grep -c '^\[Event ' "$openings" || true)
[ "$opening_count" -ge 1 ] || { echo "sprt: no games in $openings" >&2; exit 1; }

# The test's line over the finished pairs (the lines of pairs played again add their faults).
statistics() {
    local files=("$work"/pair-*.txt)
    [ -e "${files[0]}" ] || files=()
    /usr/bin/python3 "$here/scripts/match_stats.py" sprt --player NEW --elo0 "$elo0" --elo1 "$elo1" \
        --alpha "$alpha" --beta "$beta" --replayed "$work/replayed.txt" "${files[@]}"
}

echo "sprt: NEW $engine \"$new_args\" against BASE $base_engine \"$base_args\", $tc_base + ${tc_inc}s, elo0 $elo0 elo1 $elo1 alpha $alpha beta $beta, $lanes at a time, at most $max_games games" >&2
# Lane l plays pairs l, l + lanes, ...; each pair is one opening with both colours.
lane() {
    local l=$1 pair line
    for ((pair = l; 2 * pair < max_games; pair += lanes)); do
        [ ! -e "$work/stop" ] || return 0
        # A pair an earlier run finished counts as it is.
        ! pair_done "$work/pair-$pair" || continue
        play_pair "$work/pair-$pair" "$pair" "$work/new" NEW "$work/base" BASE NEW
        (
            flock 9
            cut -d' ' -f2- "$work/pair-$pair.txt"
            line="$(statistics)"
            echo "$line"
            case "$line" in *accepted*) touch "$work/stop" ;; esac
        ) 9>"$work/lock"
    done
}
run_lanes "$lanes" lane
echo "sprt: final: $(statistics)"
crashes="$(crash_note "$work/new.status" "$work/base.status")"
[ -z "$crashes" ] || { echo "sprt: the engines' $crashes" >&2; keep=true; }
if [ -s "$work/new.stderr" ] || [ -s "$work/base.stderr" ]; then
    echo "sprt: the engines wrote to standard error (see $work/new.stderr, $work/base.stderr)" >&2
    keep=true
fi
$keep && echo "sprt: games and logs in $work" >&2
exit 0
