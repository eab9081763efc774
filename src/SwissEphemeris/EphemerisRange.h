#pragma once
#include <cstdint>
#include <string>

namespace Lumo::SwissEphemeris {

// The bodies whose ephemeris covers only a limited span of time, and the text that says so.
class EphemerisRange {
public:
    // When `body` has a limited ephemeris and the moment (Julian day in Terrestrial Time) lies
    // strictly before its first or after its last day, writes "<Name>'s ephemeris begins on <date>."
    // or "<Name>'s ephemeris ends on <date>." to `message` and returns true. Otherwise returns false
    // and leaves `message` alone; the first and last day themselves are covered.
    static bool TryDescribe(std::int32_t body, double julianDayTt, std::string& message);
};

} // namespace Lumo::SwissEphemeris
