#!/usr/bin/env bash
# Installs every package the build, the tests and the gallery need. Safe to run again:
# it asks apt only for what is missing.
set -euo pipefail

pkgs=(cmake ninja-build g++ g++-multilib ccache libgtest-dev libbenchmark-dev libstb-dev
      mingw-w64 xvfb xauth qemu-user-static python3 python3-fonttools zlib1g-dev locales
      clang libclang-rt-14-dev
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
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
rest=()
for p in "${missing[@]}"; do
  case " ${wine_pkgs[*]} " in *" $p "*) ;; *) rest+=("$p") ;; esac
done
[ ${#rest[@]} -eq 0 ] || $SUDO apt-get install -y -qq "${rest[@]}"
for p in "${wine_pkgs[@]}"; do
  case " ${missing[*]} " in *" $p "*) $SUDO apt-get install -y -qq --no-install-recommends "$p" ;; esac
done
