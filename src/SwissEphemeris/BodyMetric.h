#pragma once
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

// The six values of a body position, in the order the ephemeris library returns them.
// Longitude and latitude are degrees (right ascension and declination in the equatorial plane),
// distance is astronomical units, the speeds are per day.
enum class BodyMetric : std::int32_t {
    Longitude = 0,
    Latitude = 1,
    Distance = 2,
    LongitudeSpeed = 3,
    LatitudeSpeed = 4,
    DistanceSpeed = 5,
};

LUMO_ENUM_TABLE(BodyMetric,
    {BodyMetric::Longitude, "Longitude", ""},
    {BodyMetric::Latitude, "Latitude", ""},
    {BodyMetric::Distance, "Distance", ""},
    {BodyMetric::LongitudeSpeed, "LongitudeSpeed", ""},
    {BodyMetric::LatitudeSpeed, "LatitudeSpeed", ""},
    {BodyMetric::DistanceSpeed, "DistanceSpeed", ""})
LUMO_ENUM_JSON_AS_NUMBER(BodyMetric)

} // namespace Lumo::SwissEphemeris
