#!/usr/bin/env bash
# Morvakin against the strongest hand-made engines Debian packages, Glaurung, Toga II and Ethereal
# 12, each through polyglot on one thread without a book, in the real xboard GUI (-noGUI, inside
# xvfb-run). Games are played in pairs, each opening of the openings file once with each colour,
# LANES pairs at a time. Every game is printed and, after every pair, that opponent's W/D/L, score,
# Elo with its 95 % error (from the pairs: scripts/match_stats.py) and the faults (losses on time,
# illegal moves, programs that exited, unfinished games); at the end one line an opponent is
# appended to the log.
#
#   scripts/engine-match.sh [options] [OPPONENT...]
#     OPPONENT             glaurung, toga2 or ethereal (Debian's ethereal-chess); default all three
#     --engine PATH        Morvakin (default build/morvakin)
#     --engine-args "OPTIONS"  Morvakin's options, for example "--profile=strong"
#     --games N            games against each opponent (default 40), an even number
#     --tc "MIN:SEC INC"   xboard's -tc and -inc (default "0:10 0.1")
#     --lanes N            pairs played at the same time (default 3)
#     --overhead MS        Morvakin's --move-overhead (default 30)
#     --openings FILE      PGN openings (default bench/openings.pgn)
#     --log FILE           the log (default engine-matches.log in the current folder)
#     --work DIR           keep the games there (default a temporary folder, removed); a run given
#                          the folder of an earlier one plays only the pairs it lacks
#
# The engines run at the priority the script is given; run it on cores of its own rather than niced.
#
# Example: scripts/engine-match.sh --engine-args "--profile=strong" --games 40 --lanes 6
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
engine="$here/build/morvakin" engine_args="" games=40 tc="0:10 0.1" lanes=3 overhead=30
openings="$here/bench/openings.pgn" log="engine-matches.log" work=""
usage() { sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
    case "$1" in
    --engine | --engine-args | --games | --tc | --lanes | --overhead | --openings | --log | --work)
        [ $# -ge 2 ] || usage
        case "$1" in
        --engine) engine=$2 ;;
        --engine-args) engine_args=$2 ;;
        --games) games=$2 ;;
        --tc) tc=$2 ;;
        --lanes) lanes=$2 ;;
        --overhead) overhead=$2 ;;
        --openings) openings=$2 ;;
        --log) log=$2 ;;
        --work) work=$2 ;;
        esac
        shift 2
        ;;
    -*) usage ;;
    *) break ;;
    esac
done
opponents=("$@")
[ ${#opponents[@]} -gt 0 ] || opponents=(glaurung toga2 ethereal)
fail() { echo "engine-match: $*" >&2; exit 2; }
[[ $games =~ ^[0-9]+$ ]] && [ "$games" -ge 2 ] && [ $((games % 2)) -eq 0 ] || fail "--games must be an even number from 2"
[[ $lanes =~ ^[0-9]+$ ]] && [ "$lanes" -ge 1 ] || fail "--lanes must be a whole number from 1"
[[ $overhead =~ ^[0-9]+$ ]] || fail "--overhead must be milliseconds"
read -r tc_base tc_inc <<<"$tc"
[[ ${tc_base:-} =~ ^[0-9]+(:[0-9]+)?$ ]] && [[ ${tc_inc:-} =~ ^[0-9]+(\.[0-9]+)?$ ]] || fail "--tc wants \"MIN:SEC INC\", not \"$tc\""
[ -f "$openings" ] || fail "no openings file $openings"
openings="$(realpath "$openings")"
opening_count=$(grep -c '^\[Event ' "$openings" || true)
[ "$opening_count" -ge 1 ] || fail "no games in $openings"
packages=(polyglot)
for who in "${opponents[@]}"; do
    case "$who" in
    glaurung | toga2) packages+=("$who") ;;
    ethereal) packages+=(ethereal-chess) ;;
    *) fail "glaurung, toga2 or ethereal, not \"$who\"" ;;
    esac
