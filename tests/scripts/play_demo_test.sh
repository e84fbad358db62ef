#!/usr/bin/env bash
# scripts/play.sh --demo under xvfb-run: Morvakin plays a few moves against Fairy-Max in the xboard
# window. The saved game must be a finished game between the two with Morvakin's moves in it and no
# fault, the engine must have been started with the book and the tables play.sh hands over, and the
# screenshot must be a real picture of the board.
#   tests/scripts/play_demo_test.sh path/to/morvakin
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
engine="$(realpath "$1")"
out="$(mktemp -d /tmp/morvakin-play-test-XXXXXX)"
fail() { echo "play demo: FAIL: $*" >&2; echo "play demo: kept $out" >&2; exit 1; }

MORVAKIN_ENGINE="$engine" timeout --kill-after=10 180 xvfb-run -a "$here/scripts/play.sh" --demo "$out" ||
    fail "play.sh --demo failed"

pgn="$out/game.pgn"
[ -s "$pgn" ] || fail "no saved game"
[ "$(grep -c '^\[White ' "$pgn")" -eq 1 ] || fail "not exactly one game saved"
grep -q '^\[White "Morvakin 0.02"\]$' "$pgn" || fail "Morvakin is not White: $(grep White "$pgn")"
grep -q '^\[Black "Fairy-Max' "$pgn" || fail "Fairy-Max is not Black"
result="$(sed -n 's/^\[Result "\(.*\)"\]$/\1/p' "$pgn")"
case "$result" in 1-0 | 0-1 | 1/2-1/2) ;; *) fail "unfinished game: result '$result'" ;; esac
moves="$(sed '/^\[/d' "$pgn" | tr -s ' \n' '\n\n' | grep -c '^[0-9]*\.$' || true)"
[ "$moves" -ge 5 ] || fail "only $moves moves by White in the game"
if grep -qiE 'illegal|forfeit|on time|crash|disconnect|stall' "$pgn"; then
    fail "the game ended with a fault: $(tail -2 "$pgn")"
fi

# The engine's feature line as xboard received it: the book and the tables it was started with.
features="$(grep -m1 'first.*feature .*myname="Morvakin' "$out/xboard.debug" || true)"
[ -n "$features" ] || fail "no feature line of Morvakin in xboard's log"
book="$here/build-testdata/pychess_book.bin"
if [ -s "$book" ]; then
    [[ $features == *"option=\"Opening book file -file $book\""* ]] || fail "the engine did not get the book"
fi
[[ $features == *'option="Gaviota tablebase path -path /usr/share/gaviotatb/gtb4"'* ]] ||
    fail "the engine did not get the tablebases"

png="$out/play.png"
[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the screenshot is no PNG"
read -r width height colours < <(identify -format '%w %h %k\n' "$png")
[ "$width" -ge 200 ] && [ "$height" -ge 200 ] || fail "the screenshot is only ${width}x${height}"
[ "$colours" -ge 8 ] || fail "the screenshot has only $colours colours: an empty window"
rm -rf "$out"
echo "play demo: $moves moves, $result; screenshot ${width}x${height}"
