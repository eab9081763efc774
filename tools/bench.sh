#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them all, then runs the interaction benchmarks again with
# the process pinned to two cores (taskset -c 0,1), so that each two-core figure has the whole
# machine's figure from the same run beside it. The machine's load is printed before each run.
#
#   tools/bench.sh [benchmark options...]   e.g. --benchmark_repetitions=5
#   BENCH_JOBS=3 tools/bench.sh             build with fewer jobs on a shared machine
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORRIVEL_BUILD_TESTS=OFF
cmake --build build-bench -j"${BENCH_JOBS:-$(tools/jobs.sh)}"
for b in build-bench/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b") on every core; $(uptime)"
  "$b" "$@"
done
# A time step, a drag frame, opening a chart window and a theme switch on two cores.
for b in chart_windows transiting_chart_drag chart_wheel; do
  echo "== bench_$b pinned to cores 0,1; $(uptime)"
  taskset -c 0,1 "build-bench/bin/bench_$b" "$@"
done
