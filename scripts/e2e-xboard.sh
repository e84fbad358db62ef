#!/usr/bin/env bash
# Morvakin against Fairy-Max under the real xboard (-noGUI, inside xvfb-run). Afterwards the saved
# PGN is read game by game; the run fails when Morvakin made an illegal move, lost on time, crashed,
# hung, disconnected, or left a game unfinished. A match in which either engine dies while xboard
# waits for it (an opponent aborting under polyglot) is stopped a minute later and fails.
#
#   scripts/e2e-xboard.sh [--uci] [short|long] [path/to/morvakin]
#   scripts/e2e-xboard.sh [--uci] [--chess960] [--against ENGINE] [--threads N] match GAMES "XBOARD OPTIONS" -ponder|-xponder [path/to/morvakin]
#   scripts/e2e-xboard.sh [--uci] [--lanes N] [--move-overhead MS] soak GAMES [hogs|nohogs] [path/to/morvakin]
#   (any mode may also take --engine-args "WORDS": more of Morvakin's options, for example
#   --engine-args "--weights=eval/tuned.weights" plays the tuned evaluation)
#
# --uci: Morvakin speaks UCI, through Debian's polyglot adapter (a real UCI client), started without
# arguments the way UCI interfaces start engines; its options are set from polyglot's ini file.
# --against: the match opponent, fairymax (default), phalanx, sjeng or hoichess, or one of the UCI
# engines glaurung, toga2, gnuchess and stockfish (through polyglot as well, without their own
# books). --opponent-option "NAME=VALUE" (repeatable) sets a UCI opponent's option, for example
# --opponent-option UCI_LimitStrength=true --opponent-option UCI_Elo=1800 for Stockfish's strength
# limit. --threads: Morvakin's search threads.
# --chess960: the games are Chess960 (xboard's -variant fischerandom, a new start position every
# game; polyglot turns it into UCI_Chess960), implies --uci and wants glaurung or stockfish. For
# example: --chess960 --against glaurung match 20 "-tc 0:10 -inc 0.1" -xponder
# --lanes: the soak plays its matches in N xboard instances at once (default 1), each one meeting
# every time control, so that hundreds of games fit in a few hours on a small machine.
# --opponent-elo: the stockfish opponent plays at this UCI_Elo (UCI_LimitStrength on).
# --move-overhead: Morvakin's --move-overhead=MS (UCI: its Move Overhead); the soak's default is 100,
# as a loaded machine delays moves on their way, the other modes' 0 (UCI: 100).
#
# short: two quick games with pondering, for the test suite; long: 20 games mixing 40 moves in
# 1 minute, 30 s + 0.5 s increment and 1 s per move, pondering on in some of them; match: one
# match of your choice, for example: match 4 "-st 0:01" -ponder (the options may add an openings
# file: "-tc 0:15 -inc 0.15 -lgf bench/openings.pgn -lgi -2" plays each opening with both colours); soak: GAMES games (200 for the
# full soak) against Fairy-Max and Phalanx, spread evenly over 40 moves in 1 minute, 15 s + 0.15 s
# increment and 1 s per move (this one against Fairy-Max only: see below), with pondering on and off, while one busy loop per core (at the
# lowest priority, below the engines) keeps the machine loaded; "nohogs" leaves them out.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
uci=false against=fairymax threads=1 lanes=1 overhead="" variant=() engine_args="" opponent_options=() opponent_elo=""
while [ $# -gt 0 ]; do
    case "$1" in
    --uci) uci=true; shift ;;
    --chess960) uci=true; variant=(-variant fischerandom); shift ;;
    --against) [ $# -ge 2 ] || { echo "$0: --against needs an engine" >&2; exit 2; }; against=$2; shift 2 ;;
    --threads) [ $# -ge 2 ] || { echo "$0: --threads needs a number" >&2; exit 2; }; threads=$2; shift 2 ;;
    --lanes) [ $# -ge 2 ] || { echo "$0: --lanes needs a number" >&2; exit 2; }; lanes=$2; shift 2 ;;
    --move-overhead) [ $# -ge 2 ] || { echo "$0: --move-overhead needs a number" >&2; exit 2; }; overhead=$2; shift 2 ;;
    --opponent-option)
        [ $# -ge 2 ] && [[ $2 == ?*=* ]] || { echo "$0: --opponent-option needs NAME=VALUE" >&2; exit 2; }
        opponent_options+=("$2"); shift 2 ;;
    --opponent-elo)
        [ $# -ge 2 ] || { echo "$0: --opponent-elo needs a rating" >&2; exit 2; }
        opponent_elo=$2; opponent_options+=(UCI_LimitStrength=true "UCI_Elo=$2"); shift 2 ;;
    --engine-args) [ $# -ge 2 ] || { echo "$0: --engine-args needs the options" >&2; exit 2; }; engine_args=$2; shift 2 ;;
    *) break ;;
    esac
