#pragma once
// Decoder of geobuf (a protocol-buffer encoding of GeoJSON) as the time-zone boundary data stores it: one
// feature collection per cell, each feature a Polygon or MultiPolygon with a "tzid" property. Geometries
// without area (points, lines) are skipped; geometry collections are flattened.
//
// The decoder trusts nothing in its input: lengths, counts, indexes and coordinates are checked, and a
// malformed block throws Lumo::FormatException ("geobuf: ...").
#include "GeoTimeZone/ZoneFeature.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Lumo::GeoTimeZone {

std::vector<ZoneFeature> DecodeZoneFeatures(std::span<const std::uint8_t> data);

} // namespace Lumo::GeoTimeZone
