#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and runs each
# for a bounded time, one after the other, starting from the seed corpora in tests/fuzz/corpus.
# Inputs the fuzzer finds go to build-fuzz/corpus (never into the repository); a crash, leak, hang or
# undefined behaviour stops the run with the input saved under build-fuzz/artifacts.
#
#   scripts/fuzz.sh [seconds-per-target] [target...]     (default 60 s; targets: every
#                                                         tests/fuzz/<target>_fuzz.cpp)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true

scripts/setup.sh clang libclang-rt-14-dev # the engine's build packages, clang and libFuzzer

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/*_fuzz.cpp; do
        name="${source##*/}"
        targets+=("${name%_fuzz.cpp}")
    done
fi
status=0
for t in "${targets[@]}"; do
    corpus="build-fuzz/corpus/$t"
    mkdir -p "$corpus" build-fuzz/artifacts
    echo "fuzz: $t for ${seconds}s" >&2
    # An input that runs a minute counts as a hang: the first iteration of a search is never cut
    # short, and in a position full of captures its quiescence search takes seconds under the
    # sanitizers on a loaded machine. The targets keep their searches, threads and tables small (the
    # protocol targets ask for two search threads at most), so libFuzzer's usual memory bound holds.
    if ! build-fuzz/tests/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t-" \
        "$corpus" "tests/fuzz/corpus/$t" >"build-fuzz/fuzz-$t.log" 2>&1; then
        echo "fuzz: FAIL: $t (see build-fuzz/fuzz-$t.log and build-fuzz/artifacts)" >&2
        grep -E "ERROR|SUMMARY|runtime error|fuzz:" "build-fuzz/fuzz-$t.log" | head -20 >&2 || true
        status=1
    else
        grep -E "^stat::(number_of_executed_units|average_exec_per_sec)|^Done" "build-fuzz/fuzz-$t.log" >&2 || true
    fi
done
exit $status