done
case "$against" in fairymax|phalanx|sjeng|hoichess|glaurung|toga2|gnuchess|stockfish) ;; *) echo "$0: --against: fairymax, phalanx, sjeng, hoichess, glaurung, toga2, gnuchess or stockfish" >&2; exit 2 ;; esac
uci_opponent() { case "$1" in glaurung|toga2|gnuchess|stockfish) return 0 ;; *) return 1 ;; esac; }
if [ ${#variant[@]} -gt 0 ]; then
    case "$against" in glaurung|stockfish) ;; *) echo "$0: --chess960 wants --against glaurung or stockfish" >&2; exit 2 ;; esac
fi
case "$threads" in ''|*[!0-9]*) echo "$0: --threads: a number" >&2; exit 2 ;; esac
case "$lanes" in ''|0|*[!0-9]*) echo "$0: --lanes: a number from 1" >&2; exit 2 ;; esac
case "$opponent_elo" in *[!0-9]*) echo "$0: --opponent-elo: a rating" >&2; exit 2 ;; esac
if [ -n "$opponent_elo" ] && [ "$against" != stockfish ]; then echo "$0: --opponent-elo wants --against stockfish" >&2; exit 2; fi
case "$overhead" in *[!0-9]*) echo "$0: --move-overhead: milliseconds" >&2; exit 2 ;; esac
mode="${1:-short}"
opponents=("$against")
if [ "$mode" = match ]; then
    [ $# -ge 4 ] || { echo "usage: $0 match GAMES \"TIME OPTIONS\" -ponder|-xponder [engine]" >&2; exit 2; }
    match_games=$2 match_tc=$3 match_ponder=$4
    shift 3
elif [ "$mode" = soak ]; then
    [ $# -ge 2 ] || { echo "usage: $0 soak GAMES [hogs|nohogs] [engine]" >&2; exit 2; }
    soak_games=$2 soak_hogs=${3:-hogs}
    case "$soak_hogs" in hogs|nohogs) ;; *) echo "usage: $0 soak GAMES [hogs|nohogs] [engine]" >&2; exit 2 ;; esac
    opponents=(fairymax phalanx)
    : "${overhead:=100}"
    shift 2
fi
uci_overhead=${overhead:-100}
overhead=${overhead:-0}
engine="$(realpath "${2:-$here/build/morvakin}")"

