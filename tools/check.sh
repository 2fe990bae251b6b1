#!/usr/bin/env bash
# Every check, from a fresh clone: set-up, the four builds, the native and 32-bit
# tests, the Windows smoke tests under Wine, and the DLLs' exported names.
set -u
cd "$(dirname "$0")/.."
bash tools/setup.sh || { echo "check: set-up failed"; exit 1; }

jobs=$(nproc)
failed=()
step() { # name, command...
  local name=$1; shift
  echo "==== $name"
  if "$@"; then echo "==== $name: ok"; else echo "==== $name: FAILED"; failed+=("$name"); fi
}
build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"; }

step "native build" build native
step "native tests" ctest --preset native -j "$jobs"
step "native32 build" build native32
step "native32 tests" ctest --preset native32 -j "$jobs"
step "tarn64 build" build tarn64
step "tarn32 build" build tarn32
step "exported names" bash tools/check-exports.sh build/tarn64/bin/tarn64.dll build/tarn32/bin/tarn32.dll

xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    sleep 1
    break
  done
fi
step "windows smoke tests" ctest --preset tarn64
[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null

if [ ${#failed[@]} -ne 0 ]; then
  echo "check: FAILED: ${failed[*]}"
  exit 1
fi
echo "check: all passed"
