#pragma once
// Turns the default location's name kept in the chart settings back into a saved location.
#include "SwissEphemeris/Location.h"

#include <memory>
#include <optional>
#include <string>

namespace Lumo::AppServices::SwissEph {

class ChartDefaultLocation {
public:
    ChartDefaultLocation() = delete;

    // The first location of `locations` (any range of std::shared_ptr<Location>, such as a vector or
    // the locations collection's Items) whose name equals `name` exactly (byte for byte: case, spaces
    // and accents all count), or null when none does. The range is walked once, up to the match.
    // A location's name is never absent (a missing name reads as empty text), so an absent `name`
    // finds nothing. Null entries are passed over.
    template <class Range>
    static std::shared_ptr<SwissEphemeris::Location> Find(const std::optional<std::string>& name,
                                                          const Range& locations) {
        if (!name) return nullptr;
        for (const std::shared_ptr<SwissEphemeris::Location>& location : locations)
            if (location && location->Name() == *name) return location;
        return nullptr;
    }
};

} // namespace Lumo::AppServices::SwissEph
