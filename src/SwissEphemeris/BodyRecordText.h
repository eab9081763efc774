#pragma once
// Number and flag texts for the record text forms of the body records ("Name = value" pairs).
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace Lumo::SwissEphemeris::Detail {

// Shortest text that reads back to the same double, with '.' as the decimal point in every culture.
inline std::string RecordNumberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    std::array<char, 32> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc{}) return "NaN"; // cannot happen: 32 characters hold any double
    return std::string(buffer.data(), end);
}

inline const char* RecordFlagText(bool value) {
    return value ? "True" : "False";
}

// Equality of two doubles in a value record: NaN equals NaN, otherwise the usual comparison.
inline bool RecordNumbersEqual(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace Lumo::SwissEphemeris::Detail
