#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them in rounds. In every round each benchmark runs on every
# core, and the interaction benchmarks (a time step, a drag, opening chart windows, a theme switch, the
# wheel's layers) run again pinned to two cores (taskset -c 0,1) right beside it, the order of the two
# alternating from round to round, so that each two-core figure has the whole machine's figure from
# the same minute beside it. The machine's load is printed before every run: figures taken while it
# is high (above about 2 on this machine) are noise.
#
#   tools/bench.sh [benchmark options...]        e.g. --benchmark_repetitions=3
#   BENCH_ROUNDS=5 tools/bench.sh                 rounds (default 3)
#   BENCH_ONLY="chart_wheel chart_windows" tools/bench.sh   only these benchmarks
#   BENCH_JOBS=3 tools/bench.sh                   build with fewer jobs on a shared machine
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORRIVEL_BUILD_TESTS=OFF -DORRIVEL_UNITY=ON
cmake --build build-bench -j"${BENCH_JOBS:-$(tools/jobs.sh)}"

pinned=" chart_wheel chart_windows transiting_chart_drag directed_charts "
rounds="${BENCH_ROUNDS:-3}"
load() { echo "load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"; }
run() { # run <name> <all|pinned> <round> [options...]
  local name=$1 where=$2 round=$3
  shift 3
  if [ "$where" = pinned ]; then
    echo "== round $round: bench_$name pinned to cores 0,1; $(load)"
    taskset -c 0,1 "build-bench/bin/bench_$name" "$@"
  else
    echo "== round $round: bench_$name on every core; $(load)"
    "build-bench/bin/bench_$name" "$@"
  fi
}

names=()
for b in build-bench/bin/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  name=${name#bench_}
  if [ -n "${BENCH_ONLY:-}" ] && [[ " $BENCH_ONLY " != *" $name "* ]]; then continue; fi
  names+=("$name")
done

for round in $(seq 1 "$rounds"); do
  for name in "${names[@]}"; do
    if [[ "$pinned" != *" $name "* ]]; then
      run "$name" all "$round" "$@"
    elif [ $((round % 2)) -eq 1 ]; then
      run "$name" all "$round" "$@"
      run "$name" pinned "$round" "$@"
    else
      run "$name" pinned "$round" "$@"
      run "$name" all "$round" "$@"
    fi
  done
done
