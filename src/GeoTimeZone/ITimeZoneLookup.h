#pragma once
#include <string>

namespace Lumo::GeoTimeZone {

// Gives the IANA time-zone identifier in force at a place. Implementations are safe to call from any thread.
class ITimeZoneLookup {
public:
    virtual ~ITimeZoneLookup() = default;
    // latitude: degrees north positive, -90..90; longitude: degrees east positive, -180..180.
    // Throws Lumo::ArgumentOutOfRangeException for coordinates outside those ranges (or NaN).
    virtual std::string GetTimeZoneId(double latitude, double longitude) const = 0;
};

} // namespace Lumo::GeoTimeZone
