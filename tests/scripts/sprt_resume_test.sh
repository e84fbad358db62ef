#!/usr/bin/env bash
# scripts/sprt.sh given the folder of an earlier run: pair 0, finished there (with a loss on time),
# stays as it is; pair 1, whose second game did not end, is played again, its old lines kept as
# faults; nothing else is played, and the figures count both pairs. BASE runs the program that
# --base-engine names, not NEW's.
#   tests/scripts/sprt_resume_test.sh path/to/morvakin
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
engine="$(realpath "$1")"
tmp="$(mktemp -d /tmp/morvakin-sprt-test-XXXXXX)"
fail() { echo "sprt resume: FAIL: $*" >&2; echo "sprt resume: kept $tmp" >&2; exit 1; }

work="$tmp/run"
mkdir -p "$work"
printf '[Event "a"]\n[Result "*"]\n\n1. e4 e5 *\n\n[Event "b"]\n[Result "*"]\n\n1. d4 d5 *\n' >"$work/openings.pgn"
pair0=$'1 pair 0: NEW - BASE 1-0 {Xboard adjudication: Checkmate}\n0 pair 0: BASE - NEW 1-0 {White wins on time}'
echo "$pair0" >"$work/pair-0.txt"
printf '%s\n' "0.5 pair 1: NEW - BASE 1/2-1/2 {Draw by repetition}" "x pair 1: BASE - NEW unfinished {}" >"$work/pair-1.txt"
# The base program: Morvakin behind a script that leaves a mark when it starts.
printf '#!/bin/sh\necho started >>%q\nexec %q "$@"\n' "$tmp/base-started" "$engine" >"$tmp/base-program"
chmod +x "$tmp/base-program"

output="$(timeout --kill-after=10 300 "$here/scripts/sprt.sh" --engine "$engine" --base-engine "$tmp/base-program" \
    --new "--profile=strong" --tc "0:03 0.03" --lanes 1 --max 4 --work "$work" 2>&1)" || fail "sprt.sh failed: $output"

[ "$(cat "$work/pair-0.txt")" = "$pair0" ] || fail "the finished pair changed: $(cat "$work/pair-0.txt")"
[ "$(grep -c '^[01]' "$work/pair-1.txt")" -eq 2 ] || fail "pair 1 was not played to its end: $(cat "$work/pair-1.txt")"
grep -q '^x pair 1: BASE - NEW unfinished' "$work/replayed.txt" || fail "the unfinished attempt was not kept"
[ ! -e "$work/pair-2.txt" ] || fail "a pair beyond --max was played"
[ "$(grep -c '^\[White ' "$work/pair-1.pgn")" -eq 2 ] || fail "pair 1's game file does not hold two games"
[ -s "$tmp/base-started" ] || fail "BASE did not run the --base-engine program"
final="$(grep '^sprt: final: ' <<<"$output")" || fail "no final line: $output"
[[ $final == *"pairs 2  pentanomial "* ]] || fail "the final line does not count two pairs: $final"
[[ $final =~ NEW:\ time\ ([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -ge 1 ] || fail "the earlier loss on time is not counted: $final"
[[ $final == *"unfinished 1)"* ]] || fail "the unfinished attempt is not counted: $final"
echo "$final"
rm -rf "$tmp"
