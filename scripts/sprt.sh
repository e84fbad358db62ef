#!/usr/bin/env bash
# A sequential probability ratio test between two sets of engine options (for example a tuned
# weights file against the built-in set) in the real xboard GUI (-noGUI, inside xvfb-run). Games are
# played in pairs from the same opening with colours swapped, LANES pairs at a time, until the
# log-likelihood ratio crosses a bound or MAX games are played. Every game and the running
# W/D/L, LLR and Elo (with its 95 % interval) of NEW against BASE are printed.
#
#   scripts/sprt.sh [options] --new "ENGINE OPTIONS" [--base "ENGINE OPTIONS"]
#     --engine PATH        the program both sides run (default build/morvakin)
#     --elo0 E --elo1 E    the hypotheses (default 0 and 10)
#     --alpha A --beta B   the error rates (default 0.05 and 0.05)
#     --tc "MIN SEC"       base time in minutes:seconds (xboard's -tc) and increment in seconds
#                          (default "0:05 0.05")
#     --lanes N            games played at the same time (default 2, one per core)
#     --overhead MS        each side's --move-overhead: the engine keeps its own clock (xboard sends
#                          it no time), and a busy machine delays moves on their way (default 100)
#     --max N              games at most (default 2000)
#     --openings FILE      PGN openings, played in order (default: MORE made by `morvakin datagen`:
#                          --book-plies of --book, then --random-plies random legal plies, each opening
#                          a search finds within 3 pawns)
#     --book FILE --book-plies N --random-plies N --seed N   (defaults: none, 0, 8, 1)
#     --work DIR           keep the games and logs there (default a temporary folder, removed);
#                          a run given the folder of an earlier one resumes it: its openings and
#                          finished pairs stay, and only the pairs it lacks are played
#
# Example, once a tuned set exists:  scripts/sprt.sh --new "--weights=tuned.weights"
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
engine="$here/build/morvakin" new_args="" base_args="" elo0=0 elo1=10 alpha=0.05 beta=0.05
tc_base="0:05" tc_inc="0.05" lanes=2 overhead=100 max_games=2000 openings="" book="" book_plies=0 random_plies=8 seed=1
work=""
usage() { sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
    [ $# -ge 2 ] || usage
    case "$1" in
    --engine) engine=$2 ;;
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
[ "$lanes" -ge 1 ] && [ "$max_games" -ge 2 ] || { echo "sprt: at least one lane and two games" >&2; exit 2; }

"$here/scripts/setup.sh" >&2 # xboard, xvfb and xauth among the rest, when missing
export PATH="$PATH:/usr/games"
engine="$(realpath "$engine")"
[ -x "$engine" ] || { echo "sprt: no engine at $engine" >&2; exit 1; }

keep=true
if [ -z "$work" ]; then
    work="$(mktemp -d /tmp/morvakin-sprt-XXXXXX)"
    keep=false
fi
mkdir -p "$work/engine" "$work/home"
work="$(realpath "$work")"
cleanup() { $keep || rm -rf "$work"; }
trap cleanup EXIT

# One starter script per side: xboard splits its engine command at spaces.
for side in new base; do
    args=$new_args
    [ $side = base ] && args=$base_args
    {
        echo '#!/bin/sh'
        printf 'exec %q --ttsize=32 --move-overhead=%q' "$engine" "$overhead"
        for a in $args; do
            # A file an option names (--weights=FILE) is found from here: the engines run elsewhere.
            case "$a" in --*=*) [ ! -e "${a#*=}" ] || a="${a%%=*}=$(realpath "${a#*=}")" ;; esac
            printf ' %q' "$a"
        done
        echo ' "$@" 2>>'"'$work/$side.stderr'"
    } >"$work/$side"
    chmod +x "$work/$side"
done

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

# W/D/L from NEW's side of every saved game; LLR by the normal approximation of the game score
# (the GSPRT of Fishtest and cutechess): LLR = N (s1 - s0) (2 s - s0 - s1) / (2 var).
statistics() {
    cat "$work"/pair-*.txt 2>/dev/null | awk -v elo0="$elo0" -v elo1="$elo1" -v alpha="$alpha" -v beta="$beta" '
        function score(e) { return 1 / (1 + exp(-e * log(10) / 400)) }
        function elo(s) { return s <= 0 ? -9999 : s >= 1 ? 9999 : -400 * log(1 / s - 1) / log(10) }
        $1 == "1" { w++ } $1 == "0.5" { d++ } $1 == "0" { l++ }
        END {
            n = w + d + l
            lower = log(beta / (1 - alpha)); upper = log((1 - beta) / alpha)
            llr = 0; e = 0; err = 0
            if (n > 0) {
                s = (w + d / 2) / n
                var = (w * (1 - s) ^ 2 + d * (0.5 - s) ^ 2 + l * s ^ 2) / n
                if (var > 0) {
                    s0 = score(elo0); s1 = score(elo1)
                    llr = n * (s1 - s0) * (2 * s - s0 - s1) / (2 * var)
                }
                e = elo(s)
                margin = 1.96 * sqrt(var / n)
                err = (elo(s + margin) - elo(s - margin)) / 2
            }
            verdict = llr >= upper ? "H1 accepted" : llr <= lower ? "H0 accepted" : "running"
            printf "games %d  W/D/L %d/%d/%d  LLR %.2f [%.2f, %.2f]  Elo %+.1f +- %.1f  %s\n", n, w, d, l, llr, lower, upper, e, err, verdict
        }'
}

echo "sprt: NEW \"$new_args\" against BASE \"$base_args\", $tc_base + ${tc_inc}s, elo0 $elo0 elo1 $elo1 alpha $alpha beta $beta, $lanes at a time, at most $max_games games" >&2
# Lane l plays pairs l, l + lanes, ...; each pair is one opening with both colours.
lane() {
    local l=$1 pair result
    for ((pair = l; 2 * pair < max_games; pair += lanes)); do
        [ ! -e "$work/stop" ] || return 0
        local pgn="$work/pair-$pair.pgn"
        # A pair an earlier run finished counts as it is.
        if [ -s "$work/pair-$pair.txt" ] && [ "$(grep -c '^[01]' "$work/pair-$pair.txt")" -eq 2 ]; then continue; fi
        HOME="$work/home" timeout --kill-after=30 900 xvfb-run -a xboard -noGUI \
            -fcp "$work/new" -fd "$work/engine" -fn NEW -scp "$work/base" -sd "$work/engine" -sn BASE \
            -mg 2 -tc "$tc_base" -inc "$tc_inc" -xponder -autoCallFlag true -xexit \
            -lgf "$openings" -lgi $((pair % opening_count + 1)) -sgf "$pgn" \
            -saveSettingsOnExit false -settingsFile "$work/home/xboardrc" >>"$work/xboard-$l.log" 2>&1 || true
        # NEW's points per game, with the game's line.
        awk -v pair="$pair" '
            function finish() {
                if (white == "") return
                p = result == "1/2-1/2" ? 0.5 : (result == "1-0") == (white == "NEW") ? 1 : 0
                if (result == "1-0" || result == "0-1" || result == "1/2-1/2")
                    print p, "pair " pair ": " white " - " black " " result " {" reason "}"
                else
                    print "x", "pair " pair ": " white " - " black " unfinished {" reason "}"
                white = ""
            }
            /^\[White "/ { finish(); white = $0; gsub(/^\[White "|"\]$/, "", white) }
            /^\[Black "/ { black = $0; gsub(/^\[Black "|"\]$/, "", black) }
            /^\[Result "/ { result = $0; gsub(/^\[Result "|"\]$/, "", result) }
            /\{[^}]*\} *(1-0|0-1|1\/2-1\/2|\*) *$/ { reason = $0; sub(/.*\{/, "", reason); sub(/\}.*/, "", reason) }
            END { finish() }' "$pgn" 2>/dev/null >"$work/pair-$pair.tmp" || true
        (
            flock 9
            mv "$work/pair-$pair.tmp" "$work/pair-$pair.txt"
            cut -d' ' -f2- "$work/pair-$pair.txt"
            line="$(statistics)"
            echo "$line"
            case "$line" in *accepted*) touch "$work/stop" ;; esac
        ) 9>"$work/lock"
    done
}
pids=()
for ((l = 0; l < lanes; l++)); do
    lane "$l" &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
echo "sprt: final: $(statistics)"
if [ -s "$work/new.stderr" ] || [ -s "$work/base.stderr" ]; then
    echo "sprt: the engines wrote to standard error (see $work/new.stderr, $work/base.stderr)" >&2
    keep=true
fi
$keep && echo "sprt: games and logs in $work" >&2
exit 0
