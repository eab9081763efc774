/*
 * Turns the JSON quadtree into flat vectors and walks them to place a point. Parse hands the
 * document to the builder, which appends nodes, cells and zone references and links them by
 * position, so a parsed index holds no pointers and can be moved freely. The zone list is read
 * before the tree because references are checked against it. Find then follows node numbers from
 * node 0 downwards, so it needs an index that came from Parse.
 */
#include "GeoTimeZone/TimeZoneIndex.h"

#include "Common/Exceptions.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Lumo::GeoTimeZone {

namespace {
// The data's cells are nine levels deep; anything far deeper is damage, and refusing it bounds the recursion.
constexpr int MaxDepth = 64;
// The boundary file is far below this; a larger offset is damage.
constexpr std::uint64_t MaxBoundaryBytes = std::uint64_t{1} << 40;

[[noreturn]] void Fail(const std::string& what) { throw FormatException(what); }
} // namespace

// Fills an index in one pass. The first fault throws out of Build, and Parse then drops the
// half-filled index with its local variable.
class TimeZoneIndexBuilder {
public:
    explicit TimeZoneIndexBuilder(TimeZoneIndex& index) : m_index(index) {}

    void Build(const nlohmann::json& root) {
        if (!root.is_object()) Fail("the index is not a JSON object");
        const auto zones = root.find("timezones");
        if (zones == root.end() || !zones->is_array()) Fail("\"timezones\" is missing or not a list");
        for (const auto& zone : *zones) {
            if (!zone.is_string() || zone.get_ref<const std::string&>().empty())
                Fail("\"timezones\" holds an entry that is not a zone name");
            m_index.m_timeZones.push_back(zone.get<std::string>());
        }
        const auto lookup = root.find("lookup");
        // A root holding "pos" would be a single cell rather than a node, but Find starts by
        // reading a node's children, so such a root is refused.
        if (lookup == root.end() || !lookup->is_object() || lookup->contains("pos"))
            Fail("\"lookup\" is missing or not a quadtree");
        // The root is appended before the walk so that it gets number 0, where Find starts.
        m_index.m_nodes.emplace_back();
        FillNode(0, *lookup, "", 1);
    }

private:
    // Fills an existing node from its JSON object. Quadrants that are not named keep the default
    // Child, which is Sea. The path collects the quadrant letters, such as "abd", for error
    // messages only. The root has depth 1, so 64 nested levels pass and the 65th throws.
    void FillNode(std::size_t nodeNumber, const nlohmann::json& object, const std::string& path, int depth) {
        if (depth > MaxDepth) Fail("the quadtree is deeper than " + std::to_string(MaxDepth) + " levels at " + path);
        for (const auto& [name, value] : object.items()) {
            if (name.size() != 1 || name[0] < 'a' || name[0] > 'd')
                Fail("unknown quadrant \"" + name + "\" at \"" + path + "\"");
            const std::string childPath = path + name;
            const TimeZoneIndex::Child child = MakeChild(value, childPath, depth);
            // Filling a child node may grow m_nodes, so index afresh.
            m_index.m_nodes[nodeNumber].Children[name[0] - 'a'] = child;
        }
    }

