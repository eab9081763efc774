#pragma once
// The numbers of a place copied out of a Location or NatalRecord. Location and NatalRecord are
// shared, mutable objects edited on the UI thread; work on the ephemeris workers reads this copy,
// taken when the request is built, never the shared object itself.
#include "SwissEphemeris/BodyRecordText.h"

#include <string>

namespace Lumo::SwissEphemeris {

struct PlaceSnapshot {
    std::string TimeZoneId; // IANA identifier
    double Latitude = 0.0;  // degrees, north positive
    double Longitude = 0.0; // degrees, east positive
    double Height = 0.0;    // feet above sea level

    // Member by member; NaN equals NaN.
    friend bool operator==(const PlaceSnapshot& a, const PlaceSnapshot& b) noexcept {
        return a.TimeZoneId == b.TimeZoneId && Detail::RecordNumbersEqual(a.Latitude, b.Latitude) &&
               Detail::RecordNumbersEqual(a.Longitude, b.Longitude) && Detail::RecordNumbersEqual(a.Height, b.Height);
    }
};

} // namespace Lumo::SwissEphemeris
