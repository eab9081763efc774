#!/usr/bin/env bash
# Fuzzes the chart request reader (fuzz/chart_request_fuzzer.cpp), seeded with envelopes as senders
# write them and near misses (fuzz/corpus/chart_request). Usage: tools/fuzz-chart-request.sh [seconds,
# default 600] [libFuzzer options]; see tools/fuzz-target.sh.
set -euo pipefail
exec "$(cd "$(dirname "$0")" && pwd)/fuzz-target.sh" chart_request "${1:-600}" -max_len=8192 "${@:2}"
