#!/usr/bin/env bash
# A game against Morvakin in the xboard GUI: you play White, the engine answers as Black, with
# Debian's Polyglot book and Gaviota 3-piece tablebases (see engine-data.sh). Installs what is
# missing and builds the engine first (MORVAKIN_ENGINE=path skips the build). Words given here are
# engine options, after the book and tables: scripts/play.sh --ttsize=256, or --profile=strong for
# the strong search profile
#
#   scripts/play.sh --help
# shows this text.
#
#   scripts/play.sh --elo N [engine options...]
# plays against a weaker Morvakin, at a rating of about N (1320 to 2400; also --elo=N).
#
#   scripts/play.sh --demo FOLDER [engine options...]
# plays no game with you: Morvakin (White) and Fairy-Max play a few fast moves in the xboard window,
# xboard ends the game as a draw after MORVAKIN_DEMO_MOVES moves (default 6) and saves it to
# FOLDER/game.pgn, the window is photographed into FOLDER/play.png, and xboard is closed. The
# engine's protocol traffic is kept in FOLDER/xboard.debug. Needs a display: under xvfb-run -a.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
for word in "$@"; do
    case "$word" in
    -h | --help)
        sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
        exit 0
        ;;
    esac
done
demo=""
if [ "${1:-}" = --demo ]; then
    [ $# -ge 2 ] || { echo "usage: $0 --demo FOLDER [engine options...]" >&2; exit 2; }
    demo=$2
    shift 2
    mkdir -p "$demo"
    demo="$(cd "$demo" && pwd)"
fi

# A rating and a profile are checked here, before anything is installed or built: the engine would
# only note a bad rating on its standard error and play at full strength, and it refuses to start
# with a profile it does not know, which leaves the window waiting for it.
profiles="design"
for file in "$here"/search/*.profile; do
    [ -e "$file" ] && profiles="$profiles $(basename "$file" .profile)"
done
bad_profile() {
    echo "play: --profile needs one of: $profiles${1:+, not '$1'}" >&2
    exit 2
}
previous=""
for word in "$@"; do
    given=false
    [ "$previous" != --elo ] || { given=true; rating=$word; }
    case "$word" in --elo=*) given=true; rating=${word#--elo=} ;; esac
    if $given; then
        if ! [[ $rating =~ ^[0-9]+$ ]] || [ "$rating" -lt 1320 ] || [ "$rating" -gt 2400 ]; then
            echo "play: --elo needs a rating from 1320 to 2400, not '$rating'" >&2
            exit 2
        fi
    fi
    profile=""
    [ "$previous" != --profile ] || profile=$word
    case "$word" in --profile=*) profile=${word#--profile=} ;; esac
    if [ "$previous" = --profile ] || [[ $word == --profile=* ]]; then
        [[ " $profiles " == *" $profile "* ]] || bad_profile "$profile"
    fi
    previous=$word
done
[ "$previous" != --elo ] || { echo "play: --elo needs a rating from 1320 to 2400" >&2; exit 2; }
[ "$previous" != --profile ] || bad_profile ""

"$here/scripts/setup.sh" >&2 # xboard, Fairy-Max, xwininfo and ImageMagick among them
export PATH="$PATH:/usr/games"

engine="${MORVAKIN_ENGINE:-}"
if [ -z "$engine" ]; then
    cmake -S "$here" -B "$here/build" >&2
    cmake --build "$here/build" -j"$(nproc)" --target morvakin >&2
    engine="$here/build/morvakin"
fi
engine="$(realpath "$engine")"
[ -x "$engine" ] || { echo "play: no engine at $engine" >&2; exit 1; }
. "$here/scripts/engine-data.sh"
engine_data_args "$@"

# xboard splits its engine command at spaces: a small starter script keeps paths with spaces whole.
work="$(mktemp -d /tmp/morvakin-play-XXXXXX)"
xboard_pid=""
stop_xboard() { # the demo's xboard, which sends its engines "quit" as it ends
    if [ -n "$xboard_pid" ]; then
        kill "$xboard_pid" 2>/dev/null || true
        wait "$xboard_pid" 2>/dev/null || true
        xboard_pid=""
    fi
}
trap 'stop_xboard; rm -rf "$work"' EXIT
{
    echo '#!/bin/sh'
    printf 'exec'
    printf ' %q' "$engine" "${ENGINE_DATA_ARGS[@]}" "$@"
    echo
} >"$work/morvakin"
chmod +x "$work/morvakin"

if [ -z "$demo" ]; then
    status=0
    xboard -fcp "$work/morvakin" -fd "$work" -tc 5 -inc 2 || status=$?
    exit $status
fi

# The demo: a private settings file, so the user's own xboard set-up is neither read nor changed.
mkdir -p "$work/home"
rm -f "$demo/game.pgn" "$demo/play.png" "$demo/xboard.debug"
HOME="$work/home" xboard -fcp "$work/morvakin" -fd "$work" -scp fairymax -sd "$work" \
    -initialMode TwoMachines -tc 0:10 -inc 0.1 -adjudicateDrawMoves "${MORVAKIN_DEMO_MOVES:-6}" \
    -sgf "$demo/game.pgn" -size Mediocre -xanimate -liteBackTextureFile "" -darkBackTextureFile "" \
    -saveSettingsOnExit false -settingsFile "$work/home/xboardrc" -debug -nameOfDebugFile "$demo/xboard.debug" >"$work/xboard.log" 2>&1 &
xboard_pid=$!

# xboard writes the game when it ends; then its window shows the final position.
deadline=$((SECONDS + 120))
until grep -q '^\[Result "' "$demo/game.pgn" 2>/dev/null; do
    if ! kill -0 "$xboard_pid" 2>/dev/null; then
        xboard_pid=""
        cat "$work/xboard.log" >&2
        echo "play: xboard ended before the game did" >&2
        exit 1
    fi
    if [ $SECONDS -ge $deadline ]; then
        echo "play: the game did not end within 120 s" >&2
        exit 1
    fi
    sleep 0.2 # between looks at the file
done
# The largest of xboard's top-level windows is the board.
window="$(xwininfo -root -children | awk '/\("xboard" "[Xx][Bb]oard"\)/ {
    split($0, at, /\) +/); split(at[2], size, /[x+]/)
    if (size[1] * size[2] > best) { best = size[1] * size[2]; id = $1 } }
    END { print id }')"
if [ -z "$window" ]; then
    echo "play: no xboard window found" >&2
    exit 1
fi
# The window may still be drawing the last move: photograph it until two pictures agree.
import -window "$window" -strip -colors 64 "png8:$work/shot-a.png"
for _ in $(seq 50); do
    import -window "$window" -strip -colors 64 "png8:$work/shot-b.png"
    cmp -s "$work/shot-a.png" "$work/shot-b.png" && break
    mv "$work/shot-b.png" "$work/shot-a.png"
done
mv "$work/shot-a.png" "$demo/play.png"
stop_xboard
echo "play: game in $demo/game.pgn, screenshot $demo/play.png"
