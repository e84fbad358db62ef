#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build, the address+undefined
# sanitizer build, the thread sanitizer build, and the Linux i386 and Windows x86-64 programs under
# qemu and wine; last, every fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/fetch-testdata.sh
jobs="$(nproc)"

run_suite() { # build folder, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -DMORVAKIN_TESTS=ON "$@"
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" ${CTEST_FILTER:+-R "$CTEST_FILTER"})
}

run_suite build
run_suite build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVAKIN_SANITIZE=address,undefined -DMORVAKIN_BENCH=OFF
run_suite build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVAKIN_SANITIZE=thread -DMORVAKIN_BENCH=OFF
scripts/test-targets.sh
scripts/fuzz.sh 12
