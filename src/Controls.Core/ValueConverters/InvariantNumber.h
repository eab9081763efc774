#pragma once
// Numbers as text in the invariant culture: "." as the decimal point in every culture, no group
// separators when written.
#include <QString>

#include <cstdint>
#include <optional>

namespace Lumo::Controls::Core::ValueConverters {

class InvariantNumber {
public:
    InvariantNumber() = delete;

    // The shortest text that reads back as the same double: exponent form ("1E+15", "1.5E-05") for
    // magnitudes of at least 1e15 or below 1e-4, else plain digits; "NaN", "Infinity", "-Infinity".
    static QString ShortestText(double value);
    // A permissive decimal read: surrounding white space, a leading or trailing sign, parentheses
    // for a negative number, "," group separators in the integer part, an exponent, the currency
    // sign "¤", and the texts "NaN", "Infinity" and "-Infinity". A value too large for a double
    // reads as an infinity. None when the text is not a number.
    static std::optional<double> TryParseDouble(const QString& text);
    // A 32-bit integer with surrounding white space and a leading sign; none when it does not fit.
    static std::optional<std::int32_t> TryParseInt32(const QString& text);
};

} // namespace Lumo::Controls::Core::ValueConverters
