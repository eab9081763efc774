#pragma once
// Date patterns and the date input mask. The texts of the user interface are fixed English; only
// the order of day, month and year follows the user's culture, read once from the system locale's
// short date format.
//
// The patterns use the custom date-format letters yyyy, MM, MMM, dd, HH, mm, ss; in the mask each
// "0" stands for one required digit.
#include <string>
#include <string_view>

namespace Lumo::Library {

class Localization {
public:
    Localization() = delete;

    struct Patterns {
        std::string DatePattern;
        std::string DateTimePattern;
        std::string MediumDatePattern;
        std::string MediumDateTimePattern;
        std::string DateInputMask;
        friend bool operator==(const Patterns&, const Patterns&) = default;
    };

    // The patterns for a culture whose short date pattern is `shortDatePattern`: year first when
    // its first character is 'y' or 'Y', day first for 'd' or 'D', month first otherwise
    // (including an empty pattern).
    static Patterns ForShortDatePattern(std::string_view shortDatePattern);

    // The patterns of the system locale (QLocale::system()), chosen on first use and kept for the
    // life of the process: a later change of the system culture has no effect.
    static const Patterns& Current();

    static const std::string& DatePattern() { return Current().DatePattern; }
    static const std::string& DateTimePattern() { return Current().DateTimePattern; }
    static const std::string& MediumDatePattern() { return Current().MediumDatePattern; }
    static const std::string& MediumDateTimePattern() { return Current().MediumDateTimePattern; }
    static const std::string& DateInputMask() { return Current().DateInputMask; }
};

} // namespace Lumo::Library
