#pragma once
#include "Library/EnumTable.h"

#include <cstdint>
#include <string>

namespace Lumo::SwissEphemeris {

// How a chart point is classified. The values are stored in files; there is deliberately no member 2.
enum class BodyType : std::int32_t {
    Undefined = -1,
    DiurnalAngle = 0,  // Ascendant, Medium Coeli, Descendant, Imum Coeli
    Planet = 1,        // Sun, Moon, Mercury to Pluto, Earth
    LunarAxis = 3,     // true node, osculating apogee
    Barycenter = 4,    // the point Tenet
    Asteroid = 5,      // Ceres, Pallas, Juno, Vesta
    Centaur = 6,       // Chiron, Pholus
    Uranian = 7,       // the eight Uranian points
    MeanLunarAxis = 8, // mean node, mean apogee
};

LUMO_ENUM_TABLE(BodyType,
    {BodyType::Undefined, "Undefined", ""},
    {BodyType::DiurnalAngle, "DiurnalAngle", ""},
    {BodyType::Planet, "Planet", ""},
    {BodyType::LunarAxis, "LunarAxis", ""},
    {BodyType::Barycenter, "Barycenter", ""},
    {BodyType::Asteroid, "Asteroid", ""},
    {BodyType::Centaur, "Centaur", ""},
    {BodyType::Uranian, "Uranian", ""},
    {BodyType::MeanLunarAxis, "MeanLunarAxis", ""})
LUMO_ENUM_JSON_AS_NUMBER(BodyType)

// The member's name ("Planet"); a value outside the enumeration gives its number as text.
std::string ToString(BodyType type);

} // namespace Lumo::SwissEphemeris
