#!/usr/bin/env bash
# One calibration match of the strength limit: Morvakin at --elo=N against a rated engine in the real
# xboard GUI (through scripts/e2e-xboard.sh, one game at a time), then one line appended to the log
# with W/D/L, the score, the Elo difference with its 95 % error and the rating it places N at.
#
#   scripts/calibrate-elo.sh --elo N [options] [path/to/morvakin]
#     --against ENGINE     hoichess (default), phalanx, fairymax, sjeng, glaurung or stockfish
#     --anchor R           the opponent's rating (default: hoichess 1798 and phalanx 2644, CCRL
#                          Blitz; glaurung 2793, CCRL 40/40 on one CPU; stockfish its --opponent-elo,
#                          a label that drifts from the rating scale: place it by games first);
#                          needed for the others
#     --opponent-elo E     stockfish's own UCI_Elo (UCI_LimitStrength on), 1350 to 2850
#     --games G            games (default 10), each opening of the openings file with both colours
#     --tc "BASE INC"      xboard's -tc (minutes:seconds) and -inc (seconds) (default "2:00 1",
#                          the CCRL Blitz list's own control, at which the rating table was fitted)
#     --openings FILE      PGN openings (default bench/openings.pgn)
#     --log FILE           the log (default calibration.log in the current folder)
#
# Example: scripts/calibrate-elo.sh --elo 1500 --against hoichess --games 10
#          scripts/calibrate-elo.sh --elo 2200 --against stockfish --opponent-elo 2000 --anchor 2010
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
elo="" against=hoichess anchor="" opponent_elo="" games=10 tc="2:00 1"
openings="$here/bench/openings.pgn" log="calibration.log"
usage() { sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
    case "$1" in
    --elo | --against | --anchor | --opponent-elo | --games | --tc | --openings | --log)
        [ $# -ge 2 ] || usage
        case "$1" in
        --elo) elo=$2 ;;
        --against) against=$2 ;;
        --anchor) anchor=$2 ;;
        --opponent-elo) opponent_elo=$2 ;;
        --games) games=$2 ;;
        --tc) tc=$2 ;;
        --openings) openings=$2 ;;
        --log) log=$2 ;;
        esac
        shift 2
        ;;
    --*) usage ;;
    *) break ;;
    esac
done
engine="$(realpath "${1:-$here/build/morvakin}")"
whole() { [[ $2 =~ ^[0-9]+$ ]] || { echo "calibrate: $1 must be a whole number, not \"$2\"" >&2; exit 2; }; }
whole --elo "$elo"
whole --games "$games"
[ "$games" -ge 1 ] || { echo "calibrate: at least one game" >&2; exit 2; }
[ -z "$opponent_elo" ] || whole --opponent-elo "$opponent_elo"
if [ -z "$anchor" ]; then
    case "$against" in
    hoichess) anchor=1798 ;;
    phalanx) anchor=2644 ;;
    glaurung) anchor=2793 ;;
    stockfish) anchor=$opponent_elo ;;
    esac
fi
[ -n "$anchor" ] || { echo "calibrate: no known rating for $against: give --anchor" >&2; exit 2; }
whole --anchor "$anchor"
read -r tc_base tc_inc <<<"$tc"
[ -f "$openings" ] || { echo "calibrate: no openings file $openings" >&2; exit 2; }
openings="$(realpath "$openings")"

args=(--against "$against" --engine-args "--elo=$elo")
[ -z "$opponent_elo" ] || args+=(--opponent-elo "$opponent_elo")
status=0
output="$("$here/scripts/e2e-xboard.sh" "${args[@]}" match "$games" \
    "-tc $tc_base -inc $tc_inc -lgf $openings -lgi -2" -xponder "$engine" 2>&1)" || status=$?
echo "$output"
line="$(grep -E '^games [0-9]+ +Morvakin: ' <<<"$output" | tail -1)"
[ -n "$line" ] || { echo "calibrate: the match gave no result" >&2; exit 1; }
read -r wins losses draws faults < <(sed -E 's/.*\+([0-9]+) -([0-9]+) =([0-9]+) +faults ([0-9]+).*/\1 \2 \3 \4/' <<<"$line")

# The score's 95 % interval from the spread of the game results, turned into Elo. A score of 0 or 1
# has no finite difference: it is taken as half a game from the end, and an interval reaching past
# either end is open on that side (the +- then understates it).
result="$(awk -v w="$wins" -v d="$draws" -v l="$losses" -v anchor="$anchor" '
    function elo(s) {
        if (s < 0.5 / n) s = 0.5 / n
        if (s > 1 - 0.5 / n) s = 1 - 0.5 / n
        return -400 * log(1 / s - 1) / log(10)
    }
    BEGIN {
        n = w + d + l
        if (n == 0) { print "no games"; exit }
        s = (w + d / 2) / n
        var = (w * (1 - s) ^ 2 + d * (0.5 - s) ^ 2 + l * s ^ 2) / n
        margin = 1.96 * sqrt(var / n)
        diff = elo(s)
        error = (elo(s + margin) - elo(s - margin)) / 2
        low = s - margin <= 0 ? "-inf" : sprintf("%+.0f", elo(s - margin))
        high = s + margin >= 1 ? "+inf" : sprintf("%+.0f", elo(s + margin))
        printf "score %.1f%%  Elo difference %+.0f +- %.0f (95 %%: %s to %s)  rating %.0f +- %.0f", 100 * s,
            diff, error, low, high, anchor + diff, error
    }')"
entry="$(date -u +%Y-%m-%dT%H:%MZ) elo=$elo against=$against${opponent_elo:+($opponent_elo)} anchor=$anchor"
entry+=" tc=$tc_base+$tc_inc W/D/L=$wins/$draws/$losses faults=$faults $result"
echo "$entry" >>"$log"
echo "$entry"
exit $status
