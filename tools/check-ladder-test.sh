#!/usr/bin/env bash
# The ladder check's own test: on a copy of the library's sources it passes, and each
# planted include that runs up or across makes it fail, naming the file, the line and
# the two rooms.
set -u
cd "$(dirname "$0")/.." || exit 2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp -r core text host widgets documents "$tree"
mkdir "$tree/data" && cp data/*.h data/*.cpp "$tree/data"

failures=0
expect() { # pass|fail, what, message the failure must carry
  local want=$1 what=$2 needle=${3:-} out status
  out=$(bash tools/check-ladder.sh "$tree" 2>&1)
  status=$?
  if [ "$want" = pass ] && [ $status -ne 0 ]; then
    echo "check-ladder-test: $what: failed on a clean tree:"; echo "$out"; failures=$((failures + 1))
  elif [ "$want" = fail ] && { [ $status -eq 0 ] || ! grep -qF -- "$needle" <<<"$out"; }; then
    echo "check-ladder-test: $what: not caught (status $status, wanted \"$needle\"):"; echo "$out"
    failures=$((failures + 1))
  fi
}
# plant FILE LINE: adds the include line at the top of FILE; unplant FILE restores it.
plant() { cp "$tree/$1" "$tree/$1.orig" && { echo "$2"; cat "$tree/$1.orig"; } >"$tree/$1"; }
unplant() { mv "$tree/$1.orig" "$tree/$1"; }

expect pass "the tree as it is"

plant widgets/basic/button.cpp '#include "widgets/chat/kiv_chat.h"'
expect fail "a family including a family above it" "widgets/basic/button.cpp:1: basic -> chat: runs up the ladder"
unplant widgets/basic/button.cpp

plant widgets/shell/kanban.cpp '#include "widgets/basic/internal.h"'
expect fail "a family reaching into a lower family's internal.h" \
  "widgets/shell/kanban.cpp:1: shell -> basic: reaches into another family's private header"
unplant widgets/shell/kanban.cpp

plant host/app_control.cpp '#include "widgets/kit.h"'
expect fail "the host including a widget room" "host/app_control.cpp:1: host -> kit: runs up the ladder"
unplant host/app_control.cpp

plant core/context.cpp '#include "widgets/basic/kiv_buttons.h"'
expect fail "the core including a widget header beside the index" "core/context.cpp:1: core -> basic: runs up the ladder"
unplant core/context.cpp

plant widgets/kit.cpp '#include "documents/kiv_documents.h"'
expect fail "the kit including the documents" "widgets/kit.cpp:1: kit -> documents: runs up the ladder"
unplant widgets/kit.cpp

mkdir -p "$tree/widgets/newroom" && echo '#pragma once' >"$tree/widgets/newroom/kiv_newroom.h"
expect fail "a room missing from the ladder" "widgets/newroom/kiv_newroom.h: not on the ladder"
rm -rf "$tree/widgets/newroom"

expect pass "the tree restored"
if [ $failures -ne 0 ]; then
  echo "check-ladder-test: $failures case(s) failed"
  exit 1
fi
echo "check-ladder-test: every planted include caught"
