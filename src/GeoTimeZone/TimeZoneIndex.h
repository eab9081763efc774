#pragma once
// The quadtree of the time-zone boundary data ("timezones.geojson.index.json"):
//   {"timezones": [zone ids...], "lookup": {"a": ..., "b": ..., "c": ..., "d": ...}}
// Quadrants: a = north-east, b = north-west, c = south-west, d = south-east of the current cell's middle.
// A quadrant is absent (open sea), a list of indexes into "timezones" (the whole cell lies in those zones),
// {"pos": P, "len": L} (the cell's exact boundaries are bytes P..P+L of the boundary file), or another
// level of quadrants.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Lumo::GeoTimeZone {

class TimeZoneIndex {
public:
    struct Cell {
        std::uint64_t Position;
        std::uint64_t Length;
    };
    enum class Quadrant : std::uint8_t { Sea, Zones, Cell, Node };
    struct Child {
        Quadrant Kind = Quadrant::Sea;
        std::uint32_t First = 0; // Zones: first entry in ZoneRefs; Cell: cell number; Node: node number
        std::uint32_t Count = 0; // Zones: number of entries
    };
    struct Node {
        Child Children[4]; // a, b, c, d
    };
    // Where a point falls: a sea quadrant, zones named outright, or a cell with exact boundaries.
    struct Hit {
        Quadrant Kind;
        std::uint32_t First;
        std::uint32_t Count;
    };

    // Parses and checks the index text; throws Lumo::FormatException describing the first fault.
    static TimeZoneIndex Parse(std::string_view json);

    // Walks the quadtree to the quadrant holding the point (degrees; already within -90..90, -180..180).
    Hit Find(double latitude, double longitude) const;

    const std::vector<std::string>& TimeZones() const { return m_timeZones; }
    const std::vector<std::uint32_t>& ZoneRefs() const { return m_zoneRefs; }
    const std::vector<Cell>& Cells() const { return m_cells; }
    // The number of bytes the boundary file must have at least.
    std::uint64_t BoundaryBytesNeeded() const { return m_bytesNeeded; }

private:
    std::vector<std::string> m_timeZones;
    std::vector<std::uint32_t> m_zoneRefs;
    std::vector<Cell> m_cells;
    std::vector<Node> m_nodes; // m_nodes[0] is the whole globe
    std::uint64_t m_bytesNeeded = 0;

    friend class TimeZoneIndexBuilder;
};

} // namespace Lumo::GeoTimeZone
