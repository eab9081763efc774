#!/usr/bin/env bash
# Builds the libFuzzer target for the chart-file reader with clang (ASan + UBSan) and runs it, seeded
# with the golden chart files of the tests. Usage: tools/fuzz-chartfile.sh [seconds, default 600]
# [libFuzzer options]. Needs clang (Debian package clang). Crashes land in build-fuzz/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
out="$top/build-fuzz"
mkdir -p "$out/chartfile-corpus"

# The reader and everything it builds records with; no widgets and no ephemeris data are needed
# (UTC moments are converted by the library's calendar functions alone).
sources=("$top/fuzz/chartfile_fuzzer.cpp" "$top"/src/ChartFiles/*.cpp "$top"/src/ChartContracts/*.cpp
         "$top"/src/Controls.Charts/WindowStates/*.cpp "$top/src/AppServices.SwissEph/ChartSettings.cpp"
         "$top/src/Common/Exceptions.cpp" "$top/src/Common/Logging.cpp" "$top"/src/Library/*.cpp
         "$top/src/SwissEphemerisLibrary/Compute.cpp")
for f in Body BodyType BodyTypeResolver DateTimeUTC DateTimeLST DateBounds IanaTimeZone Location NatalRecord \
         SecondsFormat WallClockDateTime PrimaryDirectionSettings SecondaryProgressionSettings \
         SolarArcDirectionSettings; do
  sources+=("$top/src/SwissEphemeris/$f.cpp")
done

# shellcheck disable=SC2046
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC \
  -I"$top/src" $(pkg-config --cflags Qt6Core swe) "${sources[@]}" \
  $(pkg-config --libs Qt6Core swe) -lcctz -lfmt -o "$out/chartfile_fuzzer"

if [ -z "$(ls -A "$out/chartfile-corpus")" ]; then
  cp "$top"/tests/ChartFiles/Golden/*.orrivel "$out/chartfile-corpus/"
fi

cd "$out"
exec ./chartfile_fuzzer -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=1 "$@" \
  chartfile-corpus
