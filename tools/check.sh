#!/usr/bin/env bash
# Every check, from a fresh clone: set-up, generated files up to date, the four
# builds and the fuzz build, every library source compiling alone, the native and
# 32-bit tests, the Windows smoke tests under Wine, and the DLLs' exported names.
set -u
cd "$(dirname "$0")/.."

# Set-up installed the real emoji fonts: tests that read them fail here if they are gone.
export KIV_REQUIRE_REAL_FONTS=1
jobs=$(nproc)
failed=()
log=$(mktemp)
timing=$(mktemp)
summary=()
# cpu: sets CPU to the user+sys seconds of this shell and of every child it has waited
# for (the builds, the test runs and everything they waited for in turn). `times` must
# run in this shell: in a command substitution it would count only the subshell's.
cpu() {
  times >"$timing"
  CPU=$(awk '{ for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } } END { printf "%.1f", s }' "$timing")
}
steps=$(mktemp -d)
trap 'rm -rf "$log" "$timing" "$steps"' EXIT
step() { # name, command...
  local name=$1 start=$SECONDS cpu0; shift
  cpu; cpu0=$CPU
  echo "==== $name"
  if "$@" 2>&1 | tee -a "$log" "$steps/$name"; [ "${PIPESTATUS[0]}" -eq 0 ]; then
    echo "==== $name: ok"
  else
    echo "==== $name: FAILED"
    failed+=("$name")
  fi
  cpu
  summary+=("$(awk -v n="$name" -v w=$((SECONDS - start)) -v c="$CPU" -v c0="$cpu0" \
                 'BEGIN { printf "%-22s %6d s wall %8.1f s CPU", n, w, c - c0 }')")
}
report() {
  printf '%s\n' "${summary[@]}"
  cpu
  echo "check: $SECONDS s wall, $CPU s CPU (user+sys) on $(nproc) processors"
}
build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"; }

step "set-up" bash tools/setup.sh
[ ${#failed[@]} -eq 0 ] || { report; echo "check: set-up failed"; exit 1; }
step "generated files" bash tools/check-generated.sh
step "context writes" bash tools/check-context-writes.sh
step "ladder" bash tools/check-ladder.sh
step "ladder check test" bash tools/check-ladder-test.sh
step "native build" build native
# The test programs write their reports here; the closing line counts their tests.
rm -rf build/native/test-reports build/native32/test-reports
step "native tests" ctest --preset native -j "$jobs" -LE fuzz
# Every fuzz target over its committed seeds and regressions, once, without fuzzing
# (tools/fuzz.sh fuzzes), and the JSON reader against Python's json.
step "fuzz corpus replay" ctest --preset native -j "$jobs" -L fuzz
# The targets as tools/fuzz.sh builds them (clang, libFuzzer): a warning only clang
# raises fails here, not in the next fuzzing run.
step "fuzz build" build fuzz
step "native32 build" build native32
step "native32 tests" ctest --preset native32 -j "$jobs"
step "tarn64 build" build tarn64
# Every library source and header compiles on its own, with the native and the tarn64
# builds' flags (read from their compile commands): the unity batches hide a missing
# include until a batch is split or KIV_UNITY=OFF.
step "sources alone" bash tools/check-alone.sh build/native build/tarn64
step "tarn32 build" build tarn32
step "exported names" bash tools/check-exports.sh build/tarn64/bin/tarn64.dll build/tarn32/bin/tarn32.dll

. tools/wine-env.sh
smoke() {
  local status
  [ -n "${DISPLAY:-}" ] || kiv_start_xvfb || return 1
  ctest --preset tarn64
  status=$?
  kiv_stop_xvfb
  return $status
}
step "windows smoke tests" smoke

# One closing line over every test: the reports of the GoogleTest runs, the smoke
# program's own closing lines, and ctest's count of the corpus replays.
read -r total bad < <(
  { cat build/native/test-reports/*.xml build/native32/test-reports/*.xml 2>/dev/null |
      sed -n 's/.*<testsuites tests="\([0-9]*\)" failures="\([0-9]*\)".*/\1 \2/p'
    sed -n 's/.*\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1 0/p; s/.*\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below.*/\1 \1/p' \
      "$steps/windows smoke tests" 2>/dev/null
    sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\2 \1/p' "$steps/fuzz corpus replay" 2>/dev/null
  } | awk '{t+=$1; f+=$2} END {print t+0, f+0}')
report
if [ ${#failed[@]} -ne 0 ]; then
  echo "check: FAILED steps: ${failed[*]}"
  echo "total: $((total - bad)) passed, $((bad > 0 ? bad : ${#failed[@]})) failed"
  exit 1
fi
echo "total: $total passed, 0 failed"
