#!/usr/bin/env bash
# Runs a Windows test program under the 64-bit Wine loader and judges it by its own
# output: GoogleTest's closing line must say it passed, whatever Wine's exit code.
set -u
exe=$1; shift
loader=$(dpkg -L wine64 2>/dev/null | grep -E '/wine64$' | head -n 1)
[ -n "$loader" ] || { echo "wine-run: no wine64 loader installed"; exit 1; }
build=$(cd "$(dirname "$exe")/.." && pwd)
export WINEPREFIX=${KIV_WINEPREFIX:-$build/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -z "${DISPLAY:-}" ]; then
  echo "wine-run: DISPLAY is not set (tools/check.sh starts Xvfb)"; exit 1
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$loader" wineboot --init >/dev/null 2>&1
  "$(dirname "$loader")/wineserver" -w 2>/dev/null || true
fi
out=$(mktemp)
"$loader" "$exe" "$@" 2>&1 | tr -d '\r' | tee "$out"
status=0
grep -q '^\[  PASSED  \]' "$out" || status=1
grep -q '^\[  FAILED  \]' "$out" && status=1
rm -f "$out"
exit $status
