#!/usr/bin/env bash
# The 32-bit and the 64-bit DLL must export exactly the same names.
set -u
names() {
  x86_64-w64-mingw32-objdump -p "$1" |
    awk '/Ordinal\/Name Pointer/{t=1;next} t&&/^[ \t]*\[/{print $NF;next} t{exit}' | sort
}
a=$(names "$1"); b=$(names "$2")
[ -n "$a" ] || { echo "no exports read from $1"; exit 1; }
if [ "$a" != "$b" ]; then
  diff <(echo "$a") <(echo "$b")
  exit 1
fi
echo "$(echo "$a" | wc -l) exported names, the same in both DLLs"
