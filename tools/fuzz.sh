#!/usr/bin/env bash
# Fuzzes every target of fuzz/ (or the ones named) for the given seconds each,
# default 60: builds the fuzz preset (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), starts each target from its committed seeds and
# regressions plus what earlier runs found, and keeps going past a crash so one known
# fault does not hide the next. Crashing inputs land in build/fuzz/work/TARGET/crashes;
# a fixed one goes to fuzz/regressions/TARGET, one still waiting for its fix to
# fuzz/pending/TARGET. Exits non-zero when any target crashed.
#   tools/fuzz.sh [seconds] [target...]      FUZZ_JOBS=n runs n processes a target
set -u
cd "$(dirname "$0")/.."
bash tools/setup.sh || { echo "fuzz: set-up failed"; exit 1; }

seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # The list in fuzz/CMakeLists.txt holds one target a line.
  targets=($(sed -n '/^set(KIV_FUZZ_TARGETS/,/)/{/^  [a-z_0-9]*$/p}' fuzz/CMakeLists.txt))
fi
jobs=${FUZZ_JOBS:-1}

cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j 4 || { echo "fuzz: build failed"; exit 1; }

status=0
summary=()
for t in "${targets[@]}"; do
  work=build/fuzz/work/$t
  mkdir -p "$work/corpus" "$work/crashes"
  echo "==== fuzz $t for ${seconds}s"
  # The first folder is the one libFuzzer adds new inputs to; the committed ones are
  # only read.
  # A target's dictionary, fuzz/TARGET.dict, when it has one.
  build/fuzz/bin/fuzz_$t "$work/corpus" "fuzz/corpus/$t" $( [ -d "fuzz/regressions/$t" ] && echo "fuzz/regressions/$t" ) \
    $( [ -f "fuzz/$t.dict" ] && echo "-dict=fuzz/$t.dict" ) \
    -max_total_time="$seconds" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -timeout=20 -rss_limit_mb=2560 -artifact_prefix="$work/crashes/" \
    >"$work/log" 2>&1
  # Fork mode reports "#RUNS: cov: ... oom/timeout/crash: O/T/C time: ..." lines.
  runs=$(grep -o '^#[0-9]*:' "$work/log" | tail -1 | tr -d '#:')
  faults=$(grep -o 'oom/timeout/crash: [0-9/]*' "$work/log" | tail -1 | cut -d' ' -f2)
  crashes=$(find "$work/crashes" -type f | wc -l)
  summary+=("$t: ${runs:-0} runs, oom/timeout/crash ${faults:-0/0/0}, $crashes inputs in $work/crashes")
  [ "$crashes" -eq 0 ] || status=1
done
echo "==== fuzz summary (${seconds}s a target)"
printf '%s\n' "${summary[@]}"
exit $status
