#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORRIVEL_BUILD_TESTS=OFF
cmake --build build-bench -j"$(nproc)"
for b in build-bench/bin/bench_*; do [ -x "$b" ] && "$b" "$@"; done
