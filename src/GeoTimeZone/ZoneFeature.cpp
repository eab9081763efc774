#include "GeoTimeZone/ZoneFeature.h"

#include <algorithm>

namespace Lumo::GeoTimeZone {

void BoundingBox::Extend(GeoPoint p) {
    MinLon = std::min(MinLon, p.Lon);
    MaxLon = std::max(MaxLon, p.Lon);
    MinLat = std::min(MinLat, p.Lat);
    MaxLat = std::max(MaxLat, p.Lat);
}

void BoundingBox::Extend(const BoundingBox& other) {
    MinLon = std::min(MinLon, other.MinLon);
    MaxLon = std::max(MaxLon, other.MaxLon);
    MinLat = std::min(MinLat, other.MinLat);
    MaxLat = std::max(MaxLat, other.MaxLat);
}

namespace {

enum class Side { Outside, Inside, Boundary };

// Even-odd crossing test against one ring; a point on an edge is reported as Boundary.
Side Locate(const Ring& ring, double x, double y) {
    const auto& pts = ring.Points;
    bool inside = false;
    const std::size_t n = pts.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = pts[i].Lon, yi = pts[i].Lat;
        const double xj = pts[j].Lon, yj = pts[j].Lat;
        if ((yi > y) != (yj > y)) {
            const double cross = (xj - xi) * (y - yi) - (x - xi) * (yj - yi);
            if (cross == 0) return Side::Boundary;
            // The edge crosses the horizontal through the point; count it when it lies to the right.
            if ((cross > 0) == (yj > yi)) inside = !inside;
        } else if (yi == y && yj == y) {
            // A horizontal edge on the point's line.
            if (x >= std::min(xi, xj) && x <= std::max(xi, xj)) return Side::Boundary;
        } else if ((yi == y && xi == x) || (yj == y && xj == x)) {
            return Side::Boundary;
        }
    }
    return inside ? Side::Inside : Side::Outside;
}

} // namespace

bool ZoneFeature::Contains(double lon, double lat) const {
    if (!Bounds.Contains(lon, lat)) return false;
    for (const auto& polygon : Polygons) {
        if (polygon.Rings.empty() || !polygon.Rings.front().Bounds.Contains(lon, lat)) continue;
        bool inside = false;
        for (const auto& ring : polygon.Rings) {
            if (!ring.Bounds.Contains(lon, lat)) continue;
            const Side side = Locate(ring, lon, lat);
            if (side == Side::Boundary) return true;
            if (side == Side::Inside) inside = !inside;
        }
        if (inside) return true;
    }
    return false;
}

} // namespace Lumo::GeoTimeZone
