#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, when missing, and the further packages
# named on the command line (scripts/setup.sh [PACKAGE...]).
set -euo pipefail
packages=(cmake g++ make libgtest-dev googletest libgaviotatb-dev gaviotatb xboard xvfb xauth fairymax polyglot
          x11-utils imagemagick dpkg-dev file man-db python3 python3-numpy python3-matplotlib
          python3-torch "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
