#pragma once
// The memo keys shared by the two resolvers that sample the Sun for each arc.
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Lumo::EventFinders::Detail {

// The arc rounded to 1e-9 degrees (half to even) while that is representable; larger arcs as they are.
inline double ArcMemoKey(double arc) {
    if (std::fabs(arc) < 1e16) return std::nearbyint(arc * 1e9) / 1e9;
    return arc;
}

// Room for one entry per ordered pair of points (at least 1). The reservation is capped so that an
// absurd point count cannot reserve gigabytes up front; the map still grows past it when needed.
inline std::size_t MemoReserve(int pointCount) {
    const std::int64_t squared = static_cast<std::int64_t>(pointCount) * pointCount;
    if (squared <= 0) return 1;
    return static_cast<std::size_t>(squared < 65536 ? squared : 65536);
}

} // namespace Lumo::EventFinders::Detail
