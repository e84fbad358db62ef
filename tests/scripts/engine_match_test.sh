#!/usr/bin/env bash
# scripts/engine-match.sh against Debian's Ethereal 12 for one pair of games: Ethereal dies as soon
# as it is given a SyzygyPath, which polyglot always passes on, so both games ending on the board
# without a fault shows the filter on its way in at work; the log gets the match's line. Skipped
# when ethereal-chess is not installed.
#   tests/scripts/engine_match_test.sh path/to/morvakin
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
engine="$(realpath "$1")"
[ "$(dpkg-query -W -f='${Status}\n' ethereal-chess polyglot 2>/dev/null | grep -c "install ok installed")" -eq 2 ] || exit 77
tmp="$(mktemp -d /tmp/morvakin-engine-match-test-XXXXXX)"
fail() { echo "engine match: FAIL: $*" >&2; echo "engine match: kept $tmp" >&2; exit 1; }

output="$(timeout --kill-after=10 300 "$here/scripts/engine-match.sh" --engine "$engine" --games 2 --tc "0:03 0.03" \
    --lanes 1 --work "$tmp/run" --log "$tmp/log" ethereal 2>&1)" || fail "engine-match.sh failed: $output"
for colour in "Morvakin - Ethereal" "Ethereal - Morvakin"; do
    grep -Eq "^pair 0: $colour (1-0|0-1|1/2-1/2) " <<<"$output" || fail "no ended game $colour: $output"
done
line="$(cat "$tmp/log")"
[[ $line == *"opponent=ethereal tc=0:03+0.03 pairs 1  pentanomial "*" faults 0 ("* ]] || fail "the log's line: $line"
[ ! -s "$tmp/run/morvakin.stderr" ] || fail "Morvakin wrote to standard error: $(head -5 "$tmp/run/morvakin.stderr")"
rm -rf "$tmp"
