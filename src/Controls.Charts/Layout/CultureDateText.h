#pragma once
// Wall-clock date-times written with one of the culture's date patterns (Localization) under the
// system culture: the only culture-dependent part of the wheel's texts.
#include "SwissEphemeris/WallClockDateTime.h"

#include <string>

namespace Lumo::Controls::Charts::Layout {

class CultureDateText {
public:
    CultureDateText() = delete;
    // The pattern uses yyyy, MM, MMM, dd, HH, mm and ss.
    static std::string Format(const SwissEphemeris::WallClockDateTime& dateTime, const std::string& pattern);
};

} // namespace Lumo::Controls::Charts::Layout
