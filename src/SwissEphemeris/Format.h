#pragma once
// Settling and truncation of angles for display.
//
// Every text that shows a position goes through these operations. A value is settled exactly in
// decimal: reduced to 15 significant digits, then rounded half-to-even to the wanted decimals;
// the shown digits are then cut, never rounded up, so that no displayed position reaches 30
// degrees of a sign or 360 degrees. Text is written with '.' as the decimal point whatever the
// process or Qt locale.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "SwissEphemeris/ExactDecimal.h"
#include "SwissEphemeris/MotionState.h"

namespace Lumo::SwissEphemeris {

class Format {
public:
    Format() = delete;

    // Sign abbreviations, Aries (index 0) to Pisces (index 11).
    static constexpr std::array<std::string_view, 12> SignAbbreviations = {
        "Ari", "Tau", "Gem", "Can", "Leo", "Vir", "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

    // A longitude as its sign and the degrees, minutes and seconds within the sign.
    struct SignPosition {
        std::string_view Abbreviation;
        int SignIndex = 0; // 0 for Aries to 11 for Pisces
        int Degrees = 0;
        int Minutes = 0;
        int Seconds = 0;
        friend bool operator==(const SignPosition&, const SignPosition&) = default;
    };

    // An angle as whole degrees, minutes and seconds (each carrying the angle's sign).
    struct AngleParts {
        int Degrees = 0;
        int Minutes = 0;
        int Seconds = 0;
        friend bool operator==(const AngleParts&, const AngleParts&) = default;
    };

    // Direct above 5e-5 degrees per day, Retrograde below -5e-5, otherwise Stationary.
    static MotionState ClassifyMotion(double speed);

    // The value settled in decimal to `decimals` decimals (15 significant digits, then half-to-even).
    // Returns false, with value zero, when x is NaN, infinite or |x| >= 1e9.
    // Throws ArgumentOutOfRangeException ("decimals") unless 0 <= decimals <= 28.
    static bool TrySettle(double x, int decimals, ExactDecimal& value);

    // value - 360 when value >= 360, else value (once).
    static ExactDecimal WrapAt360(const ExactDecimal& value);

    // The integer part of value * scale (toward zero), divided by scale, as a double; +0 when the
    // integer part is 0. Throws OverflowException when value * scale leaves 64 bits and
    // ArgumentOutOfRangeException ("scale") unless scale > 0.
    static double Truncate(const ExactDecimal& value, std::int64_t scale);

    // A longitude settled, wrapped below 360 and cut to five decimals; x unchanged when it cannot
    // be settled.
    static double Longitude(double x, int decimals);

    // x settled and cut to three decimals; x unchanged when it cannot be settled.
    static double TruncateToThree(double x, int decimals);

    // TruncateToThree as text with exactly three decimals ("1.234").
    static std::string TruncateToThreeDecimals(double x, int decimals);

    // A cycle angle: the longitude (five decimals, then seven for the text) shown with three
    // decimals and a degree sign ("123.456°", UTF-8).
    static std::string CycleAnglePositionNoDirection(double x, int decimals);

    // The sign and the degrees, minutes and seconds (cut) of a longitude in [0, 360) after
    // settling; a value that cannot be settled counts as 0. Throws KeyNotFoundException when the
    // settled longitude lies outside the twelve signs (below -30 or at 360 after one wrap).
    static SignPosition SignPositionParts(double x, int decimals);

    // Degrees, minutes and seconds (cut) of a settled angle; all zero when x cannot be settled.
    // Throws OverflowException beyond about +-596,523 degrees (seconds leave 32 bits).
    static AngleParts DegreesMinutesSeconds(double x, int decimals);
};

} // namespace Lumo::SwissEphemeris
