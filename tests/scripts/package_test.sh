#!/usr/bin/env bash
# The Debian package of a native build: built with CPack, its dependencies checked against the
# libraries the program links dynamically, installed with dpkg -i, the installed program asked for
# --version and answering an xboard ping, the tuned weights and the strong profile installed and
# loading, its manual page shown with man, and the package removed.
# Needs root (or sudo without a password) for dpkg; skips (status 77) without it, and when a
# morvakin package is installed already (it is not this test's to replace).
#   tests/scripts/package_test.sh BUILD_FOLDER
set -euo pipefail
build="$(cd "$1" && pwd)"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
version="$(sed -n 's/.*ENGINE_VERSION = "\(.*\)".*/\1/p' "$source_dir/core/version.h")"
skip() { echo "package test: SKIPPED: $*"; exit 77; }
fail() { echo "package test: FAIL: $*" >&2; exit 1; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || skip "dpkg -i needs root, and sudo asks for a password"
    SUDO="sudo -n"
fi
if [[ "$(dpkg-query -W -f='${Status}' morvakin 2>/dev/null || true)" == *"ok installed"* ]]; then
    skip "a morvakin package is installed already"
fi

work="$(mktemp -d /tmp/morvakin-package-XXXXXX)"
installed=0
cleanup() {
    if [ $installed -eq 1 ]; then $SUDO dpkg -r morvakin >/dev/null || echo "package test: could not remove the package" >&2; fi
    rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$(ls "$work"/out/morvakin_*.deb)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"

# Every shared library the program needs belongs to a package the package depends on.
depends="$(dpkg-deb -f "$deb" Depends)"
depends_names=" $(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }' | tr '\n' ' ')"
dpkg-deb -x "$deb" "$work/root"
while read -r library; do
    # awk reads the whole list: stopping early would end ldconfig by SIGPIPE, failing the pipeline.
    path="$(ldconfig -p | awk -v lib="$library" '$1 == lib && /x86-64/ && path == "" { path = $NF } END { print path }')"
    [ -n "$path" ] || fail "cannot find $library"
    owner="$(dpkg -S "$(realpath "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null || true)"
    owner="${owner%%:*}"
    [ -n "$owner" ] || fail "no package owns $path"
    [[ $depends_names == *" $owner "* ]] || fail "needs $library of $owner, but depends on: $depends"
done < <(readelf -d "$work/root/usr/bin/morvakin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

$SUDO dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
installed=1
[ "$(dpkg -L morvakin | grep -c -x -E '/usr/bin/morvakin|/usr/share/man/man6/morvakin\.6(\.gz)?|/usr/share/doc/morvakin/(README\.md|COPYING)')" -eq 4 ] ||
    fail "the package lacks the program, the manual page, the README or the licence: $(dpkg -L morvakin | tr '\n' ' ')"

[ -f /usr/share/morvakin/tuned.weights ] || fail "the package lacks /usr/share/morvakin/tuned.weights"
out="$(cd "$work" && /usr/bin/morvakin --weights=/usr/share/morvakin/tuned.weights weights 2>&1)" ||
    fail "the installed program refuses the installed weights: $out"
cmp -s /usr/share/morvakin/strong.profile "$source_dir/search/strong.profile" ||
    fail "the package lacks /usr/share/morvakin/strong.profile, or it differs from search/strong.profile"
# The installed file and the profile compiled in give the same parameters.
out="$(cd "$work" && /usr/bin/morvakin --weights=/usr/share/morvakin/strong.profile weights 2>&1)" ||
    fail "the installed program refuses the installed profile: $out"
[ "$out" = "$(cd "$work" && /usr/bin/morvakin --profile=strong weights 2>&1)" ] ||
    fail "the installed profile and --profile=strong differ"
out="$(cd "$work" && /usr/bin/morvakin --version)" || fail "--version exits with an error"
# The name and version, then the net compiled in: the program plays with it and no file beside it.
[ "$(head -n 1 <<<"$out")" = "Morvakin $version" ] && grep -qx 'Net: .* ([0-9]* hidden, S*CReLU)' <<<"$out" ||
    fail "--version printed '$out'"
out="$(cd "$work" && printf 'xboard\nprotover 2\nping 42\nquit\n' | timeout 60 /usr/bin/morvakin)" ||
    fail "the xboard session ended with an error"
grep -qx 'pong 42' <<<"$out" || fail "no pong to the ping: $out"
grep -q 'myname="Morvakin' <<<"$out" || fail "no feature line: $out"

page="$(MANPAGER=cat MANWIDTH=100 man 6 morvakin 2>&1)" || fail "man 6 morvakin: $page"
for words in "MORVAKIN(6)" "--obpath=FILE" "PROTOCOL NOTES" "FILES"; do
    grep -qF -- "$words" <<<"$page" || fail "the manual page lacks '$words'"
done

$SUDO dpkg -r morvakin >/dev/null || fail "dpkg -r"
installed=0
[ ! -e /usr/bin/morvakin ] || fail "/usr/bin/morvakin is still there after removal"
echo "package test: $(basename "$deb") (Depends: $depends) installed, ran and removed"
