#pragma once
// Longitudes and latitudes as text, in sign coordinates or as plain angles, with or without seconds.
// Every value is first settled (rounded through an exact decimal to 7 decimals, halves to even) and
// then cut, never rounded, to the precision shown, so a position never reads as the next sign or as
// 360 degrees. '.' is the decimal point in every culture.
#include "ChartContracts/CoordinateDisplayFormat.h"

#include <string>

namespace Lumo::Controls::Charts::Layout {

class CoordinateFormatter {
public:
    CoordinateFormatter() = delete;

    // "123.456°" / "123.45678°", or "3°Leo27'" / "3°Leo27'24\"".
    static std::string Format(double longitude, ChartContracts::CoordinateDisplayFormat format, bool withSeconds);
    // "-1.234°" / "-1.23456°", or "-1°14'" / "-1°14'04\""; a value that cuts to zero reads "+".
    static std::string FormatLatitude(double latitude, ChartContracts::CoordinateDisplayFormat format,
                                      bool withSeconds);
    // The value unchanged with exactly five decimals.
    static std::string FiveDecimals(double value);
};

namespace Detail {
// The value with exactly that many decimals ('.' as the decimal point).
std::string FixedText(double value, int decimals);
// The value with at most three decimals, trailing zeros dropped ("0.###").
std::string UpToThreeDecimals(double value);
// Settled to 7 decimals and cut to `scale` (1000 keeps three decimals); the value itself when it
// cannot be settled.
double SettleAndTruncate(double value, long long scale);
} // namespace Detail

} // namespace Lumo::Controls::Charts::Layout
