#!/usr/bin/env bash
# The shipped weights (eval/tuned.weights): the program loads them, prints back exactly their values
# (the weights added to the list after them at their built-in 0), and they are not the built-in set
# (a file left equal to it would ship nothing). They give no search
# parameter, so that they combine with any profile: the built-in ones are printed after them.
#   tests/scripts/tuned_weights_test.sh PROGRAM
set -euo pipefail
program=$1
file="$(cd "$(dirname "$0")/../.." && pwd)/eval/tuned.weights"
fail() { echo "tuned weights test: FAIL: $*" >&2; exit 1; }
values() { sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' | sort; }
weights() { sed '/^# Search parameters:/,$d'; }    # the weights of `morvakin weights`
search() { sed -n '/^# Search parameters:/,$p'; } # the search parameters after them
earlier() { sed '/^# Added later:/,$d'; }          # the weights before those added later
later() { sed -n '/^# Added later:/,$p'; }

printed="$("$program" "--weights=$file" weights 2>&1)" || fail "the program refuses $file: $printed"
[ "$(weights <<<"$printed" | earlier | values)" = "$(values <"$file")" ] || fail "the printed set is not the file's"
[ -z "$(weights <<<"$printed" | later | values | grep -Ev '^[A-Z0-9_]+( 0)+$')" ] || fail "the weights added later are not 0"
[ "$(weights <<<"$printed" | values)" != "$("$program" weights | weights | values)" ] || fail "$file is the built-in set"
[ "$(search <<<"$printed")" = "$("$program" weights | search)" ] || fail "$file changes search parameters"
echo "tuned weights test: $file loads and differs from the built-in set"
