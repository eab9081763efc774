/*
 * Maps a year reckoning to its length of year or month in days, refusing a value that names
 * neither reckoning.
 */
#include "EventFinders/YearReckoningMath.h"

#include "Common/Exceptions.h"

namespace Lumo::EventFinders {

using SwissEphemeris::YearReckoning;

namespace {
[[noreturn]] void ThrowUnsupported() {
    throw ArgumentOutOfRangeException("Unsupported year reckoning.", "reckoning");
}
} // namespace

double YearReckoningMath::YearDays(YearReckoning reckoning) {
    switch (reckoning) {
    case YearReckoning::Tropical: return TropicalYearDays;
    case YearReckoning::Prophetic: return PropheticYearDays;
    }
    // An enum can hold a value outside its enumerators, for example through a cast; such a value
    // passes the switch and ends here.
    ThrowUnsupported();
}

double YearReckoningMath::MonthDays(YearReckoning reckoning) {
    switch (reckoning) {
    case YearReckoning::Tropical: return SiderealMonthDays;
    case YearReckoning::Prophetic: return PropheticMonthDays;
    }
    ThrowUnsupported();
}

} // namespace Lumo::EventFinders
