#!/usr/bin/env bash
# Installs every package the build, the tests and the gallery need. Safe to run again:
# it asks apt only for what is missing.
set -euo pipefail

pkgs=(cmake ninja-build g++ g++-multilib ccache libgtest-dev libbenchmark-dev libstb-dev
      mingw-w64 xvfb xauth qemu-user-static python3 python3-fonttools zlib1g-dev locales
      clang libclang-rt-14-dev fonts-noto-color-emoji python3-brotli
      # Dear ImGui for the frame-cost benchmark only; never linked into the library
      libimgui-dev
      # Mesa's llvmpipe: OpenGL for the renderer's tests, natively through EGL and
      # under Wine through GLX
      libegl-dev libegl-mesa0 libgl1 libglx-mesa0 libgl1-mesa-dri)
# wine64 pulls in a desktop's worth of recommends; the loader alone is enough here.
wine_pkgs=(wine64)

missing=()
for p in "${pkgs[@]}" "${wine_pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -ne 0 ]; then
  $SUDO apt-get update -qq
  rest=()
  for p in "${missing[@]}"; do
    case " ${wine_pkgs[*]} " in *" $p "*) ;; *) rest+=("$p") ;; esac
  done
  [ ${#rest[@]} -eq 0 ] || $SUDO apt-get install -y -qq "${rest[@]}"
  for p in "${wine_pkgs[@]}"; do
    case " ${missing[*]} " in *" $p "*) $SUDO apt-get install -y -qq --no-install-recommends "$p" ;; esac
  done
fi

# The COLR emoji font the emoji tests read beside Debian's Noto Color Emoji: npm's
# twemoji-colr-font, kept outside the clone and unpacked from its WOFF2 once.
twemoji=${XDG_CACHE_HOME:-$HOME/.cache}/kiv/twemoji
if [ ! -s "$twemoji/twemoji.ttf" ]; then
  # A machine whose Node.js brings its own npm has no use for Debian's.
  command -v npm >/dev/null || { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq npm; }
  mkdir -p "$twemoji"
  npm install --silent --no-save --no-package-lock --prefix "$twemoji" twemoji-colr-font@15.0.3
  /usr/bin/python3 -m fontTools.ttLib.woff2 decompress -o "$twemoji/twemoji.ttf" \
    "$twemoji/node_modules/twemoji-colr-font/twemoji.woff2"
fi
