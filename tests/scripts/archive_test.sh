#!/usr/bin/env bash
# The archive CPack makes of a cross build: exactly the expected files, a program that stands alone
# and answers --version under the target's emulator. scripts/test-targets.sh runs it after a target's
# unit tests.
#   tests/scripts/archive_test.sh linux-i386|windows-x64 BUILD_FOLDER
set -euo pipefail
preset=$1
build="$(cd "$2" && pwd)"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
version="$(sed -n 's/.*ENGINE_VERSION = "\(.*\)".*/\1/p' "$source_dir/core/version.h")"
fail() { echo "archive test ($preset): FAIL: $*" >&2; exit 1; }

work="$(mktemp -d /tmp/morvakin-archive-XXXXXX)"
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -B "$work/out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
top="morvakin-$version-$preset"
case $preset in
linux-i386)
    archive="$work/out/$top.tar.gz"
    [ -f "$archive" ] || fail "no $top.tar.gz: $(ls "$work/out")"
    expected="bin/morvakin share/doc/morvakin/CHANGELOG.md share/doc/morvakin/COPYING share/doc/morvakin/README.md share/man/man6/morvakin.6 share/morvakin/strong.profile share/morvakin/tuned.weights"
    weights="share/morvakin/tuned.weights"
    profile="share/morvakin/strong.profile"
    listed="$(tar -tzf "$archive" | grep -v '/$' | sort | tr '\n' ' ')"
    tar -xzf "$archive" -C "$work"
    program="$work/$top/bin/morvakin"
    run=(qemu-i386-static "$program")
    # Outputs are read whole before grep: a grep that stops early would end the reader by SIGPIPE.
    grep -q 'Class: *ELF32' <<<"$(i686-linux-gnu-readelf -h "$program")" || fail "the program is no 32-bit ELF"
    if grep -q -E 'INTERP|NEEDED' <<<"$(i686-linux-gnu-readelf -l -d "$program")"; then fail "the program is not static"; fi
    ;;
windows-x64)
    archive="$work/out/$top.zip"
    [ -f "$archive" ] || fail "no $top.zip: $(ls "$work/out")"
    expected="CHANGELOG.md COPYING README.md morvakin.exe strong.profile tuned.weights"
    weights="tuned.weights"
    profile="strong.profile"
    listed="$(unzip -Z1 "$archive" | grep -v '/$' | sort | tr '\n' ' ')"
    unzip -q "$archive" -d "$work"
    program="$work/$top/morvakin.exe"
    run=(wine "$program")
    grep -q 'pei-x86-64' <<<"$(x86_64-w64-mingw32-objdump -f "$program")" || fail "the program is no 64-bit Windows program"
    ;;
*) echo "usage: $0 linux-i386|windows-x64 BUILD_FOLDER" >&2; exit 2 ;;
esac
want="$(tr ' ' '\n' <<<"$expected" | sed "s|^|$top/|" | sort | tr '\n' ' ')"
[ "$listed" = "$want" ] || fail "the archive holds [$listed], expected [$want]"
cmp -s "$work/$top/$( [ "$preset" = windows-x64 ] && echo README.md || echo share/doc/morvakin/README.md)" \
    "$source_dir/README.md" || fail "the README differs from the repository's"
out="$(cd "$work" && WINEDEBUG=-all "${run[@]}" --version </dev/null 2>/dev/null | tr -d '\r')"
# The name and version, then the net compiled in: the program plays with it and no file beside it.
[ "$(head -n 1 <<<"$out")" = "Morvakin $version" ] && grep -qx 'Net: .* ([0-9]* hidden, S*CReLU)' <<<"$out" ||
    fail "--version printed '$out'"
# The packed weights are the repository's, and the packed program loads them.
cmp -s "$work/$top/$weights" "$source_dir/eval/tuned.weights" || fail "the packed weights differ from eval/tuned.weights"
out="$(cd "$work/$top" && WINEDEBUG=-all "${run[@]}" "--weights=$weights" weights </dev/null 2>&1 | tr -d '\r')" ||
    fail "the packed program refuses the packed weights: $out"
# The packed profile is the repository's, and it loads as a file too.
cmp -s "$work/$top/$profile" "$source_dir/search/strong.profile" || fail "the packed profile differs from search/strong.profile"
out="$(cd "$work/$top" && WINEDEBUG=-all "${run[@]}" "--weights=$profile" weights </dev/null 2>&1 | tr -d '\r')" ||
    fail "the packed program refuses the packed profile: $out"
echo "archive test ($preset): $(basename "$archive") holds $expected; --version answers; the weights and the profile load"
