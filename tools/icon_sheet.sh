#!/usr/bin/env bash
# Draws docs/icons.png from the built-in icon font: builds the library (bench preset:
# optimised, no sanitizers) and tools/icon_sheet.cpp against it, and runs it. Run it
# again when the icon font changes, after naming its new glyphs in tools/icons/icons.txt
# (tools/icons/generate.py writes docs/icons.md, the page around the picture).
set -eu
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target kiv
out=build/bench/bin/icon_sheet
g++ -std=c++20 -O2 -Wall -Wextra -Werror -Icore -I. -I/usr/include/stb tools/icon_sheet.cpp build/bench/lib/libkiv.a \
  -lpthread -lm -o "$out"
"$out" docs
