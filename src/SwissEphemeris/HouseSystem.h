#pragma once
// The house systems offered. Each value is the character code of the Swiss Ephemeris house-system
// letter, so a value can be handed to the library as it is ((char)HouseSystem::Koch == 'K').
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class HouseSystem : std::int32_t {
    Equal = 65,
    Alcabitus = 66,
    Campanus = 67,
    Koch = 75,
    Morinus = 77,
    Porphyry = 79,
    Placidus = 80,
    Regiomontanus = 82,
    PolichPage = 84,
    VehlowEqual = 86,
    WholeSign = 87,
    Meridian = 88,
};

LUMO_ENUM_TABLE(HouseSystem,
    {HouseSystem::Equal, "Equal", "Equal (Ascendant)"},
    {HouseSystem::Alcabitus, "Alcabitus", "Alcabitus"},
    {HouseSystem::Campanus, "Campanus", "Campanus"},
    {HouseSystem::Koch, "Koch", "Koch"},
    {HouseSystem::Morinus, "Morinus", "Morinus"},
    {HouseSystem::Porphyry, "Porphyry", "Porphyry"},
    {HouseSystem::Placidus, "Placidus", "Placidus"},
    {HouseSystem::Regiomontanus, "Regiomontanus", "Regiomontanus"},
    {HouseSystem::PolichPage, "PolichPage", "Topocentric (Polich/Page)"},
    {HouseSystem::VehlowEqual, "VehlowEqual", "Vehlow Equal"},
    {HouseSystem::WholeSign, "WholeSign", "Whole Sign"},
    {HouseSystem::Meridian, "Meridian", "Meridian (Axial Rotation)"})
LUMO_ENUM_JSON_AS_NUMBER(HouseSystem)

} // namespace Lumo::SwissEphemeris
