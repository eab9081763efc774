#pragma once
// Why a direction solver gives no date for a direction. The values travel with solver answers;
// never renumber them.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

enum class DirectionOmissionReason : std::int32_t {
    // The significator (the fixed point of a direct semi-arc direction) never rises or never sets.
    CircumpolarSignificator = 0,
    // The promissor (or, in the mundane frame or at a conjunction, the moving point) never rises or sets.
    CircumpolarPromissor = 1,
    // The moving point's oblique ascension under the fixed point's pole does not exist.
    UnreachablePositionCircle = 2,
    // The fixed point lies on the axis of the horizon's north and south points: no position circle.
    UndefinedPositionCircle = 3,
    // The arc came out as not-a-number.
    UndefinedArc = 4,
    // The time key or rate cannot turn the arc into years.
    KeyUndefined = 5,
    // The promissor's aspect point in the zodiac never rises or never sets.
    CircumpolarPromissorRay = 6,
    // The progression table is scanned to its limit and holds no such pass.
    BeyondSpan = 7,
};

LUMO_ENUM_TABLE(DirectionOmissionReason,
    {DirectionOmissionReason::CircumpolarSignificator, "CircumpolarSignificator", ""},
    {DirectionOmissionReason::CircumpolarPromissor, "CircumpolarPromissor", ""},
    {DirectionOmissionReason::UnreachablePositionCircle, "UnreachablePositionCircle", ""},
    {DirectionOmissionReason::UndefinedPositionCircle, "UndefinedPositionCircle", ""},
    {DirectionOmissionReason::UndefinedArc, "UndefinedArc", ""},
    {DirectionOmissionReason::KeyUndefined, "KeyUndefined", ""},
    {DirectionOmissionReason::CircumpolarPromissorRay, "CircumpolarPromissorRay", ""},
    {DirectionOmissionReason::BeyondSpan, "BeyondSpan", ""})

} // namespace Lumo::SwissEphemeris
