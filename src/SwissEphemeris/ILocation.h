#pragma once
// The place of a chart moment. Implemented by Location and NatalRecord.
#include "SwissEphemeris/PlaceSnapshot.h"

#include <string>

namespace Lumo::SwissEphemeris {

class ILocation {
public:
    virtual ~ILocation() = default;

    virtual std::string TimeZoneId() const = 0; // IANA identifier
    virtual double Latitude() const = 0;        // degrees, north positive
    virtual double Longitude() const = 0;       // degrees, east positive
    virtual double Height() const = 0;          // feet above sea level

    // A copy of the four values, for work that runs on another thread.
    PlaceSnapshot Snapshot() const { return PlaceSnapshot{TimeZoneId(), Latitude(), Longitude(), Height()}; }

protected:
    ILocation() = default;
    ILocation(const ILocation&) = default;
    ILocation& operator=(const ILocation&) = default;
};

} // namespace Lumo::SwissEphemeris
