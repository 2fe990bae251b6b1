#!/usr/bin/env bash
# Builds tarn64 and runs the gallery under Wine: on your display when there is one,
# otherwise on a private Xvfb display with a screenshot saved to build/gallery.png.
# An argument names the page to open first (core, text, basic, feedback, data, emoji,
# window, controls, pickers, planning, overlays, dialogs, query, navigation, ink, panes, code,
# documents, nodes, board, shell, containers, files, chat, creative, devtools, devpanels).
set -u
cd "$(dirname "$0")/.."
bash tools/setup.sh || { echo "gallery: set-up failed"; exit 1; }
cmake --preset tarn64 >/dev/null && cmake --build --preset tarn64 -j "$(nproc)" || { echo "gallery: build failed"; exit 1; }

. tools/wine-env.sh
kiv_wine_setup "$PWD/build/tarn64" || exit 1
# Wine has no colour emoji font: the Twemoji font set-up installs stands in for Windows'.
twemoji=${XDG_CACHE_HOME:-$HOME/.cache}/kiv/twemoji/twemoji.ttf
system_emoji=$WINEPREFIX/drive_c/windows/Fonts/seguiemj.ttf
[ -f "$system_emoji" ] || [ ! -f "$twemoji" ] || cp "$twemoji" "$system_emoji"
exe=build/tarn64/bin/gallery.exe
dll=build/tarn64/bin/tarn64.dll
[ -f "$exe" ] || { echo "gallery: $exe was not built"; exit 1; }
[ -f "$dll" ] || { echo "gallery: $dll is missing; gallery.exe cannot start without it beside it"; exit 1; }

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
if [ $status -ne 0 ]; then
  # Wine's own messages are off (WINEDEBUG=-all): say what happened instead of nothing.
  echo "gallery: gallery.exe could not start or failed (exit status $status)."
  echo "gallery: check that $dll lies beside it; WINEDEBUG=err+all shows Wine's reason."
  exit $status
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
