#!/usr/bin/env bash
# The 32-bit and the 64-bit DLL must export exactly the same names, and neither may
# import the libraries the composition presenter loads at run time: the toolkit has
# to start on systems that lack them.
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

status=0
for dll in "$1" "$2"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n 's/^[ \t]*DLL Name: //p')
  [ -n "$imports" ] || { echo "no imports read from $dll"; status=1; continue; }
  late=$(echo "$imports" | grep -i -x -E 'd3d11\.dll|dcomp\.dll|combase\.dll|coremessaging\.dll')
  if [ -n "$late" ]; then
    echo "$dll imports what it must load at run time:" $late
    status=1
  fi
done
[ $status -eq 0 ] && echo "neither DLL imports d3d11, dcomp, combase or CoreMessaging"
exit $status