need=()
tools=(xboard:xboard xvfb-run:xvfb xauth:xauth)
for opponent in "${opponents[@]}"; do tools+=("$opponent:$opponent"); done
if $uci || uci_opponent "$against"; then tools+=(polyglot:polyglot); fi
for tool in "${tools[@]}"; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || [ -x "/usr/games/${tool%%:*}" ] || need+=("${tool##*:}")
done
if [ ${#need[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${need[@]}"
fi
export PATH="$PATH:/usr/games"
[ -x "$engine" ] || { echo "e2e: no engine at $engine" >&2; exit 1; }

work="$(mktemp -d /tmp/morvakin-e2e-XXXXXX)"
mkdir -p "$work/engine" "$work/home"
pgn="$work/games.pgn"
# The wrapper keeps the engine's standard error and its exit status, to find crashes. The extra
# options are quoted word by word; a file they name (--weights=FILE) is found from here, as the
# engine runs in a folder of its own.
extra=""
for word in $engine_args; do
    case "$word" in --*=*) [ ! -e "${word#*=}" ] || word="${word%%=*}=$(realpath "${word#*=}")" ;; esac
    extra+=" $(printf '%q' "$word")"
done
extra=${extra# }
cat >"$work/morvakin-wrapper" <<EOF
#!/bin/sh
"$engine" --ttsize=32 --threads=$threads --move-overhead=$overhead $extra "\$@" 2>>"$work/morvakin.stderr"
echo "\$?" >>"$work/morvakin.status"
EOF
chmod +x "$work/morvakin-wrapper"
first="$work/morvakin-wrapper"
if $uci; then
    # The move overhead keeps the UCI engine on time when the two cores are busy (the wrapper's
    # --move-overhead gives the option its starting value; polyglot's setting is the one that stays).
    cat >"$work/morvakin.ini" <<EOF
[PolyGlot]
EngineDir = $work/engine
EngineCommand = $work/morvakin-wrapper
Log = true
LogFile = $work/polyglot.log
Book = false
[Engine]
Hash = 32
Threads = $threads
Move Overhead = $uci_overhead
EOF
    first="polyglot $work/morvakin.ini"
fi
# The UCI opponents play through polyglot too, on one thread with a table of Morvakin's size and
# without a book of their own (GNU Chess speaks UCI with -u; its xboard mode is not used).
for opponent in glaurung toga2 gnuchess stockfish; do
    command=$(command -v "$opponent" || echo "/usr/games/$opponent")
    [ "$opponent" = gnuchess ] && command+=" -u"
    {
        printf '[PolyGlot]\nEngineDir = %s\nEngineCommand = %s\nLog = false\nBook = false\n' "$work/engine" "$command"
        printf '[Engine]\nHash = 32\n'
        case "$opponent" in
        toga2) printf 'Number of Threads = 1\nOwnBook = false\n' ;;
        gnuchess) printf 'OwnBook = false\n' ;;
        *) printf 'Threads = 1\n' ;;
        esac
        if [ "$opponent" = "$against" ]; then
            for option in "${opponent_options[@]}"; do printf '%s = %s\n' "${option%%=*}" "${option#*=}"; done
        fi
    } >"$work/$opponent.ini"
done

# The processes below one, and the names of the running ones among them.
descendants() {
    local child
    for child in $(pgrep -P "$1" || true); do
        echo "$child"
        descendants "$child"
    done
}
running_names() {
    local pid
    for pid in $(descendants "$1"); do cat "/proc/$pid/comm" 2>/dev/null || true; done
}

# Watches the match running as process $1 until it ends. xboard keeps its engines from game to game
# and may wait forever for one that died (an opponent aborting under polyglot leaves it so): an
# engine named in $2... that was seen and has then been gone for a minute ends the match, and its name
# is printed.
watch_match() {
    local match=$1 name running
    shift
    declare -A last_seen=()
    while kill -0 "$match" 2>/dev/null; do
        sleep 5
        running=$(running_names "$match")
        for name in "$@"; do
            if grep -qxF "$name" <<<"$running"; then
                last_seen[$name]=$SECONDS
            elif [ -n "${last_seen[$name]:-}" ] && [ $((SECONDS - last_seen[$name])) -ge 60 ]; then
                # shellcheck disable=SC2046
                kill $(descendants "$match") "$match" 2>/dev/null || true
                echo "$name"
                return
            fi
        done
    done
}

