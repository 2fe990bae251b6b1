#!/usr/bin/env bash
# Runs a Windows test program under the 64-bit Wine loader and judges it by its own
# output: GoogleTest's closing line must say it passed, whatever Wine's exit code.
set -u
exe=$1; shift
build=$(cd "$(dirname "$exe")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  echo "wine-run: DISPLAY is not set (tools/check.sh starts Xvfb)"; exit 1
fi
. "$(dirname "$0")/wine-env.sh"
kiv_wine_setup "$build" || exit 1
out=$(mktemp)
"$WINE_LOADER" "$exe" "$@" 2>&1 | tr -d '\r' | tee "$out"
status=0
grep -q '^\[  PASSED  \]' "$out" || status=1
grep -q '^\[  FAILED  \]' "$out" && status=1
rm -f "$out"
exit $status
