/*
 * Writes longitudes and latitudes as text, either as a decimal angle or in degrees, minutes and
 * seconds. A longitude is first brought into one turn and then passed to the library's formatter;
 * a latitude keeps its sign, which is worked out apart from the digits and put in front of them.
 * The Detail helpers hold the plain number-to-text steps, and direction texts use them too. The
 * functions share no state and can be called in any order.
 */
#include "Controls.Charts/Layout/CoordinateFormatter.h"

#include "SwissEphemeris/Format.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Lumo::Controls::Charts::Layout {

using ChartContracts::CoordinateDisplayFormat;
using SwissEphemeris::ExactDecimal;
using SwissEphemeris::Format;
using SwissEphemeris::ZodiacMath;

namespace {

constexpr const char* Degree = "\u00B0";

std::string TwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

} // namespace

std::string Detail::FixedText(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-\u221E" : "\u221E";
    // The largest double has 309 integer digits, so sign, point and the three or five decimals
    // asked for here fit. Far more decimals would overflow the buffer and make to_chars fail.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string Detail::UpToThreeDecimals(double value) {
    std::string text = FixedText(value, 3);
    // NaN and the infinities come back without a point and must skip the trimming.
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    // Negative zero, and small negatives that round to "-0.000", arrive here as "-0".
    if (text == "-0") text = "0";
    return text;
}

double Detail::SettleAndTruncate(double value, long long scale) {
    ExactDecimal settled;
    if (!Format::TrySettle(value, 7, settled)) return value;
    return Format::Truncate(settled, scale);
}

std::string CoordinateFormatter::FiveDecimals(double value) { return Detail::FixedText(value, 5); }

std::string CoordinateFormatter::Format(double longitude, CoordinateDisplayFormat format, bool withSeconds) {
    const double lambda = ZodiacMath::Norm360(longitude);
    if (format == CoordinateDisplayFormat::CycleAngles) {
        const double cut = Format::Longitude(lambda, 7);
        return (withSeconds ? FiveDecimals(cut) : Format::TruncateToThreeDecimals(cut, 7)) + Degree;
    }
    // Sign coordinates (also for a value outside the enumeration).
    const auto parts = Format::SignPositionParts(lambda, 7);
    std::string text = std::to_string(parts.Degrees) + Degree + std::string(parts.Abbreviation) +
                       TwoDigits(parts.Minutes) + "'";
    if (withSeconds) text += TwoDigits(parts.Seconds) + "\"";
    return text;
}

std::string CoordinateFormatter::FormatLatitude(double latitude, CoordinateDisplayFormat format, bool withSeconds) {
    const double cut = Detail::SettleAndTruncate(latitude, 100000);
    // The sign comes from the value cut to five decimals: -0.000009 cuts to zero and reads "+",
    // while -0.00001 keeps its "-".
    const std::string sign = cut < 0 ? "-" : "+";
    if (format == CoordinateDisplayFormat::CycleAngles) {
        const double magnitude = std::fabs(cut);
        return sign + (withSeconds ? FiveDecimals(magnitude) : Format::TruncateToThreeDecimals(magnitude, 7)) + Degree;
    }
    Format::AngleParts parts;
    try {
        parts = Format::DegreesMinutesSeconds(std::fabs(latitude), 7);
    } catch (const std::exception&) {
        // Far beyond any latitude the seconds leave 32 bits; such a value is written as zero.
    }
    std::string text = sign + std::to_string(parts.Degrees) + Degree + TwoDigits(parts.Minutes) + "'";
    if (withSeconds) text += TwoDigits(parts.Seconds) + "\"";
    return text;
}

} // namespace Lumo::Controls::Charts::Layout
