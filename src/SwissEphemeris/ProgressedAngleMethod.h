#pragma once
// How the progressed chart's angles are advanced.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class ProgressedAngleMethod : std::int32_t {
    SolarArcLongitude = 0,
    SolarArcRightAscension = 1,
    NaibodLongitude = 2,
    NaibodRightAscension = 3,
};

LUMO_ENUM_TABLE(ProgressedAngleMethod,
    {ProgressedAngleMethod::SolarArcLongitude, "SolarArcLongitude", "True Solar Arc in Longitude"},
    {ProgressedAngleMethod::SolarArcRightAscension, "SolarArcRightAscension", "True Solar Arc in Right Ascension"},
    {ProgressedAngleMethod::NaibodLongitude, "NaibodLongitude", "Naibod in Longitude"},
    {ProgressedAngleMethod::NaibodRightAscension, "NaibodRightAscension", "Naibod in Right Ascension"})
LUMO_ENUM_JSON_AS_NUMBER(ProgressedAngleMethod)

} // namespace Lumo::SwissEphemeris
