/*
 * Numbers the zodiac signs from 1 to 12 in circle order and ties each number to its name in a
 * table. ZodiacMath::GetSign casts a computed number straight to this type, so order and numbering
 * must stay without gaps.
 */
#pragma once
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

// The twelve 30-degree signs of the zodiac, Aries (0 to 30 degrees) first.
enum class ZodiacSign : std::int32_t {
    // Counting starts at 1, so a zero value is not a sign.
    Aries = 1,
    Taurus = 2,
    Gemini = 3,
    Cancer = 4,
    Leo = 5,
    Virgo = 6,
    Libra = 7,
    Scorpio = 8,
    Sagittarius = 9,
    Capricorn = 10,
    Aquarius = 11,
    Pisces = 12,
};

LUMO_ENUM_TABLE(ZodiacSign,
    {ZodiacSign::Aries, "Aries", ""},
    {ZodiacSign::Taurus, "Taurus", ""},
    {ZodiacSign::Gemini, "Gemini", ""},
    {ZodiacSign::Cancer, "Cancer", ""},
    {ZodiacSign::Leo, "Leo", ""},
    {ZodiacSign::Virgo, "Virgo", ""},
    {ZodiacSign::Libra, "Libra", ""},
    {ZodiacSign::Scorpio, "Scorpio", ""},
    {ZodiacSign::Sagittarius, "Sagittarius", ""},
    {ZodiacSign::Capricorn, "Capricorn", ""},
    {ZodiacSign::Aquarius, "Aquarius", ""},
    {ZodiacSign::Pisces, "Pisces", ""})
LUMO_ENUM_JSON_AS_NUMBER(ZodiacSign)

} // namespace Lumo::SwissEphemeris
