#!/usr/bin/env bash
# Fetches the time-zone boundary data for the coordinates-to-time-zone lookup: the npm package geo-tz at a
# pinned version, checked against the registry's sha512 integrity, of which only the comprehensive ("all")
# dataset is unpacked. The data is ODbL (OpenStreetMap contributors) and is never committed.
#
# Result: data/geo-tz/dataset/{timezones.geojson.index.json, timezones.geojson.geo.dat, VERSION}
# Idempotent: when the unpacked files match what was recorded for the pinned version, it only checks them.
set -euo pipefail

GEOTZ_VERSION="8.1.10"
# `npm view geo-tz@8.1.10 dist.integrity`
GEOTZ_INTEGRITY="sha512-o7P79JIc9it6V0Nl1h3DlPJ12LMCnpuR0ePmJ+TqNggmGF+7snk6+7Q714te8XAGGvOiY2cJGxRiN/cA5xwFVw=="
FILES=(timezones.geojson.index.json timezones.geojson.geo.dat)

top="$(cd "$(dirname "$0")/.." && pwd)"
cache="${GEOTZ_CACHE_DIR:-$top/data/geo-tz}"
dataset="$cache/dataset"
tarball="$cache/geo-tz-$GEOTZ_VERSION.tgz"
stamp="$dataset/VERSION"

# The stamp holds the version, the tarball's integrity and the sha256 of each unpacked file.
expected_stamp() {
  echo "geo-tz $GEOTZ_VERSION $GEOTZ_INTEGRITY"
  (cd "$dataset" && sha256sum "${FILES[@]}")
}

if [ -f "$stamp" ] && head -n1 "$stamp" | grep -qxF "geo-tz $GEOTZ_VERSION $GEOTZ_INTEGRITY" \
   && (cd "$dataset" && tail -n +2 "$stamp" | sha256sum --quiet --check - >/dev/null 2>&1); then
  exit 0
fi

mkdir -p "$cache"
tmp=""
new=""
trap 'rm -rf "$tmp" "$new"' EXIT

# sha512 of a file in npm's integrity form ("sha512-" + base64 of the digest).
integrity_of() {
  local hex
  hex="$(sha512sum "$1" | cut -d' ' -f1)"
  # shellcheck disable=SC2059 # the format is the digest as \x escapes
  echo "sha512-$(printf "$(sed 's/../\\x&/g' <<<"$hex")" | base64 -w0)"
}

if [ ! -f "$tarball" ] || [ "$(integrity_of "$tarball")" != "$GEOTZ_INTEGRITY" ]; then
  rm -f "$tarball"
  if ! command -v npm >/dev/null 2>&1; then
    echo "fetch-geotz: npm is needed to fetch the time-zone boundary data (run tools/setup.sh)" >&2
    exit 1
  fi
  echo "Fetching geo-tz $GEOTZ_VERSION (time-zone boundary data)"
  tmp="$(mktemp -d "$cache/.pack.XXXXXX")"
  (cd "$tmp" && npm pack --silent "geo-tz@$GEOTZ_VERSION" >/dev/null)
  mv "$tmp/geo-tz-$GEOTZ_VERSION.tgz" "$tarball"
  actual="$(integrity_of "$tarball")"
  if [ "$actual" != "$GEOTZ_INTEGRITY" ]; then
    rm -f "$tarball"
    echo "fetch-geotz: integrity check failed for geo-tz-$GEOTZ_VERSION.tgz" >&2
    echo "  expected $GEOTZ_INTEGRITY" >&2
    echo "  actual   $actual" >&2
    exit 1
  fi
fi

# Unpack into a fresh folder beside the old one, then swap, so an interrupted run never leaves half a dataset.
new="$(mktemp -d "$cache/.dataset.XXXXXX")"
members=()
for f in "${FILES[@]}"; do members+=("package/data/$f"); done
tar -xzf "$tarball" -C "$new" --strip-components=2 "${members[@]}"
(dataset="$new"; expected_stamp > "$new/VERSION")
chmod 755 "$new"
rm -rf "$dataset"
mv "$new" "$dataset"
new=""
echo "geo-tz $GEOTZ_VERSION boundary data ready in $dataset"
