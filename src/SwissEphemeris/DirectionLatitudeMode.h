#pragma once
// Which latitudes primary directions take into account.
// The values are written into settings files, chart files and chart requests: never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class DirectionLatitudeMode : std::int32_t {
    None = 0,
    Both = 1,
    SignificatorOnly = 2,
    PromissorOnly = 3,
};

LUMO_ENUM_TABLE(DirectionLatitudeMode,
    {DirectionLatitudeMode::None, "None", "Ignore Latitude"},
    {DirectionLatitudeMode::Both, "Both", "Both Latitudes"},
    {DirectionLatitudeMode::SignificatorOnly, "SignificatorOnly", "Significator Latitude Only"},
    {DirectionLatitudeMode::PromissorOnly, "PromissorOnly", "Promissor Latitude Only"})
LUMO_ENUM_JSON_AS_NUMBER(DirectionLatitudeMode)

} // namespace Lumo::SwissEphemeris
