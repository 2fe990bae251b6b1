#!/usr/bin/env bash
# Builds tarn64 and runs the gallery under Wine: on your display when there is one,
# otherwise on a private Xvfb display with a screenshot saved to build/gallery.png.
# An argument names the page to open first (Layout, Drawing).
set -u
cd "$(dirname "$0")/.."
bash tools/setup.sh || { echo "gallery: set-up failed"; exit 1; }
cmake --preset tarn64 >/dev/null && cmake --build --preset tarn64 -j "$(nproc)" || { echo "gallery: build failed"; exit 1; }

loader=$(dpkg -L wine64 2>/dev/null | grep -E '/wine64$' | head -n 1)
[ -n "$loader" ] || { echo "gallery: no wine64 loader installed"; exit 1; }
export WINEPREFIX=${KIV_WINEPREFIX:-$PWD/build/tarn64/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
exe=build/tarn64/bin/gallery.exe

xvfb_pid=""
shot=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    sleep 1
    break
  done
  [ -n "$xvfb_pid" ] || { echo "gallery: no free display for Xvfb"; exit 1; }
  shot=$PWD/build/gallery.png
  rm -f "$shot"
  export KIV_SCREENSHOT="Z:${shot//\//\\}" # the Unix path as Wine sees it
  export KIV_SCREENSHOT_FRAMES=${KIV_SCREENSHOT_FRAMES:-30}
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$loader" wineboot --init >/dev/null 2>&1
  "$(dirname "$loader")/wineserver" -w 2>/dev/null || true
fi
"$loader" "$exe" "$@"
status=$?
if [ -n "$xvfb_pid" ]; then
  # Wine's own processes leave before their display does.
  "$(dirname "$loader")/wineserver" -k 2>/dev/null
  "$(dirname "$loader")/wineserver" -w 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
fi

if [ -n "$shot" ]; then
  if [ -f "$shot" ]; then
    echo "gallery: no display, ran on Xvfb; screenshot: $shot"
  else
    echo "gallery: no display, ran on Xvfb, but no screenshot was written"
    exit 1
  fi
fi
exit $status
