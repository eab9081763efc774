#pragma once
// A date and time as read off a wall clock: no zone, no offset. 100-nanosecond resolution, years 1 to
// 9999 of the proleptic Gregorian calendar. Values outside that range cannot be constructed.
#include <compare>
#include <cstdint>
#include <string>

namespace Lumo::SwissEphemeris {

class WallClockDateTime {
public:
    static constexpr std::int32_t MinYear = 1;
    static constexpr std::int32_t MaxYear = 9999;
    static constexpr std::int32_t TicksPerSecond = 10'000'000; // 100-ns ticks
    static constexpr std::int32_t TicksPerMillisecond = 10'000;

    // 0001-01-01 00:00:00.
    WallClockDateTime() = default;
    // Throws ArgumentOutOfRangeException when a field is outside its range (year 1 to 9999, month
    // 1 to 12, day within the month, hour 0 to 23, minute and second 0 to 59, subsecond ticks 0 to
    // 9,999,999).
    WallClockDateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour = 0,
                      std::int32_t minute = 0, std::int32_t second = 0, std::int32_t subsecondTicks = 0);

    std::int32_t Year() const noexcept { return m_year; }
    std::int32_t Month() const noexcept { return m_month; }
    std::int32_t Day() const noexcept { return m_day; }
    std::int32_t Hour() const noexcept { return m_hour; }
    std::int32_t Minute() const noexcept { return m_minute; }
    std::int32_t Second() const noexcept { return m_second; }
    // The fraction of the second in 100-ns ticks, 0 to 9,999,999.
    std::int32_t SubsecondTicks() const noexcept { return m_subsecondTicks; }
    // Whole milliseconds of the fraction (anything finer dropped).
    std::int32_t Millisecond() const noexcept { return m_subsecondTicks / TicksPerMillisecond; }

    // The same date and time without the fraction of the second.
    WallClockDateTime WithoutSubseconds() const noexcept;

    // "yyyy-MM-dd HH:mm:ss" (the fraction of the second is not shown).
    std::string ToString() const;

    friend bool operator==(const WallClockDateTime&, const WallClockDateTime&) = default;
    friend auto operator<=>(const WallClockDateTime&, const WallClockDateTime&) = default;

private:
    // Member order makes the defaulted comparison chronological.
    std::int32_t m_year = 1;
    std::int32_t m_month = 1;
    std::int32_t m_day = 1;
    std::int32_t m_hour = 0;
    std::int32_t m_minute = 0;
    std::int32_t m_second = 0;
    std::int32_t m_subsecondTicks = 0;
};

} // namespace Lumo::SwissEphemeris
