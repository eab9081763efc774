/*
 * Turns zone names and shapes given in degrees into geobuf bytes. The Put functions append to a
 * buffer and build on one another down to PutVarint. Nested messages are built inside out: each is
 * finished in a buffer of its own, because its byte length has to come before it, and is then
 * copied into its parent by PutBytesField. EncodeCollection drives this and has each Geometry
 * encode itself, recursing into its children.
 */
#pragma once
// A small geobuf writer for test fixtures, written from the format's description (geobuf.proto), independent
// of the decoder under test.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GeobufTest {

using Bytes = std::vector<std::uint8_t>;

// Seven bits go out per byte, lowest first, with the top bit set while more follow: 300 gives 0xAC
// 0x02. Zero still yields one byte.
inline void PutVarint(Bytes& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}
inline void PutKey(Bytes& out, std::uint32_t field, std::uint32_t wire) { PutVarint(out, (std::uint64_t{field} << 3) | wire); }
inline void PutVarintField(Bytes& out, std::uint32_t field, std::uint64_t v) {
    PutKey(out, field, 0);
    PutVarint(out, v);
}
inline void PutBytesField(Bytes& out, std::uint32_t field, const Bytes& payload) {
    PutKey(out, field, 2);
    PutVarint(out, payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
}
inline void PutStringField(Bytes& out, std::uint32_t field, const std::string& s) {
    PutBytesField(out, field, Bytes(s.begin(), s.end()));
}
// Folds the sign into the lowest bit so that small negative deltas stay short: 0, -1, 1, -2 become
// 0, 1, 2, 3. The right shift spreads the sign over all 64 bits, which inverts the rest of a
// negative number.
inline std::uint64_t ZigZag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

// Points in degrees (lon, lat); rings without the closing point.
using Ring = std::vector<std::pair<double, double>>;
using Polygon = std::vector<Ring>;

struct Geometry {
    std::uint32_t Type = 4; // 4 Polygon, 5 MultiPolygon, 6 GeometryCollection, 0..3 others
    std::vector<Polygon> Polygons;        // one for Polygon, several for MultiPolygon
    std::vector<Geometry> Children;       // GeometryCollection
    bool WriteLengths = true;

    Bytes Encode(int precision, int dimensions) const {
        const double e = std::pow(10.0, precision);
        Bytes out;
        PutVarintField(out, 1, Type);
        Bytes lengths, coords;
        // Type 5 nests its counts: a polygon with one ring followed by one with two, all of them
        // squares, gives 2, 1, 4, 2, 4, 4.
        if (Type == 5) PutVarint(lengths, Polygons.size());
        for (const auto& polygon : Polygons) {
            if (Type == 5) PutVarint(lengths, polygon.size());
            for (const auto& ring : polygon) {
                PutVarint(lengths, ring.size());
                std::int64_t prevLon = 0, prevLat = 0;
                for (const auto& [lon, lat] : ring) {
                    // Rounding comes before the subtraction, so errors don't add up along the
                    // ring.
                    const auto x = static_cast<std::int64_t>(std::llround(lon * e));
                    const auto y = static_cast<std::int64_t>(std::llround(lat * e));
                    PutVarint(coords, ZigZag(x - prevLon));
                    PutVarint(coords, ZigZag(y - prevLat));
                    for (int d = 2; d < dimensions; ++d) PutVarint(coords, ZigZag(7)); // altitude, ignored
                    prevLon = x;
                    prevLat = y;
                }
            }
        }
        if (WriteLengths && !lengths.empty()) PutBytesField(out, 2, lengths);
        if (!coords.empty()) PutBytesField(out, 3, coords);
        for (const auto& child : Children) PutBytesField(out, 4, child.Encode(precision, dimensions));
        return out;
    }
};

struct Feature {
    std::string TimeZoneId;
    Geometry Shape;
};

// A whole geobuf document: keys, optional precision and dimensions, one feature collection.
inline Bytes EncodeCollection(const std::vector<Feature>& features, int precision = 6, int dimensions = 2) {
    Bytes out;
    PutStringField(out, 1, "tzid");
    if (dimensions != 2) PutVarintField(out, 2, static_cast<std::uint64_t>(dimensions));
    if (precision != 6) PutVarintField(out, 3, static_cast<std::uint64_t>(precision));
    Bytes collection;
    for (const auto& f : features) {
        Bytes feature;
        PutBytesField(feature, 1, f.Shape.Encode(precision, dimensions));
        Bytes value;
        PutStringField(value, 1, f.TimeZoneId);
        PutBytesField(feature, 13, value);
        Bytes props;
        // A pair of indexes: entry 0 of the document's keys, "tzid", and entry 0 of this feature's
        // own values, the zone name.
        PutVarint(props, 0);
        PutVarint(props, 0);
        PutBytesField(feature, 14, props);
        PutBytesField(collection, 1, feature);
    }
    PutBytesField(out, 4, collection);
    return out;
}

inline Ring Square(double west, double south, double east, double north) {
    return {{west, south}, {east, south}, {east, north}, {west, north}};
}

} // namespace GeobufTest
