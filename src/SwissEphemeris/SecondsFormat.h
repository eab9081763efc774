#pragma once
// Formatting of a seconds value as two integer digits and three decimals ("00.000"), the way the
// date-time text forms need it.
#include <string>
#include <string_view>

namespace Lumo::SwissEphemeris {

class SecondsFormat {
public:
    // The value reduced to 15 significant digits, then rounded half away from zero to three
    // decimals, with at least two integer digits: 7.25 gives "07.250", 1.0005 gives "01.001",
    // 59.9996 gives "60.000". NaN and infinities give "NaN", "Infinity" and "-Infinity".
    static std::string Format(double value, std::string_view decimalSeparator = ".",
                              std::string_view negativeSign = "-");
};

} // namespace Lumo::SwissEphemeris
