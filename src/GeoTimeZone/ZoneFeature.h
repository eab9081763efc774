#pragma once
// The decoded boundary of one time zone within one cell of the boundary data: its IANA identifier and its
// polygons, with coordinates in micro-degrees (longitude east positive, latitude north positive).
#include <cstdint>
#include <string>
#include <vector>

namespace Lumo::GeoTimeZone {

struct GeoPoint {
    std::int32_t Lon; // micro-degrees
    std::int32_t Lat; // micro-degrees
    bool operator==(const GeoPoint&) const = default;
};

struct BoundingBox {
    std::int32_t MinLon = INT32_MAX, MinLat = INT32_MAX, MaxLon = INT32_MIN, MaxLat = INT32_MIN;
    void Extend(GeoPoint p);
    void Extend(const BoundingBox& other);
    bool Contains(double lon, double lat) const {
        return lon >= MinLon && lon <= MaxLon && lat >= MinLat && lat <= MaxLat;
    }
};

// A closed ring: the last point joins the first (the closing point is not repeated).
struct Ring {
    std::vector<GeoPoint> Points;
    BoundingBox Bounds;
};

// An outer ring followed by its holes.
struct ZonePolygon {
    std::vector<Ring> Rings;
};

struct ZoneFeature {
    std::string TimeZoneId;
    std::vector<ZonePolygon> Polygons;
    BoundingBox Bounds;

    // True when the point (micro-degrees) lies inside one of the polygons or on a boundary. A point in a
    // hole is outside.
    bool Contains(double lon, double lat) const;
};

} // namespace Lumo::GeoTimeZone
