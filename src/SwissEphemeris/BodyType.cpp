/*
 * Turns a body type into its member name through a switch.
 */
#include "SwissEphemeris/BodyType.h"

namespace Lumo::SwissEphemeris {

std::string ToString(BodyType type) {
    switch (type) {
    case BodyType::Undefined:
        return "Undefined";
    case BodyType::DiurnalAngle:
        return "DiurnalAngle";
    case BodyType::Planet:
        return "Planet";
    case BodyType::LunarAxis:
        return "LunarAxis";
    case BodyType::Barycenter:
        return "Barycenter";
    case BodyType::Asteroid:
        return "Asteroid";
    case BodyType::Centaur:
        return "Centaur";
    case BodyType::Uranian:
        return "Uranian";
    case BodyType::MeanLunarAxis:
        return "MeanLunarAxis";
    }
    // Reached only by a value that has no member: 2 cast to BodyType gives "2". With no default in
    // the switch, compilers that check enum switches can report a forgotten member.
    return std::to_string(static_cast<std::int32_t>(type));
}

} // namespace Lumo::SwissEphemeris
