/*
 * Writes time values as text when a googletest check fails. The functions sit in the namespace of
 * the types because googletest finds PrintTo through the argument's namespace. The inspection
 * printer reuses the wall-clock printer for its nested moments.
 */
#pragma once
// Readable failure messages for the time types.
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/LocalTimeInspection.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <iomanip>
#include <optional>
#include <ostream>

namespace Lumo::SwissEphemeris {

// Seventeen significant digits tell any two different doubles apart, so Julian days that differ in
// the last bit do not look equal in a message.
inline void PrintTo(const DateTimeUTC& value, std::ostream* os) {
    *os << value.ToString() << " (JD " << std::setprecision(17) << value.JulianDayNbr() << ")";
}

inline void PrintTo(const WallClockDateTime& value, std::ostream* os) {
    *os << value.ToString() << " +" << value.SubsecondTicks() << " ticks";
}

namespace PrintingDetail {
// The callback runs only when a value is present, so it may use its argument without a check.
template <class T, class F>
void Optional(std::ostream* os, const char* name, const std::optional<T>& value, F print) {
    *os << ", " << name << " = ";
    if (value) print(*value); else *os << "(none)";
}
} // namespace PrintingDetail

// Kind is printed as its number, and absent members appear as "(none)" instead of being left out.
inline void PrintTo(const LocalTimeInspection& value, std::ostream* os) {
    using PrintingDetail::Optional;
    *os << "{ Kind = " << static_cast<int>(value.Kind) << ", IsDaylightSavingChange = " << value.IsDaylightSavingChange;
    Optional(os, "EarlierZoneName", value.EarlierZoneName, [&](const std::string& s) { *os << s; });
    Optional(os, "LaterZoneName", value.LaterZoneName, [&](const std::string& s) { *os << s; });
    Optional(os, "EarlierOffset", value.EarlierOffset, [&](std::chrono::seconds s) { *os << s.count() << "s"; });
    Optional(os, "LaterOffset", value.LaterOffset, [&](std::chrono::seconds s) { *os << s.count() << "s"; });
    const auto wall = [&](const WallClockDateTime& w) { PrintTo(w, os); };
    Optional(os, "EarlierUtc", value.EarlierUtc, wall);
    Optional(os, "LaterUtc", value.LaterUtc, wall);
    Optional(os, "GapStart", value.GapStart, wall);
    Optional(os, "GapEnd", value.GapEnd, wall);
    *os << " }";
}

} // namespace Lumo::SwissEphemeris
