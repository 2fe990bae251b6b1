# Sourced by the scripts that run Windows programs: the 64-bit Wine loader with a
# prefix of the build's own, and a private Xvfb display when there is none.

# kiv_wine_setup BUILD_DIR: sets WINE_LOADER and the Wine environment, creating the
# prefix on first use (about ten seconds once).
kiv_wine_setup() {
  WINE_LOADER=$(dpkg -L wine64 2>/dev/null | grep -E '/wine64$' | head -n 1)
  [ -n "$WINE_LOADER" ] || { echo "no wine64 loader installed"; return 1; }
  export WINEPREFIX=${KIV_WINEPREFIX:-$1/wineprefix}
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$WINE_LOADER" wineboot --init >/dev/null 2>&1
    "$(dirname "$WINE_LOADER")/wineserver" -w 2>/dev/null || true
  fi
}

# kiv_start_xvfb: starts Xvfb on the first free display number, exports DISPLAY and
# sets XVFB_PID.
kiv_start_xvfb() {
  XVFB_PID=""
  local n
  for n in $(seq 90 120); do
    { [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; } && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    sleep 1
    return 0
  done
  echo "no free display for Xvfb"
  return 1
}

# kiv_stop_xvfb: lets Wine's own processes leave before their display does.
kiv_stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  if [ -n "${WINE_LOADER:-}" ]; then
    "$(dirname "$WINE_LOADER")/wineserver" -k 2>/dev/null
    "$(dirname "$WINE_LOADER")/wineserver" -w 2>/dev/null
  fi
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}
