#!/usr/bin/env bash
# Builds the libFuzzer target for the chart request reader with clang (ASan + UBSan) and runs it, seeded with
# chart request texts (usable, newer, broken). Usage: tools/fuzz-chart-request.sh [seconds, default 600] [libFuzzer
# options]. Needs clang (Debian package clang) and the Qt, cctz, fmt and Swiss Ephemeris development packages
# (tools/setup.sh). Crashes land in build-fuzz-chart-request/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
out="$top/build-fuzz-chart-request"
mkdir -p "$out/obj" "$out/corpus"

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fPIC
       -I"$top/src" $(pkg-config --cflags Qt6Core fmt swe))
# The reader and the records it builds, with what they stand on.
sources=(
  fuzz/chart_request_fuzzer.cpp
  src/ChartIpc/ChartIpcSerializer.cpp src/ChartIpc/ChartRequests.cpp src/ChartIpc/ChartRequestEnvelope.cpp
  src/ChartFiles/ChartFileJson.cpp
  src/ChartContracts/DirectionTuple.cpp src/ChartContracts/MundaneChartParams.cpp src/ChartContracts/TransitChartParams.cpp
  src/SwissEphemeris/Body.cpp src/SwissEphemeris/BodyType.cpp src/SwissEphemeris/BodyTypeResolver.cpp src/SwissEphemeris/DateBounds.cpp
  src/SwissEphemeris/DateTimeUTC.cpp src/SwissEphemeris/IanaTimeZone.cpp src/SwissEphemeris/Location.cpp
  src/SwissEphemeris/NatalRecord.cpp src/SwissEphemeris/PrimaryDirectionSettings.cpp
  src/SwissEphemeris/SecondaryProgressionSettings.cpp src/SwissEphemeris/SecondsFormat.cpp
  src/SwissEphemeris/SolarArcDirectionSettings.cpp src/SwissEphemeris/WallClockDateTime.cpp
  src/SwissEphemerisLibrary/Compute.cpp
)
objects=()
for s in "${sources[@]}"; do objects+=("$out/obj/$(echo "$s" | tr / _).o"); done
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -I{} sh -c \
  'o="'"$out"'/obj/$(echo "{}" | tr / _).o"; [ "$o" -nt "'"$top"'/{}" ] || clang++ "$@" -c "'"$top"'/{}" -o "$o"' \
  sh "${flags[@]}"
clang++ -fsanitize=fuzzer,address,undefined "${objects[@]}" -o "$out/chart_request_fuzzer" \
  $(pkg-config --libs Qt6Core fmt swe) -lcctz

# Seed corpus: envelopes as senders write them, and near misses.
if [ -z "$(ls -A "$out/corpus")" ]; then
  loc='{"Name":"Berlin","TimeZoneId":"Europe/Berlin","Latitude":52.52,"Longitude":13.405,"Height":112}'
  rec='{"Name":"Ada","NatalDateTime":"1815-12-10T13:00:00+01:00","TimeZoneId":"Europe/London","LocationName":"London","Latitude":51.5,"Longitude":-0.12,"Height":35,"AmbiguousTimeResolution":"Later"}'
  mp='{"LocalDateTime":"2024-03-20T10:15:30+02:00","DateTimeUtc":"2024-03-20T08:15:30.000","Location":'"$loc"',"ZodiacSystem":0,"CoordinateOrigin":0,"ReferencePlane":0}'
  tp='{"LocalDateTime":"2024-03-20T10:15:30Z","DateTimeUtc":null,"Location":'"$loc"',"ZodiacSystem":1,"CoordinateOrigin":2,"ReferencePlane":1,"NatalRecord":'"$rec"',"NatalDateTime":"1815-12-10T13:00:00"}'
  body='{"Nbr":0,"Name":"Sun","ShortName":"Sun","BodyType":0}'
  printf '%s' '{"SchemaVersion":1,"RequestType":"mundane","Transit":null,"Mundane":{"Params":'"$mp"',"Bodies":['"$body"'],"AspectAngles":[0,60,90.5],"ParallelAspectDisplay":1}}' > "$out/corpus/mundane"
  printf '%s' '{"SchemaVersion":1,"RequestType":"transit","Transit":{"Params":'"$tp"',"Bodies":null,"NatalBodies":['"$body"',{"Nbr":1000,"Name":null}],"AspectAngles":null,"ParallelAspectDisplay":null},"Mundane":null}' > "$out/corpus/transit"
  printf '%s' '{"SchemaVersion":2,"Transit":5}' > "$out/corpus/newer"
  printf '%s' '{"SchemaVersion":1,"Transit":{"Params":'"$tp"'},"Mundane":{"Params":'"$mp"'}}' > "$out/corpus/both"
  printf '%s' '[[[[[[[[[[{"SchemaVersion":"1"}]]]]]]]]]]' > "$out/corpus/nested"
fi

cd "$out"
exec ./chart_request_fuzzer -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -print_final_stats=1 "$@" corpus
