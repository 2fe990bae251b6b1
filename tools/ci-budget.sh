#!/usr/bin/env bash
# Measures what CI pays for the check: `tools/check.sh` from a fresh clone of HEAD with
# an empty compiler cache (cold), then from a second fresh clone in another folder with
# the cache the first filled (warm), as CI clones into a folder the cache never saw.
# Prints the CPU (user+sys of every process the check waited for) per 1,000 lines of
# C/C++, the warm run's share of the cold one, and each step's wall time and CPU.
#
#   bash tools/ci-budget.sh              # on every processor
#   bash tools/ci-budget.sh --two-cores  # pinned to processors 0 and 1, as a small CI machine
#   KEEP=1 bash tools/ci-budget.sh       # keeps the clones and logs (their folder is printed)
set -u
pin=()
case "${1:-}" in
  --two-cores) pin=(taskset -c 0,1) ;;
  "") ;;
  *) echo "usage: $0 [--two-cores]"; exit 2 ;;
esac
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/kiv-budget.XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
# A cache of its own, empty, which nothing else writes meanwhile.
export CCACHE_DIR=$work/ccache
mkdir -p "$CCACHE_DIR"

# run NAME: clones the commit into $work/NAME and runs the check there; sets RUN_CPU.
# The CPU is read from a cpuacct control group of the run's own where one can be made:
# it also counts the processes that leave their parent (Wine's server and services);
# otherwise it is what `times` counts, the processes the check waited for.
run() {
  local dir=$work/$1 before after status group=""
  git clone --quiet --no-checkout "$repo" "$dir" && git -C "$dir" checkout --quiet "$commit" || exit 1
  if [ -w /sys/fs/cgroup/cpuacct ] && mkdir "/sys/fs/cgroup/cpuacct/kiv-budget-$$-$1" 2>/dev/null; then
    group=/sys/fs/cgroup/cpuacct/kiv-budget-$$-$1
  fi
  times >"$work/times"; before=$(cpu_of "$work/times")
  (
    [ -z "$group" ] || echo "$BASHPID" >"$group/tasks"
    cd "$dir" && exec "${pin[@]}" bash tools/check.sh </dev/null >"$work/$1.log" 2>&1
  )
  status=$?
  times >"$work/times"; after=$(cpu_of "$work/times")
  RUN_CPU=$(awk -v a="$after" -v b="$before" 'BEGIN { printf "%.0f", a - b }')
  if [ -n "$group" ]; then
    echo "ci-budget: $1: $RUN_CPU s CPU of the processes the check waited for"
    RUN_CPU=$(awk '{ printf "%.0f", $1 / 1e9 }' "$group/cpuacct.usage")
    echo "ci-budget: $1: $RUN_CPU s CPU of every process it started (control group)"
    # Processes that outlive the check (Wine's server lingers a few seconds) end first.
    for _ in $(seq 30); do rmdir "$group" 2>/dev/null && break; sleep 1; done
  fi
  [ $status -eq 0 ] || echo "ci-budget: the $1 check failed (exit $status); see $work/$1.log (KEEP=1 keeps it)"
  return $status
}
# cpu_of FILE: the seconds in the output of `times` (the shell's and its children's).
cpu_of() {
  awk '{ for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } } END { printf "%.1f", s }' "$1"
}

lines=$(git -C "$repo" ls-files -z -- '*.c' '*.cpp' '*.h' | (cd "$repo" && xargs -0 cat) | wc -l)
echo "ci-budget: commit $commit, $lines lines of C/C++, $(nproc) processors${pin:+, pinned to processors 0 and 1}"
failed=0
echo "ci-budget: cold run (empty compiler cache) in $work/cold"
run cold || failed=1
cold=$RUN_CPU
echo "ci-budget: warm run (the cache of the cold run) in $work/warm"
run warm || failed=1
warm=$RUN_CPU

for r in cold warm; do
  echo "---- $r: each step"
  sed -n '/^[a-z0-9 -]\{22\} *[0-9]* s wall/p; /^check: [0-9]* s wall/p; /^total: /p' "$work/$r.log"
done
awk -v l="$lines" -v c="$cold" -v w="$warm" 'BEGIN {
  printf "cold: %d s CPU, %.1f s per 1,000 lines\n", c, c * 1000 / l
  printf "warm: %d s CPU, %.1f s per 1,000 lines, %.0f%% of cold\n", w, w * 1000 / l, 100 * w / c }'
exit $failed
