#!/usr/bin/env bash
# Fetches the test data that is not kept in the repository: the Polyglot opening book that
# Debian's pychess package ships. The package is only downloaded and unpacked, never installed.
# Usage: scripts/fetch-testdata.sh [folder]   (default: build-testdata in the repository)
# Afterwards the book is at <folder>/pychess_book.bin; the tests look there (or at the path in
# MORVAKIN_TEST_BOOK).
set -euo pipefail
cd "$(dirname "$0")/.."
dest="${1:-build-testdata}"
mkdir -p "$dest"
dest="$(cd "$dest" && pwd)"
book="$dest/pychess_book.bin"

if [[ -s "$book" ]]; then
  echo "test book present: $book"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! (cd "$work" && apt-get download pychess >"$work/apt.log" 2>&1); then
  cat "$work/apt.log" >&2
  echo "could not download the pychess package; book tests will be skipped" >&2
  exit 0
fi
dpkg-deb -x "$work"/pychess_*.deb "$work/root"
found="$(find "$work/root" -name pychess_book.bin -print -quit)"
if [[ -z "$found" ]]; then
  echo "the pychess package holds no pychess_book.bin; book tests will be skipped" >&2
  exit 0
fi
cp "$found" "$book"
echo "test book: $book"
