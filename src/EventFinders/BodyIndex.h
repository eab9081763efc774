#pragma once
// Where each body number first stands in a solver's list of bodies or natal points: a body listed
// twice is looked up at its first place, and the solvers' point lists keep only first occurrences.
#include "Common/Exceptions.h"
#include "EventFinders/NatalPoint.h"
#include "SwissEphemeris/Body.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Lumo::EventFinders {

class BodyIndex {
public:
    BodyIndex() = default;
    explicit BodyIndex(const std::vector<SwissEphemeris::Body>& bodies) {
        for (std::size_t i = 0; i < bodies.size(); ++i) m_first.emplace(bodies[i].Nbr, i);
    }
    explicit BodyIndex(const std::vector<NatalPoint>& points) {
        for (std::size_t i = 0; i < points.size(); ++i) m_first.emplace(points[i].Body.Nbr, i);
    }

    std::optional<std::size_t> Find(std::int32_t bodyNbr) const {
        const auto found = m_first.find(bodyNbr);
        if (found == m_first.end()) return std::nullopt;
        return found->second;
    }
    bool Contains(std::int32_t bodyNbr) const { return m_first.contains(bodyNbr); }

    // The body's point in the list this index was built from. Throws ArgumentException ("body") for a
    // body that is not among them.
    const NatalPoint& NatalPointOf(const std::vector<NatalPoint>& points, const SwissEphemeris::Body& body) const {
        const auto found = Find(body.Nbr);
        if (!found) throw ArgumentException("The body '" + body.Name + "' is not among the solver's natal points.", "body");
        return points[*found];
    }

    // The bodies with repeated numbers dropped (the first kept), order unchanged.
    static std::vector<SwissEphemeris::Body> Distinct(const std::vector<SwissEphemeris::Body>& bodies) {
        std::vector<SwissEphemeris::Body> distinct;
        distinct.reserve(bodies.size());
        std::unordered_set<std::int32_t> seen;
        for (const auto& body : bodies)
            if (seen.insert(body.Nbr).second) distinct.push_back(body);
        return distinct;
    }

private:
    std::unordered_map<std::int32_t, std::size_t> m_first;
};

} // namespace Lumo::EventFinders