    TimeZoneIndex::Child MakeChild(const nlohmann::json& value, const std::string& path, int depth) {
        using Kind = TimeZoneIndex::Quadrant;
        TimeZoneIndex::Child child;
        if (value.is_array()) {
            if (value.empty()) return child; // no zone listed: open sea
            child.Kind = Kind::Zones;
            // Taken before the references are appended; nothing else is appended in the loop, so
            // the list occupies the unbroken run from First to First + Count - 1.
            child.First = static_cast<std::uint32_t>(m_index.m_zoneRefs.size());
            for (const auto& ref : value) {
                // The comparison is made in 64 bits, before the value is narrowed, so a huge
                // number cannot wrap round to a valid zone index. Negative and fractional numbers
                // fail the type test.
                if (!ref.is_number_unsigned() || ref.get<std::uint64_t>() >= m_index.m_timeZones.size())
                    Fail("zone index out of range at \"" + path + "\"");
                m_index.m_zoneRefs.push_back(ref.get<std::uint32_t>());
            }
            child.Count = static_cast<std::uint32_t>(value.size());
            return child;
        }
        if (!value.is_object()) Fail("unexpected value at \"" + path + "\"");
        if (value.contains("pos") || value.contains("len")) {
            const auto pos = value.find("pos"), len = value.find("len");
            // A cell has exactly these two keys; the size test also refuses an object that mixes
            // them with quadrants.
            if (pos == value.end() || len == value.end() || !pos->is_number_unsigned() ||
                !len->is_number_unsigned() || value.size() != 2)
                Fail("malformed cell at \"" + path + "\"");
            const std::uint64_t p = pos->get<std::uint64_t>(), l = len->get<std::uint64_t>();
            // With both numbers capped at 2^40, the sum below is at most 2^41 and cannot overflow.
            if (l == 0 || p > MaxBoundaryBytes || l > MaxBoundaryBytes) Fail("cell bytes out of range at \"" + path + "\"");
            // Keeps the furthest end of the cells seen: 500 bytes at 0 and 300 bytes at 500 give
            // 800.
            m_index.m_bytesNeeded = std::max(m_index.m_bytesNeeded, p + l);
            child.Kind = Kind::Cell;
            child.First = static_cast<std::uint32_t>(m_index.m_cells.size());
            m_index.m_cells.push_back({p, l});
            return child;
        }
        child.Kind = Kind::Node;
        // The number is noted and the slot appended before descending, so a child node's number is
        // higher than its parent's. Links therefore never loop back, and Find must end.
        child.First = static_cast<std::uint32_t>(m_index.m_nodes.size());
        m_index.m_nodes.emplace_back();
        FillNode(child.First, value, path, depth + 1);
        return child;
    }

    TimeZoneIndex& m_index;
};

TimeZoneIndex TimeZoneIndex::Parse(std::string_view json) {
    nlohmann::json root;
    try {
        // The library's exceptions are turned into FormatException, so callers handle bad syntax
        // and a bad structure alike.
        root = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        Fail(std::string("not valid JSON (") + e.what() + ")");
    }
    TimeZoneIndex index;
    TimeZoneIndexBuilder(index).Build(root);
    return index;
}

TimeZoneIndex::Hit TimeZoneIndex::Find(double latitude, double longitude) const {
    // The cells were cut from this box, halving at each level; the same arithmetic finds the same cells.
    double top = 89.9999, bottom = -89.9999, left = -179.9999, right = 179.9999;
    // The starting box is symmetric, so its middle is 0, 0.
    double midLat = 0, midLon = 0;
    const double lat = std::clamp(latitude, bottom, top);
    const double lon = std::clamp(longitude, left, right);
    std::uint32_t node = 0;
    for (;;) {
        int quadrant;
        // A point on a dividing line goes north or east. For example, latitude 50, longitude 10
        // first takes quadrant 0; the box becomes 0 to 89.9999 by 0 to 179.9999 with its middle at
        // 44.99995, 89.99995, so the next step takes quadrant 1.
        if (lat >= midLat && lon >= midLon) {
            quadrant = 0;
            bottom = midLat;
            left = midLon;
        } else if (lat >= midLat) {
            quadrant = 1;
            bottom = midLat;
            right = midLon;
        } else if (lon < midLon) {
            quadrant = 2;
            top = midLat;
            right = midLon;
        } else {
            quadrant = 3;
            top = midLat;
            left = midLon;
        }
        const Child& child = m_nodes[node].Children[quadrant];
        if (child.Kind != Quadrant::Node) return {child.Kind, child.First, child.Count};
        node = child.First;
        midLat = (top + bottom) / 2;
        midLon = (left + right) / 2;
    }
}

} // namespace Lumo::GeoTimeZone
