#!/usr/bin/env bash
# Fuzzes the chart-file reader (fuzz/chartfile_fuzzer.cpp), seeded with the golden chart files of the
# tests. Usage: tools/fuzz-chartfile.sh [seconds, default 600] [libFuzzer options]; see tools/fuzz-target.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
FUZZ_SEEDS="$top/tests/ChartFiles/Golden ${FUZZ_SEEDS:-}" exec "$top/tools/fuzz-target.sh" chartfile "${1:-600}" \
  -max_len=65536 "${@:2}"
