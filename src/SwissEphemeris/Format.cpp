/*
 * Turns raw angles and speeds into values and text for display. Most paths start in TrySettle,
 * which fixes the value as an exact decimal; longitudes then pass WrapAt360, and the result is cut
 * by Truncate or split into whole seconds with integer arithmetic. Wrapping must follow settling,
 * because rounding can lift 359.999999 to 360.00000. Values that cannot be settled pass through
 * unchanged, or count as zero where parts are returned.
 */
#include "SwissEphemeris/Format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "Common/Exceptions.h"

namespace Lumo::SwissEphemeris {

namespace {

constexpr double kStationarySpeed = 5e-5;
constexpr double kSettleLimit = 1e9;

// A double written with exactly three decimals: 15 significant digits, then the digits beyond
// the third decimal rounded half up. Locale-independent: std::to_chars never consults a locale.
std::string FormatThreeDecimals(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    std::string digits;
    // Zero skips this block, as it has no leading significant digit; the padding below turns its
    // empty digits into 0.000.
    if (magnitude != 0.0) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
        // buffer holds "d.dddddddddddddde+XX".
        const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
        const std::size_t e = text.find('e');
        digits.push_back(text[0]);
        digits.append(text.substr(2, e - 2));
        int exponent = 0;
        // std::from_chars rejects a leading plus sign, so it is skipped; a minus sign is parsed.
        std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
        // The digits stand for magnitude * 10^-(exponent - 14); keep those down to the thousandths.
        const int keep = exponent + 1 + 3;
        // For 12.3456 the exponent is 1 and keep is 5: "12345" is followed by a 6 and becomes
        // "12346", shown as 12.346. A negative keep means a magnitude below 0.0001, too small to
        // round up to 0.001.
        if (keep < 0) {
            digits.clear();
        } else if (keep < static_cast<int>(digits.size())) {
            const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
            digits.resize(static_cast<std::size_t>(keep));
            if (roundUp) {
                int i = keep - 1;
                while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
                if (i >= 0) {
                    ++digits[static_cast<std::size_t>(i)];
                } else {
                    // All kept digits were nines, or none were kept: 9.9996 turns "9999" into
                    // "10000", and 0.0005 turns an empty string into "1".
                    digits.insert(digits.begin(), '1');
                }
            }
        } else {
            digits.append(static_cast<std::size_t>(keep) - digits.size(), '0');
        }
    }
    // digits now hold magnitude * 1000 as an integer (possibly empty for zero).
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    const std::size_t whole = digits.size() - 3;
    std::size_t firstSignificant = 0;
    while (firstSignificant + 1 < whole && digits[firstSignificant] == '0') ++firstSignificant;
    // The sign comes from the input, so a tiny negative value would read "-0.000".
    std::string text = negative ? "-" : "";
    text.append(digits, firstSignificant, whole - firstSignificant);
    text.push_back('.');
    text.append(digits, whole, 3);
    return text;
}

} // namespace

MotionState Format::ClassifyMotion(double speed) {
    if (speed > kStationarySpeed) return MotionState::Direct;
    if (speed < -kStationarySpeed) return MotionState::Retrograde;
    // NaN fails both comparisons and also ends here.
    return MotionState::Stationary;
}

bool Format::TrySettle(double x, int decimals, ExactDecimal& value) {
    if (decimals < 0 || decimals > ExactDecimal::MaxScale) {
        throw ArgumentOutOfRangeException("Decimal can only round to between 0 and 28 digits of precision.",
                                          "decimals");
    }
    // The limit also keeps FromDouble from throwing, since it accepts every finite value of this
    // size.
    if (!std::isfinite(x) || std::fabs(x) >= kSettleLimit) {
        value = ExactDecimal();
        return false;
    }
    value = ExactDecimal::FromDouble(x).RoundHalfToEven(decimals);
    return true;
}

ExactDecimal Format::WrapAt360(const ExactDecimal& value) {
    static const ExactDecimal kFullCircle = ExactDecimal::FromCoefficient(360, 0);
    // One subtraction only: 725 becomes 365, and negative values stay as they are.
    return value >= kFullCircle ? value - kFullCircle : value;
}

double Format::Truncate(const ExactDecimal& value, std::int64_t scale) {
    if (scale <= 0) throw ArgumentOutOfRangeException("The truncation scale must be positive.", "scale");
    const std::int64_t n = (value * scale).TruncateToInt64();
    // -0.0004 with scale 1000 cuts to 0 and returns +0, so its text carries no minus sign.
    if (n == 0) return 0.0;
    return static_cast<double>(n) / static_cast<double>(scale);
}

double Format::Longitude(double x, int decimals) {
    ExactDecimal settled;
    if (!TrySettle(x, decimals, settled)) return x;
    return Truncate(WrapAt360(settled), 100000);
}

double Format::TruncateToThree(double x, int decimals) {
    ExactDecimal settled;
    if (!TrySettle(x, decimals, settled)) return x;
    return Truncate(settled, 1000);
}

std::string Format::TruncateToThreeDecimals(double x, int decimals) {
    // The value is already cut, so 1.2345 arrives as 1.234 and the formatter's rounding changes
    // nothing. An unsettled value of 1e9 or more is rounded there instead.
    return FormatThreeDecimals(TruncateToThree(x, decimals));
}

std::string Format::CycleAnglePositionNoDirection(double x, int decimals) {
    // Seven decimals exceed the five that Longitude leaves, so settling again does not round a
    // settled angle further.
    return TruncateToThreeDecimals(Longitude(x, decimals), 7) + "\u00B0";
}

Format::SignPosition Format::SignPositionParts(double x, int decimals) {
    ExactDecimal v;
    if (TrySettle(x, decimals, v)) v = WrapAt360(v);
    const std::int64_t index = v.TruncatedQuotient(30);
    // Division toward zero gives index 0 for values between -30 and 0, so those pass; -30 or less
    // fails.
    if (index < 0 || index >= static_cast<std::int64_t>(SignAbbreviations.size())) {
        throw KeyNotFoundException(fmt::format(
            "No sign has the index {} (longitude {}); sign positions are shown for longitudes from 0 up to 360 degrees.",
            index, v.ToString()));
    }
    const ExactDecimal withinSign = v - ExactDecimal::FromCoefficient(30 * index, 0);
    // 29.99999999 settled to eight decimals gives 107999.999964 seconds, cut to 107999, or 29
    // degrees 59 minutes 59 seconds. Settled to five decimals it is 30.00000 and starts the next
    // sign.
    const std::int32_t s = (withinSign * 3600).FloorToInt32();
    // For -1.5 degrees, s is -5400: Degrees keeps the sign as -1, while Minutes becomes a positive
    // 30.
    const int rest = std::abs(s % 3600);
    SignPosition parts;
    parts.Abbreviation = SignAbbreviations[static_cast<std::size_t>(index)];
    parts.SignIndex = static_cast<int>(index);
    parts.Degrees = s / 3600;
    parts.Minutes = rest / 60;
    parts.Seconds = rest % 60;
    return parts;
}

Format::AngleParts Format::DegreesMinutesSeconds(double x, int decimals) {
    ExactDecimal settled;
    if (!TrySettle(x, decimals, settled)) return {};
    // The floor moves negative angles down: -0.0001 degrees is -0.36 seconds and becomes -1.
    const std::int32_t s = (settled * 3600).FloorToInt32();
    AngleParts parts;
    parts.Degrees = s / 3600;
    parts.Minutes = (s % 3600) / 60;
    parts.Seconds = s % 60;
    return parts;
}

} // namespace Lumo::SwissEphemeris
