#!/usr/bin/env bash
# Fuzzes the geobuf decoder (fuzz/geobuf_fuzzer.cpp), seeded with real cells of the time-zone boundary
# data (tools/setup.sh fetches it; the cells are cut here and never committed). Usage:
# tools/fuzz-geobuf.sh [seconds, default 300] [libFuzzer options]; see tools/fuzz-target.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-300}"
shift || true
out="$top/build-fuzz"
data="$top/data/geo-tz/dataset"
seeds="$out/geobuf-data-cells"
mkdir -p "$seeds"

# Seed corpus: 300 cells spread over the boundary file (node comes with npm).
if [ -z "$(ls -A "$seeds")" ]; then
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
    }' "$data/timezones.geojson.index.json" "$data/timezones.geojson.geo.dat" "$seeds"
fi

FUZZ_SEEDS="$seeds ${FUZZ_SEEDS:-}" exec "$top/tools/fuzz-target.sh" geobuf "$seconds" -max_len=65536 "$@"
