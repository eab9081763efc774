/*
 * Turns a seconds value into text by rounding its decimal digits instead of using binary
 * arithmetic. The magnitude becomes 15 digits and an exponent, these become a whole number of
 * thousandths, and the separator goes in before the last three digits.
 */
#include "SwissEphemeris/SecondsFormat.h"

#include <charconv>
#include <cmath>

namespace Lumo::SwissEphemeris {

namespace {
// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
    // Carries from the right: "59999" becomes "60000", and "999" becomes "000" and then gains a
    // leading 1.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '9') {
            *it = '0';
        } else {
            ++*it;
            return;
        }
    }
    digits.insert(digits.begin(), '1');
}
} // namespace

std::string SecondsFormat::Format(double value, std::string_view decimalSeparator, std::string_view negativeSign) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

    // Fifteen significant digits first, so that a value such as 1.0005 (stored as 1.000499999...)
    // rounds as the decimal number it was written as.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    // text is "d.ddddddddddddddde[+-]xx"
    std::string digits;
    digits.push_back(text[0]);
    digits.append(text.substr(2, 14));
    const auto ePos = text.find('e');
    int exponent = 0;
    std::string_view expText = text.substr(ePos + 1);
    // std::from_chars accepts a minus sign but not a plus.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    // The value times 1000 is digits × 10^(exponent − 11); round that to an integer.
    const int shift = exponent - 11;
    std::string thousandths;
    if (shift >= 0) {
        thousandths = digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        // Number of leading digits that make up whole thousandths. For 59.9996 the exponent is 1,
        // so shift is -10 and keep is 5: "59999" is followed by a 6 and rounds up to "60000".
        const int keep = 15 + shift;
        // Negative for magnitudes below 0.0001, which round to zero; at keep 0 the first digit
        // still decides, so 0.0005 gives 1.
        if (keep < 0) {
            thousandths = "0";
        } else {
            thousandths = keep > 0 ? digits.substr(0, static_cast<std::size_t>(keep)) : std::string("0");
            if (digits[static_cast<std::size_t>(keep)] >= '5') Increment(thousandths);
        }
    }
    const auto firstNonZero = thousandths.find_first_not_of('0');
    thousandths = firstNonZero == std::string::npos ? std::string("0") : thousandths.substr(firstNonZero);
    // Taken before the padding turns "0" into "00000"; it keeps -0.0002 from printing as a
    // negative zero.
    const bool isZero = thousandths == "0";
    if (thousandths.size() < 5) thousandths.insert(0, 5 - thousandths.size(), '0');

    std::string result;
    if (std::signbit(value) && !isZero) result.append(negativeSign);
    result.append(thousandths, 0, thousandths.size() - 3);
    result.append(decimalSeparator);
    result.append(thousandths, thousandths.size() - 3, 3);
    return result;
}

} // namespace Lumo::SwissEphemeris
