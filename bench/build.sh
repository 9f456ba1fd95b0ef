#!/usr/bin/env bash
# A cold build of this tree against a cold build of another commit, side by
# side on this machine: each side is a fresh clone built from an empty
# build folder with an empty compiler cache of its own (as on a fresh
# machine), for the README's two commands:
#   run   ./run's release build of recepcion, recepcion-demo and editorasientos
#   test  ./test's whole build (sanitizers, every test and benchmark)
# with nproc parallel jobs and with two. The sides take turns (the other
# side first at every next measurement), so that a change in the machine's
# load weighs on both. For each build it prints the wall time (configure and
# build), the sum of its compile steps (every object and precompiled header
# in the build's .ninja_log: the work, whatever the number of jobs) and the
# ratios of this tree's figures to the other commit's.
#
#   bench/build.sh [-j N] [--only run|test] [--keep] COMMIT
#     -j N        only N parallel jobs (default: nproc, then 2)
#     --only X    only the build of ./run (run) or of ./test (test)
#     --keep      keep the clones and their build folders
#   RECEPCION_BENCH_DIR  where the clones go (default: a new folder in /tmp)
#
# "This tree" is the commit checked out here (HEAD), not what is uncommitted.
# Needs the packages of scripts/deps.sh installed. The test build of one
# side takes some gigabytes of disk; each build folder is removed once it is
# measured, unless --keep.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
jobs_list=()
only=""
keep=0
other=""
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs_list=("$2"); shift 2 ;;
    -j*) jobs_list=("${1#-j}"); shift ;;
    --only) only="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) other="$1"; shift ;;
  esac
done
if [ -z "$other" ]; then
  echo "usage: $0 [-j N] [--only run|test] [--keep] COMMIT" >&2
  exit 2
fi
case "$only" in ""|run|test) ;; *) echo "--only takes run or test" >&2; exit 2 ;; esac
[ ${#jobs_list[@]} -gt 0 ] || jobs_list=("$(nproc)" 2)
commands=(run test)
[ -z "$only" ] || commands=("$only")

new_rev=$(git -C "$ROOT" rev-parse HEAD)
old_rev=$(git -C "$ROOT" rev-parse "$other^{commit}")
work="${RECEPCION_BENCH_DIR:-$(mktemp -d /tmp/recepcion-build-bench.XXXXXX)}"
mkdir -p "$work"
cleanup() { [ "$keep" = 1 ] || rm -rf "$work/nuevo" "$work/anterior" "$work/ccache" "$work/resultado"; }
trap cleanup EXIT

clone() {  # clone SIDE REV
  rm -rf "${work:?}/$1"
  git clone -q --no-checkout "$ROOT" "$work/$1"
  git -C "$work/$1" checkout -q --detach "$2"
}
clone nuevo "$new_rev"
clone anterior "$old_rev"

# The sum of the compile steps of a build's .ninja_log, in seconds, and
# their number. An edge with several outputs is listed once per output.
compile_sum() {
  awk -F '\t' '!/^#/ && ($4 ~ /\.o$/ || $4 ~ /\.gch$/) && !seen[$1 FS $2 FS $5]++ {
      s += ($2 - $1) / 1000; n++ } END { printf "%.0f %d\n", s, n }' "$1"
}

# build SIDE COMMAND JOBS: prints "wall compile steps".
build() {
  local dir="$work/$1" what="$2" jobs="$3" t0 t1 b
  rm -rf "$dir/build" "$work/ccache"
  export CCACHE_DIR="$work/ccache" CCACHE_BASEDIR="$dir" CCACHE_NOHASHDIR=true
  t0=$(date +%s.%N)
  if [ "$what" = run ]; then
    b=build/release
    (cd "$dir" && cmake -S . -B $b -G Ninja -DCMAKE_BUILD_TYPE=Release -DRECEPCION_TESTS=OFF >/dev/null &&
       cmake --build $b -j "$jobs" --target recepcion recepcion-demo editorasientos >"$work/$1-$what-$jobs.log" 2>&1)
  else
    b=build/test
    (cd "$dir" && cmake -S . -B $b -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRECEPCION_SANITIZE=ON -DRECEPCION_TESTS=ON \
       -DRECEPCION_BENCH=ON >/dev/null && cmake --build $b -j "$jobs" >"$work/$1-$what-$jobs.log" 2>&1)
  fi || { echo "the build failed: $work/$1-$what-$jobs.log" >&2; return 1; }
  t1=$(date +%s.%N)
  cp "$dir/$b/.ninja_log" "$work/$1-$what-$jobs.ninja_log"
  [ "$keep" = 1 ] || rm -rf "$dir/build" "$work/ccache"
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", b - a }') $(compile_sum "$work/$1-$what-$jobs.ninja_log")" \
    >"$work/resultado"
}

echo "this tree ${new_rev:0:7} against ${old_rev:0:7} on $(nproc) cores ($(uname -n)), logs in $work"
turn=0
for jobs in "${jobs_list[@]}"; do
  for what in "${commands[@]}"; do
    if [ $((turn % 2)) = 0 ]; then order=(anterior nuevo); else order=(nuevo anterior); fi
    turn=$((turn + 1))
    declare -A wall=() comp=()
    for side in "${order[@]}"; do
      echo "  $what -j$jobs $side: building (load $(cut -d' ' -f1-3 /proc/loadavg))" >&2
      build "$side" "$what" "$jobs"
      read -r w c n <"$work/resultado"
      wall[$side]=$w comp[$side]=$c
      rev=${old_rev:0:7}; [ "$side" = nuevo ] && rev=${new_rev:0:7}
      printf '%-4s -j%-2s %-8s %s: wall %6d s, compile steps %7d s (%d steps)\n' "$what" "$jobs" "$side" "$rev" "$w" "$c" "$n"
    done
    awk -v w1="${wall[nuevo]}" -v w0="${wall[anterior]}" -v c1="${comp[nuevo]}" -v c0="${comp[anterior]}" \
        -v what="$what" -v j="$jobs" 'BEGIN {
      printf "%-4s -j%-2s ratio this/other: wall %.2f, compile steps %.2f\n", what, j, w1 / w0, c1 / c0 }'
  done
done
