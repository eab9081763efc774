#pragma once
#include "SwissEphemeris/LocalTimeInspection.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <string_view>

namespace Lumo::SwissEphemeris {

class LocalTimeInspector {
public:
    LocalTimeInspector() = delete;

    // Whether the wall-clock time occurs once, twice (clocks set back) or not at all (clocks set
    // forward) in the zone, with the details of the change. A fixed-offset zone always gives
    // Unambiguous. Throws ArgumentException naming the identifier for an unknown zone.
    static LocalTimeInspection Inspect(const WallClockDateTime& wallClock, std::string_view timeZoneId);
};

} // namespace Lumo::SwissEphemeris
