#!/usr/bin/env bash
# Builds the Linux i386 and Windows x86-64 targets and tests them on this machine: their unit tests
# run under qemu-i386-static and wine, each program must stand alone (no shared libraries, no DLL
# beside the system's), its CPack archive must hold the program and its documents, and a protocol
# session must give the same transcript as the native program.
# Usage: scripts/test-targets.sh [linux-i386] [windows-x64]   (default both)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(linux-i386 windows-x64)
jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2

scripts/setup-targets.sh
export WINEDEBUG=-all

failures=()
fail() { echo "FAILED: $*" >&2; failures+=("$*"); }

# The native program the transcripts are compared with: the usual build folder when it exists,
# else the linux-x64 preset.
native_program() {
  if [ -f build/CMakeCache.txt ]; then
    cmake --build build -j"$jobs" --target morvakin >&2
    echo "$root/build/morvakin"
  else
    cmake --preset linux-x64 >&2
    cmake --build build-x64 -j"$jobs" --target morvakin >&2
    echo "$root/build-x64/morvakin"
  fi
}

# Thinking lines carry the search time (third number): the only field that differs between runs.
normalise() { awk '/^[0-9]+ -?[0-9]+ [0-9]+ [0-9]+/ { $3 = "T" } { print }'; }

# The node counts of `morvakin bench` with the words given, per position and in all, without the
# speed: the same on every target, in both profiles and at every depth.
bench_counts() { # command...
  local work
  work=$(mktemp -d)
  (cd "$work" && "$@" 2>/dev/null | tr -d '\r' | sed 's/ [0-9]* nps$//')
  rm -rf "$work"
}

# Plays a session file (see tests/targets/game.txt) with a program started by the words given, in
# an empty folder, and writes the normalised transcript with the exit status to standard output.
play_session() { # session-file command...
  local script
  script=$(realpath "$1"); shift
  local work
  work=$(mktemp -d)
  (
    cd "$work"
    coproc ENGINE { exec "$@" 2>&1; }
    local pid=$ENGINE_PID # bash unsets ENGINE_PID once the program has ended
    exec {to}>&"${ENGINE[1]}" {from}<&"${ENGINE[0]}"
    local line cmd
    wait_for() {
      while IFS= read -r -t 300 line <&"$from"; do
        line=${line%$'\r'}
        printf '%s\n' "$line"
        [[ $line == "$1"* ]] && return 0
      done
      printf '!! no line starting with "%s"\n' "$1"
      return 1
    }
    while IFS= read -r cmd; do
      case $cmd in
        '#wait '*) wait_for "${cmd#\#wait }" || break ;;
        '#'* | '') ;;
        *) printf '%s\n' "$cmd" >&"$to" ;;
      esac
    done <"$script"
    exec {to}>&-
    while IFS= read -r -t 300 line <&"$from"; do printf '%s\n' "${line%$'\r'}"; done
    local status=0
    wait "$pid" || status=$?
    echo "exit status $status"
  ) | normalise
  rm -rf "$work"
}

check_standalone() { # preset program
  case $1 in
    linux-i386)
      if i686-linux-gnu-readelf -l -d "$2" | grep -q -E 'INTERP|NEEDED'; then
        fail "$1: the program is not linked statically"
      fi ;;
    windows-x64)
      local dlls
      dlls=$(x86_64-w64-mingw32-objdump -p "$2" | awk '/DLL Name:/ { print tolower($3) }' |
             grep -v -x -E 'kernel32\.dll|msvcrt\.dll|user32\.dll|advapi32\.dll|ws2_32\.dll|shell32\.dll' || true)
      [ -z "$dlls" ] || fail "$1: the program needs DLLs beside the system's: $dlls" ;;
  esac
}

native=""
for preset in "${targets[@]}"; do
  case $preset in
    linux-i386) dir=build-i386; program=$root/$dir/morvakin; launch=(qemu-i386-static "$program") ;;
    windows-x64) dir=build-win64; program=$root/$dir/morvakin.exe; launch=(wine "$program")
                 # Start wine's background server first: started by a test, it would keep the
                 # test's output pipes open.
                 wine wineboot </dev/null >/dev/null 2>&1 || true ;;
    *) echo "unknown target $preset (linux-i386, windows-x64)" >&2; exit 2 ;;
  esac
  echo "=== $preset: build"
  cmake --preset "$preset" -DMORVAKIN_BENCH=OFF -DMORVAKIN_TESTS=ON
  cmake --build "$dir" -j"$jobs"
  check_standalone "$preset" "$program"

  echo "=== $preset: unit tests"
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j"$jobs") || fail "$preset: unit tests"

  echo "=== $preset: archive"
  tests/scripts/archive_test.sh "$preset" "$dir" || fail "$preset: archive (cpack)"

  echo "=== $preset: protocol session"
  [ -n "$native" ] || native=$(native_program)
  tbargs=(--gavpath=/usr/share/gaviotatb/gtb4)
  expected=$(play_session tests/targets/game.txt "$native" "${tbargs[@]}")
  if [ "$preset" = windows-x64 ]; then
    # Windows lays a transposition-table entry out in 24 bytes: the same entry count is 192 MiB.
    expected=${expected//"Transposition table size in MiB -spin 128 "/"Transposition table size in MiB -spin 192 "}
  fi
  actual=$(play_session tests/targets/game.txt "${launch[@]}" "${tbargs[@]}")
  if ! diff <(echo "$expected") <(echo "$actual") >"$dir/session.diff"; then
    cat "$dir/session.diff"
    fail "$preset: the protocol session differs from the native program's (see above)"
  fi
  grep -q '^move ' <<<"$actual" || fail "$preset: no move in the protocol session"

  echo "=== $preset: bench counts"
  for words in "bench" "--profile=strong bench" "bench 5" "--profile=strong bench 5"; do
    # shellcheck disable=SC2086
    expected=$(bench_counts "$native" $words)
    # shellcheck disable=SC2086
    actual=$(bench_counts "${launch[@]}" $words)
    if ! diff <(echo "$expected") <(echo "$actual") >"$dir/bench.diff"; then
      cat "$dir/bench.diff"
      fail "$preset: morvakin $words counts differently from the native program (see above)"
    else
      echo "morvakin $words: $(tail -n 1 <<<"$actual")"
    fi
  done

  echo "=== $preset: table sizes of 4096 MiB and more"
  actual=$(play_session tests/targets/sizes.txt "${launch[@]}" --ttsize=4096 --ptsize=4096 --gavsize=4096)
  echo "$actual"
  grep -q '^move ' <<<"$actual" || fail "$preset: no move after the large table sizes"
  grep -q '^exit status 0$' <<<"$actual" || fail "$preset: bad exit after the large table sizes"
done

if [ ${#failures[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failures[@]}"
  exit 1
fi
echo "targets: all checks passed on ${targets[*]}"
