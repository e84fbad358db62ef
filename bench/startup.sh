#!/usr/bin/env bash
# Start-up time and peak resident memory of two engine programs, side by side in one run: --version,
# --help, the xboard and UCI modes to their first answer and out again, the smallest table sizes,
# eight search threads, and a short search in each protocol. The two programs take turns, run by
# run, so that a busy machine disturbs both alike; times are medians, memory the largest peak.
# Usage: bench/startup.sh [reference program [program [runs]]]
#        (default: /usr/games/morvakin if installed, build/morvakin, 9 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
reference=${1:-/usr/games/morvakin}
program=${2:-build/morvakin}
runs=${3:-9}

for p in "$reference" "$program"; do
  [ -x "$p" ] || { echo "missing program $p" >&2; exit 1; }
done
if [ ! -x /usr/bin/time ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update >&2
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y time >&2
fi

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

# name | options | input | text the output must hold
cases=(
  "--version|--version||Morvakin"
  "--help|--help||Usage"
  "xboard to feature line||xboard\nprotover 2\nquit\n|done=1"
  "UCI to uciok|-u|uci\nquit\n|uciok"
  "xboard, smallest tables|--ttsize=1 --ptsize=1 --gavsize=1|xboard\nprotover 2\nquit\n|done=1"
  "UCI, Threads 8|-u|uci\nsetoption name Threads value 8\nisready\nquit\n|readyok"
  "UCI, Hash 16 after start|-u|uci\nsetoption name Hash value 16\nisready\nquit\n|readyok"
  "xboard, sd 7 search|--ttsize=1 --ptsize=1 --gavsize=1|xboard\nprotover 2\nnew\nsd 7\ngo\n|move "
  "xboard, sd 7 search, default||xboard\nprotover 2\nnew\nsd 7\ngo\n|move "
  "UCI, Threads 8, depth 7|-u|uci\nsetoption name Threads value 8\nposition startpos\ngo depth 7\n|bestmove"
)

# One run: prints "milliseconds kilobytes". A search case is ended by "quit" once its answer is out.
run() {
  local prog=$1 options=$2 input=$3 marker=$4 start end
  # shellcheck disable=SC2086
  set -- $options
  start=$(date +%s%N)
  if [[ $input == *quit* || -z $input ]]; then
    printf "%b" "$input" | /usr/bin/time -f %M -o "$tmp/rss" "$prog" "$@" >"$tmp/out" 2>&1
  else
    { printf "%b" "$input"
      for _ in $(seq 600); do grep -q "$marker" "$tmp/out" 2>/dev/null && break; sleep 0.05; done
      printf "quit\n"; } | /usr/bin/time -f %M -o "$tmp/rss" "$prog" "$@" >"$tmp/out" 2>&1
  fi
  end=$(date +%s%N)
  grep -q -- "$marker" "$tmp/out" || { echo "no \"$marker\" from $prog $options" >&2; exit 1; }
  echo "$(((end - start) / 1000000)) $(tail -1 "$tmp/rss")"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
largest() { sort -n | tail -1; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, $runs runs each"
printf "%-32s %12s %12s %14s %14s\n" "case" "ref ms" "new ms" "ref peak MB" "new peak MB"
for c in "${cases[@]}"; do
  IFS='|' read -r name options input marker <<<"$c"
  : >"$tmp/ref"; : >"$tmp/new"
  for _ in $(seq "$runs"); do
    run "$reference" "$options" "$input" "$marker" >>"$tmp/ref"
    run "$program" "$options" "$input" "$marker" >>"$tmp/new"
  done
  printf "%-32s %12s %12s %14s %14s\n" "$name" \
    "$(cut -d' ' -f1 "$tmp/ref" | median)" "$(cut -d' ' -f1 "$tmp/new" | median)" \
    "$(cut -d' ' -f2 "$tmp/ref" | largest | awk '{ printf "%.1f", $1 / 1024 }')" \
    "$(cut -d' ' -f2 "$tmp/new" | largest | awk '{ printf "%.1f", $1 / 1024 }')"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
