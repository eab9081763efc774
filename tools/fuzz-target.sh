#!/usr/bin/env bash
# Builds one fuzz target of fuzz/ as a libFuzzer fuzzer from the product's own CMake targets (clang,
# AddressSanitizer, UndefinedBehaviorSanitizer; build folder build-fuzz/) and runs it, seeded with
# fuzz/corpus/<name>, the target's extra seed folders and fuzz/crashes/<name>.
#
#   tools/fuzz-target.sh <name> [seconds, default 600] [libFuzzer options]
#
# Environment: JOBS (build jobs, default 4), FUZZ_SEEDS (more seed folders, space-separated).
# The working corpus grows in build-fuzz/<name>-corpus; crash inputs land in build-fuzz/<name>-artifacts/.
# Copy a crash input into fuzz/crashes/<name>/ once its fault is mended: the normal build's replay test
# then runs it for good. Needs clang and libclang-rt (tools/setup.sh does not install them).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
name="${1:?usage: tools/fuzz-target.sh <name> [seconds] [libFuzzer options]}"
seconds="${2:-600}"
shift 2 || shift $#
out="$top/build-fuzz"

command -v clang++ >/dev/null || { echo "clang++ is missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 1; }
if [ ! -f "$out/CMakeCache.txt" ]; then
  CXX=clang++ cmake -S "$top" -B "$out" -G Ninja -DORRIVEL_FUZZ=ON -DORRIVEL_BUILD_TESTS=OFF \
    -DORRIVEL_BUILD_BENCH=OFF -DORRIVEL_PCH=OFF
fi
nice cmake --build "$out" -j"${JOBS:-4}" --target "${name}_fuzzer"

corpus="$out/$name-corpus"
artifacts="$out/$name-artifacts"
mkdir -p "$corpus" "$artifacts"
for seeds in "$top/fuzz/corpus/$name" "$top/fuzz/crashes/$name" ${FUZZ_SEEDS:-}; do
  [ -d "$seeds" ] || continue
  find "$seeds" -maxdepth 1 -type f ! -name README ! -name '.*' -exec cp -n {} "$corpus/" \;
done

cd "$out"
exec nice "./bin/${name}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$corpus"
