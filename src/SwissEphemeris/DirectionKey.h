#pragma once
// How an arc of primary direction converts into years of life.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class DirectionKey : std::int32_t {
    Ptolemy = 0,
    Naibod = 1,
    Cardan = 2,
    KeplerNatalSolarRateRA = 3,
    NatalSolarRateLongitude = 4,
    PlacidusTrueSolarArcRA = 5,
    UserDefined = 6,
};

LUMO_ENUM_TABLE(DirectionKey,
    {DirectionKey::Ptolemy, "Ptolemy", "Ptolemy (1\u00B0 per Year)"},
    {DirectionKey::Naibod, "Naibod", "Naibod (59'08\" per Year)"},
    {DirectionKey::Cardan, "Cardan", "Cardan (59'12\" per Year)"},
    {DirectionKey::KeplerNatalSolarRateRA, "KeplerNatalSolarRateRA", "Kepler \u2014 Natal Solar Rate in RA"},
    {DirectionKey::NatalSolarRateLongitude, "NatalSolarRateLongitude", "Natal Solar Rate in Longitude"},
    {DirectionKey::PlacidusTrueSolarArcRA, "PlacidusTrueSolarArcRA", "Placidus \u2014 True Solar Arc in RA"},
    {DirectionKey::UserDefined, "UserDefined", "User-Defined Rate"})
LUMO_ENUM_JSON_AS_NUMBER(DirectionKey)

} // namespace Lumo::SwissEphemeris
