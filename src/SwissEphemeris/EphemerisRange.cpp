/*
 * Looks a body up in a small table of limited time spans and words a message when the moment falls
 * outside its span.
 */
#include "SwissEphemeris/EphemerisRange.h"

#include <array>
#include <string_view>

namespace Lumo::SwissEphemeris {

namespace {
// The date texts are not derived from the Julian days, so a changed limit needs both edited.
struct RangeRow {
    std::string_view Name;
    std::string_view FirstDate;
    std::string_view LastDate;
    double FirstJulianDayTt;
    double LastJulianDayTt;
    std::int32_t Body;
};

// The spans of the centaur files shipped with the library (Julian days in Terrestrial Time).
constexpr std::array<RangeRow, 2> Rows{{
    {"Chiron", "Jan 4, 675", "Jan 1, 4650", 1967601.5, 3419437.5, 15},
    {"Pholus", "Dec 8, 2960 BCE", "Jan 1, 7309", 640648.5, 4390617.5, 16},
}};
} // namespace

bool EphemerisRange::TryDescribe(std::int32_t body, double julianDayTt, std::string& message) {
    for (const RangeRow& row : Rows) {
        if (row.Body != body) continue;
        if (julianDayTt < row.FirstJulianDayTt) {
            message = std::string(row.Name) + "'s ephemeris begins on " + std::string(row.FirstDate) + ".";
            return true;
        }
        if (julianDayTt > row.LastJulianDayTt) {
            message = std::string(row.Name) + "'s ephemeris ends on " + std::string(row.LastDate) + ".";
            return true;
        }
        // Reached when the moment is within the span, limits included: Chiron at 1967601.5 returns
        // false, at 1967601.0 "begins on Jan 4, 675". Each body has one row, so the search can
        // stop.
        return false;
    }
    return false;
}

} // namespace Lumo::SwissEphemeris
