/*
 * Checks, copies and prints a date and time that carries no zone. The constructor sends each field
 * through one shared check, which throws at the first field out of range, so the other functions
 * work on valid fields and need no checks of their own.
 */
#include "SwissEphemeris/WallClockDateTime.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/DateTimeUTC.h"

#include <fmt/format.h>

namespace Lumo::SwissEphemeris {

namespace {
void Require(bool ok, const char* paramName, std::int32_t value, const char* range) {
    if (!ok) {
        throw ArgumentOutOfRangeException(fmt::format("{} must be {}; it was {}.", paramName, range, value),
                                          paramName);
    }
}
} // namespace

WallClockDateTime::WallClockDateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                     std::int32_t minute, std::int32_t second, std::int32_t subsecondTicks)
    : m_year(year), m_month(month), m_day(day), m_hour(hour), m_minute(minute), m_second(second),
      m_subsecondTicks(subsecondTicks) {
    Require(year >= MinYear && year <= MaxYear, "year", year, "between 1 and 9999");
    Require(month >= 1 && month <= 12, "month", month, "between 1 and 12");
    // The year and month checks have to run first, because the length of the month depends on
    // both. 29 February passes for 2024 and throws for 2023.
    Require(day >= 1 && day <= DateTimeUTC::DaysInMonth(year, month), "day", day,
            "a day of the given month");
    Require(hour >= 0 && hour <= 23, "hour", hour, "between 0 and 23");
    Require(minute >= 0 && minute <= 59, "minute", minute, "between 0 and 59");
    Require(second >= 0 && second <= 59, "second", second, "between 0 and 59");
    Require(subsecondTicks >= 0 && subsecondTicks < TicksPerSecond, "subsecondTicks", subsecondTicks,
            "between 0 and 9999999");
}

WallClockDateTime WallClockDateTime::WithoutSubseconds() const noexcept {
    WallClockDateTime copy = *this;
    // Writing the field directly skips the constructor's checks, which is sound because 0 is a
    // valid tick count.
    copy.m_subsecondTicks = 0;
    return copy;
}

std::string WallClockDateTime::ToString() const {
    // Zero padding keeps the width fixed, so year 33 prints as 0033 and the texts sort in time
    // order.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", m_year, m_month, m_day, m_hour, m_minute, m_second);
}

} // namespace Lumo::SwissEphemeris
