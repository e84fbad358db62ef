#!/usr/bin/env bash
# One match between two opponents of the strength limit's calibration, neither of them Morvakin, in
# the real xboard GUI (-noGUI, inside xvfb-run), one game at a time: it places a step of Stockfish's
# own strength limit on the rating scale (against a rated engine, or against another step), so that
# Morvakin's levels can be measured against the step where no rated engine is near. One line with
# W/D/L from FIRST's side and the faults is appended to the log.
#
#   scripts/anchor-match.sh [options] FIRST SECOND
#     FIRST, SECOND        hoichess, phalanx, glaurung (through Debian's polyglot), or stockfish:E
#                          (Stockfish with UCI_LimitStrength on and UCI_Elo E, 1350 to 2850,
#                          through polyglot)
#     --games G            games (default 40), each opening of the openings file with both colours
#     --tc "BASE INC"      xboard's -tc (minutes:seconds) and -inc (seconds) (default "0:10 0.1")
#     --openings FILE      PGN openings (default bench/openings.pgn)
#     --log FILE           the log (default anchors.log in the current folder)
#     --work DIR           keep the games there (default a temporary folder, removed)
#
# Example: scripts/anchor-match.sh --log doc/anchors.log stockfish:1950 hoichess
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
games=40 tc="0:10 0.1" openings="$here/bench/openings.pgn" log="anchors.log" work=""
usage() { sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
    case "$1" in
    --games | --tc | --openings | --log | --work)
        [ $# -ge 2 ] || usage
        case "$1" in
        --games) games=$2 ;;
        --tc) tc=$2 ;;
        --openings) openings=$2 ;;
        --log) log=$2 ;;
        --work) work=$2 ;;
        esac
        shift 2
        ;;
    --*) usage ;;
    *) break ;;
    esac
done
[ $# -eq 2 ] || usage
[[ $games =~ ^[0-9]+$ ]] && [ "$games" -ge 1 ] || { echo "anchor-match: --games must be a whole number from 1" >&2; exit 2; }
read -r tc_base tc_inc <<<"$tc"
[[ ${tc_base:-} =~ ^[0-9]+(:[0-9]+)?$ ]] && [[ ${tc_inc:-} =~ ^[0-9]+(\.[0-9]+)?$ ]] ||
    { echo "anchor-match: --tc wants \"MIN:SEC INC\", not \"$tc\"" >&2; exit 2; }
[ -f "$openings" ] || { echo "anchor-match: no openings file $openings" >&2; exit 2; }
openings="$(realpath "$openings")"

packages=()
for who in "$@"; do
    case "$who" in
    hoichess | phalanx) packages+=("$who") ;;
    glaurung) packages+=(glaurung polyglot) ;;
    stockfish:*)
        e=${who#stockfish:}
        [[ $e =~ ^[0-9]+$ ]] && [ "$e" -ge 1350 ] && [ "$e" -le 2850 ] ||
            { echo "anchor-match: stockfish's UCI_Elo runs from 1350 to 2850, not \"$e\"" >&2; exit 2; }
        packages+=(stockfish polyglot)
        ;;
    *) echo "anchor-match: hoichess, phalanx, glaurung or stockfish:E, not \"$who\"" >&2; exit 2 ;;
    esac
done
[ "$1" != "$2" ] || { echo "anchor-match: two different opponents" >&2; exit 2; }
"$here/scripts/setup.sh" "${packages[@]}" >&2
export PATH="$PATH:/usr/games"

keep=true
if [ -z "$work" ]; then
    work="$(mktemp -d /tmp/morvakin-anchors-XXXXXX)"
    keep=false
fi
mkdir -p "$work/engine" "$work/home"
work="$(realpath "$work")"
cleanup() { $keep || rm -rf "$work"; }
trap cleanup EXIT

# The command xboard starts for an opponent: Phalanx without its learning file, HoiChess in its
# xboard mode, Glaurung and Stockfish through polyglot on one thread without a book, 32 MiB of table
# as Morvakin.
command_for() {
    case "$1" in
    hoichess) echo "hoichess -x" ;;
    phalanx) echo "phalanx -l-" ;;
    glaurung)
        local ini="$work/glaurung.ini"
        printf '[PolyGlot]\nEngineDir = %s\nEngineCommand = %s\nLog = false\nBook = false\n' \
            "$work/engine" "$(command -v glaurung)" >"$ini"
        printf '[Engine]\nHash = 32\nThreads = 1\n' >>"$ini"
        echo "polyglot $ini"
        ;;
    stockfish:*)
        local ini="$work/${1/:/-}.ini"
        printf '[PolyGlot]\nEngineDir = %s\nEngineCommand = %s\nLog = false\nBook = false\n' \
            "$work/engine" "$(command -v stockfish)" >"$ini"
        printf '[Engine]\nHash = 32\nThreads = 1\nUCI_LimitStrength = true\nUCI_Elo = %s\n' "${1#stockfish:}" >>"$ini"
        echo "polyglot $ini"
        ;;
    esac
}
first="$(command_for "$1")" second="$(command_for "$2")"
pgn="$work/games.pgn"
HOME="$work/home" timeout --kill-after=30 $((games * 900)) xvfb-run -a xboard -noGUI \
    -fcp "$first" -fd "$work/engine" -fn FIRST -scp "$second" -sd "$work/engine" -sn SECOND \
    -mg "$games" -tc "$tc_base" -inc "$tc_inc" -xponder -autoCallFlag true -xexit \
    -lgf "$openings" -lgi -2 -sgf "$pgn" \
    -saveSettingsOnExit false -settingsFile "$work/home/xboardrc" >>"$work/xboard.log" 2>&1 || true

# FIRST's results; a game that did not end on the board (time, illegal move, a lost engine, or not
# finished at all) is a fault of the side that lost it, or of the match.
summary="$(awk '
    function finish() {
        if (white == "") return
        first_white = white == "FIRST"
        r = tolower(reason)
        if (result != "1-0" && result != "0-1" && result != "1/2-1/2") { faults++; print "FAULT: unfinished {" reason "}" }
        else if (r ~ /illegal|on time|forfeit|exit|disconnect|crash|stall|abort/) { faults++; print "FAULT: " white " - " black " " result " {" reason "}" }
        if (result == "1/2-1/2") d++
        else if ((result == "1-0") == first_white && (result == "1-0" || result == "0-1")) w++
        else if (result == "1-0" || result == "0-1") l++
        white = ""; reason = ""; result = ""
    }
    /^\[White "/ { finish(); white = $0; gsub(/^\[White "|"\]$/, "", white) }
    /^\[Black "/ { black = $0; gsub(/^\[Black "|"\]$/, "", black) }
    /^\[Result "/ { result = $0; gsub(/^\[Result "|"\]$/, "", result) }
    /\{[^}]*\} *(1-0|0-1|1\/2-1\/2|\*) *$/ { reason = $0; sub(/.*\{/, "", reason); sub(/\}.*/, "", reason) }
    END { finish(); printf "W/D/L=%d/%d/%d faults=%d\n", w, d, l, faults }' "$pgn" 2>/dev/null || echo "W/D/L=0/0/0 faults=1")"
echo "$summary"
line="$(tail -1 <<<"$summary")"
entry="$(date -u +%Y-%m-%dT%H:%MZ) first=$1 second=$2 tc=$tc_base+$tc_inc $line"
echo "$entry" >>"$log"
echo "$entry"
