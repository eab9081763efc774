#pragma once
// A civil date and time at a fixed offset from UTC (local standard or local mean time).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Lumo::SwissEphemeris {

class DateTimeLST {
public:
    // offsetHours: the offset from UTC in hours, east positive.
    DateTimeLST(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
                double seconds, double offsetHours) noexcept
        : m_year(year), m_month(month), m_day(day), m_hour(hour), m_minute(minute), m_seconds(seconds),
          m_offsetHours(offsetHours) {}

    std::int32_t Year() const noexcept { return m_year; }
    std::int32_t Month() const noexcept { return m_month; }
    std::int32_t Day() const noexcept { return m_day; }
    std::int32_t Hour() const noexcept { return m_hour; }
    std::int32_t Minute() const noexcept { return m_minute; }
    double Seconds() const noexcept { return m_seconds; }
    double OffsetHours() const noexcept { return m_offsetHours; }

    // "M/D/YYYY H:mm:ss.fff": month, day, year and hour without padding, the minute with two digits,
    // the seconds as "00.000" with the decimal separator of the current locale. The offset is not
    // shown.
    std::string ToString() const;

    // All members compared; NaN equals NaN.
    friend bool operator==(const DateTimeLST& a, const DateTimeLST& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    std::int32_t m_year;
    std::int32_t m_month;
    std::int32_t m_day;
    std::int32_t m_hour;
    std::int32_t m_minute;
    double m_seconds;
    double m_offsetHours;
};

} // namespace Lumo::SwissEphemeris

template <>
struct std::hash<Lumo::SwissEphemeris::DateTimeLST> {
    std::size_t operator()(const Lumo::SwissEphemeris::DateTimeLST& value) const noexcept { return value.Hash(); }
};