done
"$here/scripts/setup.sh" "${packages[@]}" >&2
export PATH="$PATH:/usr/games"
engine="$(realpath "$engine")"
[ -x "$engine" ] || fail "no engine at $engine"
# shellcheck source=scripts/pair-games.sh
. "$here/scripts/pair-games.sh"

open_work engines

# shellcheck disable=SC2086 # the options are words
write_starter "$work/morvakin" "$engine" "$work/morvakin.stderr" "$work/morvakin.status" \
    --ttsize=32 --move-overhead="$overhead" $engine_args

# Each opponent's polyglot file: one thread, 32 MiB of table as Morvakin, no book of its own.
# Debian's Ethereal 12 dies of an unresolved symbol as soon as it is given a SyzygyPath, and
# polyglot always passes one on (xboard sends it the tablebase folders): a filter on its way in
# drops that line.
name_of() { case "$1" in glaurung) echo Glaurung ;; toga2) echo Toga2 ;; ethereal) echo Ethereal ;; esac; }
for who in "${opponents[@]}"; do
    mkdir -p "$work/$who"
    command="$(command -v "$who" || true)"
    options='Threads = 1\nOwnBook = false\n'
    case "$who" in
    toga2) options='Number of Threads = 1\nOwnBook = false\n' ;;
    ethereal)
        command="$work/ethereal-filter"
        printf '#!/bin/sh\ngrep --line-buffered -v "^setoption name SyzygyPath" | %q\n' \
            "$(command -v ethereal-chess)" >"$command"
        chmod +x "$command"
        options='Threads = 1\n'
        ;;
    esac
    # shellcheck disable=SC2059 # the options hold the newlines
    printf "[PolyGlot]\nEngineDir = %s\nEngineCommand = %s\nLog = false\nBook = false\n[Engine]\nHash = 32\n$options" \
        "$work/engine" "$command" >"$work/$who.ini"
done

report() {
    local files=("$work/$1"/pair-*.txt)
    [ -e "${files[0]}" ] || files=()
    /usr/bin/python3 "$here/scripts/match_stats.py" match --player Morvakin --replayed "$work/$1/replayed.txt" "${files[@]}"
}

echo "engine-match: Morvakin $engine \"$engine_args\" against ${opponents[*]}, $games games each, $tc_base + ${tc_inc}s, $lanes at a time" >&2
# The pairs of every opponent in one queue, taken in turn by the lanes: job j is pair j / n of
# opponent j % n, so that the opponents advance together.
jobs=$((games / 2 * ${#opponents[@]}))
lane() {
    local j who pair
    for ((j = $1; j < jobs; j += lanes)); do
        who=${opponents[j % ${#opponents[@]}]} pair=$((j / ${#opponents[@]}))
        ! pair_done "$work/$who/pair-$pair" || continue
        play_pair "$work/$who/pair-$pair" "$pair" "$work/morvakin" Morvakin "polyglot $work/$who.ini" "$(name_of "$who")" Morvakin
        (
            flock 9
            cut -d' ' -f2- "$work/$who/pair-$pair.txt"
            echo "$who: $(report "$who")"
        ) 9>"$work/lock"
    done
}
run_lanes "$lanes" lane

for who in "${opponents[@]}"; do
    line="$(report "$who")"
    echo "engine-match: $who: $line"
    echo "$(date -u +%Y-%m-%dT%H:%MZ) morvakin=\"$engine_args\" opponent=$who tc=$tc_base+$tc_inc $line" >>"$log"
done
crashes="$(crash_note "$work/morvakin.status")"
[ -z "$crashes" ] || { echo "engine-match: Morvakin's $crashes" >&2; keep=true; }
if [ -s "$work/morvakin.stderr" ]; then
    echo "engine-match: Morvakin wrote to standard error (see $work/morvakin.stderr)" >&2
    keep=true
fi
$keep && echo "engine-match: games and logs in $work" >&2
exit 0
