#!/usr/bin/env bash
# Installs Debian's Python and the packages named when /usr/bin/python3 cannot import the modules:
#   scripts/need-python.sh "numpy, torch" python3-numpy python3-torch
set -euo pipefail
modules=$1; shift
/usr/bin/python3 -c "import $modules" 2>/dev/null && exit 0
missing=()
for p in python3 "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
