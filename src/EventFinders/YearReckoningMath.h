#pragma once
// The lengths of the year and of the month that directed and progressed time is counted in.
#include "SwissEphemeris/YearReckoning.h"

namespace Lumo::EventFinders {

class YearReckoningMath {
public:
    YearReckoningMath() = delete;

    static constexpr double TropicalYearDays = 365.24219;
    static constexpr double PropheticYearDays = 360.0;
    static constexpr double SiderealMonthDays = 27.321582;
    static constexpr double PropheticMonthDays = 30.0;

    // Days per year: 365.24219 (Tropical) or 360 (Prophetic). Throws ArgumentOutOfRangeException
    // ("reckoning") for any other value.
    static double YearDays(SwissEphemeris::YearReckoning reckoning);
    // Days per month: the sidereal month 27.321582 (Tropical) or 30 (Prophetic); same refusal.
    static double MonthDays(SwissEphemeris::YearReckoning reckoning);
};

} // namespace Lumo::EventFinders
