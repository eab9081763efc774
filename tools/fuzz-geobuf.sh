#!/usr/bin/env bash
# Builds the libFuzzer target for the geobuf decoder with clang (ASan + UBSan) and runs it, seeded with real
# cells of the time-zone boundary data. Usage: tools/fuzz-geobuf.sh [seconds, default 300] [libFuzzer options]
# Needs clang (Debian package clang) and the boundary data (tools/setup.sh). Crashes land in build-fuzz/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-300}"
shift || true
out="$top/build-fuzz"
data="$top/data/geo-tz/dataset"
mkdir -p "$out/corpus"

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$top/src" "$top/fuzz/geobuf_fuzzer.cpp" \
  "$top/src/GeoTimeZone/GeobufDecoder.cpp" "$top/src/GeoTimeZone/ProtobufReader.cpp" \
  "$top/src/GeoTimeZone/ZoneFeature.cpp" "$top/src/Common/Exceptions.cpp" \
  -o "$out/geobuf_fuzzer"

# Seed corpus: 300 cells spread over the boundary file (node comes with npm).
if [ -z "$(ls -A "$out/corpus")" ]; then
  node -e '
    const fs = require("fs");
    const [indexPath, datPath, dir] = process.argv.slice(1);
    const cells = [];
    (function walk(n) {
      if (n && typeof n === "object" && !Array.isArray(n)) {
        if ("pos" in n) cells.push(n); else for (const k in n) walk(n[k]);
      }
    })(JSON.parse(fs.readFileSync(indexPath)).lookup);
    const fd = fs.openSync(datPath, "r");
    const step = Math.max(1, Math.floor(cells.length / 300));
    for (let i = 0; i < cells.length; i += step) {
      const b = Buffer.alloc(cells[i].len);
      fs.readSync(fd, b, 0, cells[i].len, cells[i].pos);
      fs.writeFileSync(dir + "/cell" + i, b);
    }' "$data/timezones.geojson.index.json" "$data/timezones.geojson.geo.dat" "$out/corpus"
fi

cd "$out"
exec ./geobuf_fuzzer -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=1 "$@" corpus