# One xboard match: games, time-control options, ponder (-ponder or -xponder), seconds allowed,
# opponent (Fairy-Max unless given), game file (the one PGN unless given).
run_match() {
    local games=$1 tc=$2 ponder=$3 budget=$4 opponent=${5:-fairymax} saved=${6:-$pgn}
    echo "e2e: $games games against $opponent, $tc, $ponder" >&2
    local command=$opponent
    [ "$opponent" = phalanx ] && command="phalanx -l-" # no learning file
    [ "$opponent" = hoichess ] && command="hoichess -x" # xboard mode
    if uci_opponent "$opponent"; then command="polyglot $work/$opponent.ini"; fi
    # shellcheck disable=SC2086
    HOME="$work/home" timeout --kill-after=30 "$budget" xvfb-run -a xboard -noGUI \
        -fcp "$first" -fd "$work/engine" -scp "$command" -sd "$work/engine" \
        -mg "$games" $tc $ponder "${variant[@]}" -autoCallFlag true -xexit -sgf "$saved" \
        -saveSettingsOnExit false -settingsFile "$work/home/xboardrc" \
        -debug -nameOfDebugFile "$work/xboard-$RANDOM.debug" >>"$work/xboard.log" 2>&1 &
    local match=$! dead
    # The opponent's program (polyglot's engine for the UCI ones) and Morvakin's, by process name.
    dead=$(watch_match "$match" "$opponent" "$(basename "$engine" | cut -c1-15)")
    if ! wait "$match" || [ -n "$dead" ]; then
        if [ -n "$dead" ]; then
            echo "e2e: FAIL: $dead died during the match and xboard waited for it; the match was stopped" >&2
        else
            echo "e2e: FAIL: xboard did not finish the match within ${budget}s (hang) or failed" >&2
        fi
        return 1
    fi
}

# The soak's CPU hogs end with the script, however it ends.
hogs=()
stop_hogs() {
    local pid
    for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${hogs[@]}"; do wait "$pid" 2>/dev/null || true; done
    hogs=()
}
trap stop_hogs EXIT

status=0
case "$mode" in
short)
    run_match 2 "-tc 0:20 -inc 0.2" "-ponder" 600 || status=1
    expected=2
    ;;
long)
    run_match 4 "-tc 1 -mps 40" "-xponder" 2400 || status=1
    run_match 4 "-tc 1 -mps 40" "-ponder" 2400 || status=1
    run_match 4 "-tc 0:30 -inc 0.5" "-xponder" 2400 || status=1
    run_match 4 "-tc 0:30 -inc 0.5" "-ponder" 2400 || status=1
    run_match 2 "-st 0:01" "-xponder" 2400 || status=1
    run_match 2 "-st 0:01" "-ponder" 2400 || status=1
    expected=20
    ;;
match)
    run_match "$match_games" "$match_tc" "$match_ponder" $((match_games * 900)) "$against" || status=1
    expected=$match_games
    ;;
soak)
    if [ "$soak_hogs" = hogs ]; then
        for _ in $(seq "$(nproc)"); do
            nice -n 19 sh -c 'while :; do :; done' &
            hogs+=($!)
        done
        echo "e2e: ${#hogs[@]} busy loops at nice 19" >&2
    fi
    # Twelve matches: each opponent under each time control with and without pondering. Match k
    # gets every twelfth game, so that a short soak still meets both opponents and every control.
    controls=("-tc 1 -mps 40" "-tc 0:15 -inc 0.15" "-st 0:01") # xboard reads -st in minutes
    # Lane l plays matches l, l + lanes, ... into a game file of its own; the files are joined after.
    lane_pids=()
    for l in $(seq 0 $((lanes - 1))); do
        (
            lane_status=0
            for k in $(seq "$l" "$lanes" 11); do
                games=$((soak_games / 12 + (k < soak_games % 12 ? 1 : 0)))
                [ "$games" -gt 0 ] || continue
                ponder=-xponder
                [ $(((k + k / 6) % 2)) -eq 1 ] && ponder=-ponder
                opponent=${opponents[k % 2]}
                # xboard flags a player at exactly 1.00 s under "st 1", with no grace: Phalanx, Sjeng
                # and HoiChess think for nearly the whole second and lose on time within a few moves
                # even on an idle machine. Fairy-Max keeps a margin, so it plays every "st 1" game.
                [ $((k % 3)) -eq 2 ] && opponent=fairymax
                run_match "$games" "${controls[k % 3]}" "$ponder" $((games * 900)) "$opponent" \
                    "$work/games-$l.pgn" || lane_status=1
            done
            exit $lane_status
        ) &
        lane_pids+=($!)
    done
    for pid in "${lane_pids[@]}"; do wait "$pid" || status=1; done
    for l in $(seq 0 $((lanes - 1))); do
        [ ! -f "$work/games-$l.pgn" ] || cat "$work/games-$l.pgn" >>"$pgn"
    done
    stop_hogs
    expected=$soak_games
    ;;
