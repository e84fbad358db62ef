#!/usr/bin/env bash
# Prepares the cross builds: installs the toolchains and the emulators when missing, then lays out the
# Gaviota tablebase library for each cross target inside its build folder.
#   build-i386/deps/   Debian's i386 packages of the library and of zlib, unpacked (never installed:
#                      that would remove the x86-64 development package)
#   build-win64/deps/  the library's original source tarball, unpacked; the Windows build compiles it
# Usage: scripts/setup-targets.sh [i386|win64|all]   (default all)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
which=${1:-all}
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
downloads=$root/third_party/downloads
mkdir -p "$downloads"

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

packages=(cmake make googletest g++-i686-linux-gnu g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
          qemu-user-static wine wine64 unzip)
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
updated=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  $SUDO apt-get update
  updated=1
fi
if [ ${#missing[@]} -gt 0 ]; then
  [ $updated -eq 1 ] || { $SUDO apt-get update; updated=1; }
  # Without recommends: wine would otherwise pull in the whole 32-bit wine and its libraries.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Debian's i386 packages of the library and of zlib: static archives and headers.
setup_i386() {
  local dest=$root/build-i386/deps
  [ -f "$dest/.complete" ] && return 0
  local debs=$downloads/i386
  mkdir -p "$debs"
  if ! ls "$debs"/libgaviotatb-dev_*_i386.deb "$debs"/zlib1g-dev_*_i386.deb >/dev/null 2>&1; then
    if ! apt-cache show libgaviotatb-dev:i386 >/dev/null 2>&1; then $SUDO apt-get update; fi
    (cd "$debs" && apt-get -o APT::Sandbox::User=root download libgaviotatb-dev:i386 zlib1g-dev:i386)
  fi
  rm -rf "$dest"
  mkdir -p "$dest"
  for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$dest"; done
  touch "$dest/.complete"
}

# The library's original source from Debian's archive. The machine's apt lists carry no source
# entries, so a private apt state with one deb-src entry is used; the system's set-up is untouched.
setup_win64() {
  local dest=$root/build-win64/deps
  [ -f "$dest/.complete" ] && return 0
  local src=$downloads/source
  mkdir -p "$src"
  if ! ls "$src"/gaviotatb_*.orig.tar.* >/dev/null 2>&1; then
    local state=$src/apt
    mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
    local uri="" suite=""
    # The mirror and release the machine already uses for its main archive: nothing else is used.
    main_archive() {
      apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
        awk '$2 !~ /[-\/]/' | head -n 1
    }
    read -r uri suite < <(main_archive) || true
    if [ -z "$uri" ] && [ $updated -eq 0 ]; then # package lists never fetched on this machine yet
      $SUDO apt-get update
      updated=1
      read -r uri suite < <(main_archive) || true
    fi
    if [ -z "$uri" ] || [ -z "$suite" ]; then
      echo "setup-targets: the machine's apt set-up names no main Debian archive (apt-get indextargets" >&2
      echo "shows no package list of a release); configure apt's sources and run 'apt-get update'," >&2
      echo "then run this script again. The Windows build needs the Gaviota library's source from it." >&2
      exit 1
    fi
    cat >"$state/source.sources" <<EOF
Types: deb-src
URIs: $uri
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    local opts=(-o "Dir::Etc::SourceList=$state/source.sources" -o "Dir::Etc::SourceParts=/nonexistent"
                -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache"
                -o "APT::Sandbox::User=root")
    apt-get "${opts[@]}" update
    (cd "$src" && apt-get "${opts[@]}" source --download-only --tar-only gaviotatb)
  fi
  rm -rf "$dest"
  mkdir -p "$dest"
  tar -xf "$(ls "$src"/gaviotatb_*.orig.tar.* | head -n 1)" -C "$dest"
  mv "$dest"/gaviotatb-* "$dest/gaviotatb"
  touch "$dest/.complete"
}

case $which in
  i386) setup_i386 ;;
  win64) setup_win64 ;;
  all) setup_i386; setup_win64 ;;
  *) echo "usage: $0 [i386|win64|all]" >&2; exit 2 ;;
esac
