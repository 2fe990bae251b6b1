#!/usr/bin/env bash
# Builds tarn64 and runs the gallery under Wine: on your display when there is one,
# otherwise on a private Xvfb display with a screenshot saved to build/gallery.png.
# An argument names the page to open first (core, text, basic, data, window).
set -u
cd "$(dirname "$0")/.."
bash tools/setup.sh || { echo "gallery: set-up failed"; exit 1; }
cmake --preset tarn64 >/dev/null && cmake --build --preset tarn64 -j "$(nproc)" || { echo "gallery: build failed"; exit 1; }

. tools/wine-env.sh
kiv_wine_setup "$PWD/build/tarn64" || exit 1
exe=build/tarn64/bin/gallery.exe

shot=""
if [ -z "${DISPLAY:-}" ]; then
  kiv_start_xvfb || exit 1
  shot=$PWD/build/gallery.png
  rm -f "$shot"
  export KIV_SCREENSHOT="Z:${shot//\//\\}" # the Unix path as Wine sees it
  export KIV_SCREENSHOT_FRAMES=${KIV_SCREENSHOT_FRAMES:-30}
fi

"$WINE_LOADER" "$exe" "$@"
status=$?
kiv_stop_xvfb

if [ -n "$shot" ]; then
  if [ -f "$shot" ]; then
    echo "gallery: no display, ran on Xvfb; screenshot: $shot"
  else
    echo "gallery: no display, ran on Xvfb, but no screenshot was written"
    exit 1
  fi
fi
exit $status
