# shellcheck shell=bash disable=SC2154 # the caller sets the variables named below
# Sourced by scripts/sprt.sh and scripts/engine-match.sh: games in pairs, one opening played once
# with each colour, one real xboard (-noGUI, inside xvfb-run) a pair. Each pair keeps its game file
# and its lines (scripts/match_stats.py lines) in the work folder, so that a run given the folder of
# an earlier one plays only the pairs that did not end.
#
# The caller sets: here (the checkout), work (the folder, with engine/ and home/ in it), openings
# (a PGN file) and opening_count, tc_base (xboard's -tc, minutes or minutes:seconds) and tc_inc
# (seconds).

# open_work NAME: the work folder, $work when given (kept), else a new temporary one that is removed
# at the end unless keep becomes true; with engine/ and home/ in it for the programs and xboard.
open_work() {
    keep=true
    if [ -z "$work" ]; then
        work="$(mktemp -d "/tmp/morvakin-$1-XXXXXX")"
        keep=false
    fi
    mkdir -p "$work/engine" "$work/home"
    work="$(realpath "$work")"
    trap '$keep || rm -rf "$work"' EXIT
}

# run_lanes LANES FUNCTION: FUNCTION 0 ... FUNCTION LANES-1 at the same time, until all end.
run_lanes() {
    local l pid pids=()
    for ((l = 0; l < $1; l++)); do
        "$2" "$l" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || true; done
}

# pair_done PREFIX: both games of the pair PREFIX.txt ended.
pair_done() { [ -s "$1.txt" ] && [ "$(grep -c '^[01]' "$1.txt")" -eq 2 ]; }

# Seconds a pair may take before xboard is stopped: two games of 300 moves a side at the increment,
# and a margin for starting the programs. A hang then costs a lane minutes, not the run.
pair_budget() {
    awk -v base="$tc_base" -v inc="$tc_inc" 'BEGIN {
        n = split(base, part, ":"); seconds = n == 2 ? part[1] * 60 + part[2] : part[1] * 60
        printf "%d\n", 180 + 2 * (2 * seconds + 600 * inc) }'
}

# play_pair PREFIX PAIR FIRST_COMMAND FIRST_NAME SECOND_COMMAND SECOND_NAME PLAYER
# Plays opening PAIR (counted from 0, wrapping around the openings file) with both colours into
# PREFIX.pgn, then writes PREFIX.txt with one line a game from PLAYER's side. The lines of an
# earlier attempt that did not end are added to replayed.txt in PREFIX's folder first, so that its
# faults stay counted.
play_pair() {
    local prefix=$1 pair=$2 first=$3 first_name=$4 second=$5 second_name=$6 player=$7
    local budget status=0 g
    budget="$(pair_budget)"
    if [ -s "$prefix.txt" ]; then cat "$prefix.txt" >>"$(dirname "$prefix")/replayed.txt"; fi
    rm -f "$prefix.pgn" "$prefix.txt"
    HOME="$work/home" timeout --kill-after=30 "$budget" xvfb-run -a xboard -noGUI \
        -fcp "$first" -fd "$work/engine" -fn "$first_name" -scp "$second" -sd "$work/engine" -sn "$second_name" \
        -mg 2 -tc "$tc_base" -inc "$tc_inc" -xponder -autoCallFlag true -xexit \
        -lgf "$openings" -lgi $((pair % opening_count + 1)) -sgf "$prefix.pgn" \
        -saveSettingsOnExit false -settingsFile "$work/home/xboardrc" >>"$work/xboard.log" 2>&1 || status=$?
    /usr/bin/python3 "$here/scripts/match_stats.py" lines --player "$player" --pair "$pair" "$prefix.pgn" \
        >"$prefix.tmp" 2>/dev/null || true
    # A game xboard never saved (a program that died at the start leaves xboard waiting for it) is
    # an unfinished one too.
    local players=("$first_name - $second_name" "$second_name - $first_name") why="xboard ended with status $status"
    [ "$status" -ne 124 ] || why="xboard stopped after ${budget} s"
    for ((g = $(wc -l <"$prefix.tmp"); g < 2; g++)); do
        echo "x pair $pair: ${players[g]} unfinished {not saved: $why}" >>"$prefix.tmp"
    done
    mv "$prefix.tmp" "$prefix.txt"
}

# The starter script of a Morvakin side at PATH: xboard splits its engine command at spaces, and
# the script keeps the engine's standard error and every exit status (a crash shows there). A
# resumed run whose starter differs from the earlier run's says so: its pairs would mix two tests
# (or only the folders moved, on another machine).
# write_starter PATH ENGINE STDERR STATUS OPTION...
write_starter() {
    local path=$1 engine=$2 stderr=$3 status=$4 a earlier=""
    shift 4
    [ ! -f "$path" ] || earlier="$(cat "$path")"
    {
        echo '#!/bin/sh'
        printf '%q' "$engine"
        for a in "$@"; do
            # A file an option names (--weights=FILE) is found from here: the engines run elsewhere.
            case "$a" in --*=*) [ ! -e "${a#*=}" ] || a="${a%%=*}=$(realpath "${a#*=}")" ;; esac
            printf ' %q' "$a"
        done
        printf ' "$@" 2>>%q\necho "$?" >>%q\n' "$stderr" "$status"
    } >"$path"
    chmod +x "$path"
    if [ -n "$earlier" ] && [ "$earlier" != "$(cat "$path")" ]; then
        echo "warning: $path starts another program or options than in the earlier run of this folder:" >&2
        diff <(echo "$earlier") "$path" >&2 || true
    fi
}

# The exit statuses other than 0 in the status files named ("2 exits not 0: status 134 2x"), or
# nothing.
crash_note() {
    { cat "$@" 2>/dev/null || true; } | { grep -v '^0$' || true; } | sort | uniq -c |
        awk '{ n += $1; s = s sep "status " $2 " " $1 "x"; sep = ", " } END { if (n) print n " exits not 0: " s }'
}
