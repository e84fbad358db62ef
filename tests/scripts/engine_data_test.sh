#!/usr/bin/env bash
# The options run.sh and play.sh put before the user's: the book and the tables, unless the user's
# own words name a book or a tablebase folder the way the engine's parser reads them.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
. "$here/scripts/engine-data.sh"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
echo book >"$data/book.bin"
mkdir "$data/tables"
ENGINE_BOOK="$data/book.bin" ENGINE_TABLES="$data/tables"
both="--obpath=$data/book.bin --gavpath=$data/tables"
book="--obpath=$data/book.bin"
tables="--gavpath=$data/tables"

failures=0
check() { # expected, the user's words...
    local expected=$1; shift
    engine_data_args "$@" 2>/dev/null
    if [ "${ENGINE_DATA_ARGS[*]}" != "$expected" ]; then
        echo "FAIL: user words [$*]: got [${ENGINE_DATA_ARGS[*]}], expected [$expected]" >&2
        failures=$((failures + 1))
    fi
}
check "$both"
check "$both" -d --ttsize=64
check "$tables" --obpath=mine.bin
check "$tables" --obpath mine.bin
check "$tables" --ob=mine.bin      # a unique abbreviation is the same option to the engine
check "$book" --gavpath=/tb
check "$book" --gavp /tb
check "" --gavpath=/tb --obpath=x.bin
check "$both" --gav=/tb            # ambiguous (gavsize, gavpath): the engine takes no folder from it
check "$both" --gavsize=64
check "$both" --obpathx=y          # no such option
check "$both" -- --obpath=x.bin    # a plain word after --

# A missing book or folder is left out, with a note, instead of handing the engine a dead path.
ENGINE_TABLES="$data/none"
check "$book"
ENGINE_BOOK="$data/none.bin" ENGINE_TABLES="$data/tables"
check "$tables"

# play.sh refuses a bad rating, and a profile the engine does not know, before it installs, builds
# or starts anything.
refused() { # message, then the words of each case
    local message=$1 words answer
    shift
    for words in "$@"; do
        # shellcheck disable=SC2086
        if answer="$(MORVAKIN_ENGINE=/nonexistent "$here/scripts/play.sh" $words 2>&1)"; then
            echo "FAIL: play.sh $words was accepted" >&2
            failures=$((failures + 1))
        elif [[ $answer != "$message"* ]]; then
            echo "FAIL: play.sh $words: $answer" >&2
            failures=$((failures + 1))
        fi
    done
}
refused "play: --elo needs a rating from 1320 to 2400" "--elo abc" "--elo=1319" "--elo 2401" "--ttsize=8 --elo" \
    "--elo=" "--elo -5"
refused "play: --profile needs one of: design strong" "--profile bogus" "--profile=bogus" "--profile=" \
    "--ttsize=8 --profile" "--profile=Strong"
# --help shows the usage and starts nothing.
for words in "--help" "--elo 1500 -h"; do
    # shellcheck disable=SC2086
    if ! message="$(MORVAKIN_ENGINE=/nonexistent "$here/scripts/play.sh" $words 2>&1)" ||
        [[ $message != "A game against Morvakin in the xboard GUI"*"scripts/play.sh --demo FOLDER"* ]]; then
        echo "FAIL: play.sh $words: $message" >&2
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] || exit 1
echo "engine data: all cases passed"