*)
    echo "usage: $0 [--uci] [short|long|match|soak] ... [engine]" >&2
    exit 2
    ;;
esac

# Every game of the PGN: the players, the result and the reason xboard gave for it.
report="$(awk '
    function finish() {
        if (white == "") return
        games++
        loser = result == "1-0" ? black : result == "0-1" ? white : ""
        morvakin_white = index(white, "Morvakin") > 0
        score_line = result
        opponent = morvakin_white ? black : white
        if (result == "1-0") { if (morvakin_white) wins++; else losses++ }
        else if (result == "0-1") { if (morvakin_white) losses++; else wins++ }
        else if (result == "1/2-1/2") draws++
        won = (result == "1-0" && morvakin_white) || (result == "0-1" && !morvakin_white)
        points[opponent] += won ? 1 : result == "1/2-1/2" ? 0.5 : 0
        met[opponent]++
        bad = ""
        if (result != "1-0" && result != "0-1" && result != "1/2-1/2") bad = "unfinished game"
        r = tolower(reason)
        if (r ~ /illegal|on time|forfeit|exit|disconnect|crash|stall|time out|timeout|abort/) {
            if (loser == "" || index(loser, "Morvakin") > 0) bad = reason
            else print "note: game " games ": opponent fault: " reason
        }
        if (bad != "") { print "FAULT: game " games " (" white " - " black "): " bad; faults++ }
        else print "game " games ": " white " - " black " " result " {" reason "}"
        white = ""; black = ""; result = ""; reason = ""
    }
    /^\[White "/ { finish(); white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white) }
    /^\[Black "/ { black = $0; sub(/^\[Black "/, "", black); sub(/"\]$/, "", black) }
    /^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
    /^[^\[]/ && /\{[^}]*\} *(1-0|0-1|1\/2-1\/2|\*) *$/ {
        s = $0; sub(/.*\{/, "", s); sub(/\}.*/, "", s); reason = s
    }
    END {
        finish()
        for (o in met) printf "against %s: %.1f of %d\n", o, points[o], met[o]
        printf "games %d  Morvakin: +%d -%d =%d  faults %d\n", games, wins, losses, draws, faults
        if (faults > 0) exit 1
    }' "$pgn" 2>&1)" || status=1
echo "$report"

played="$(grep -c '^\[White ' "$pgn" 2>/dev/null || true)"
if [ "${played:-0}" -lt "$expected" ]; then
    echo "e2e: FAIL: $played of $expected games saved" >&2
    status=1
fi
if [ ! -s "$work/morvakin.status" ]; then
    echo "e2e: FAIL: the engine's exit status was never recorded" >&2
    status=1
elif grep -qv '^0$' "$work/morvakin.status"; then
    echo "e2e: FAIL: the engine ended with a status other than 0: $(sort "$work/morvakin.status" | uniq -c | tr '\n' ' ')" >&2
    status=1
fi
if [ -s "$work/morvakin.stderr" ]; then
    echo "e2e: FAIL: the engine wrote to standard error:" >&2
    head -20 "$work/morvakin.stderr" >&2
    status=1
fi
if [ $status -ne 0 ] || [ -n "${E2E_KEEP:-}" ]; then
    echo "e2e: kept $work for inspection" >&2
else
    rm -rf "$work"
fi
exit $status
