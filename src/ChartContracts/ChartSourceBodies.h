#pragma once
// Merging body lists: the primary-directions chart merges its promissor and significator lists into
// the set of bodies to calculate.
#include "SwissEphemeris/Body.h"

#include <initializer_list>
#include <span>
#include <unordered_set>
#include <vector>

namespace Lumo::ChartContracts {

class ChartSourceBodies {
public:
    ChartSourceBodies() = delete;

    // The bodies of all lists, in argument order and each list's own order, each body number once:
    // the first occurrence wins and keeps its place. No lists, or only empty ones, give an empty list.
    template <class... Lists>
    static std::vector<SwissEphemeris::Body> Union(const Lists&... lists) {
        std::vector<SwissEphemeris::Body> result;
        std::unordered_set<std::int32_t> seen;
        (Append(result, seen, lists), ...);
        return result;
    }

private:
    template <class List>
    static void Append(std::vector<SwissEphemeris::Body>& result, std::unordered_set<std::int32_t>& seen,
                       const List& list) {
        for (const SwissEphemeris::Body& body : list)
            if (seen.insert(body.Nbr).second) result.push_back(body);
    }
};

} // namespace Lumo::ChartContracts
