#pragma once
// A civil date and time in UTC that always carries the same moment as a Julian day in Universal
// Time. The Julian day is what the engine works with; the civil fields are what people read.
#include "SwissEphemeris/AmbiguousTimeResolution.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Lumo::SwissEphemeris {

class DateTimeLST;

class DateTimeUTC {
public:
    // A proleptic Gregorian date with a 64-bit year, as the calendar arithmetic produces it.
    struct CivilDate {
        std::int64_t Year = 0;
        std::int32_t Month = 1;
        std::int32_t Day = 1;
        friend bool operator==(const CivilDate&, const CivilDate&) = default;
    };

    // 1. From civil UTC fields; the Julian day comes from the Swiss Ephemeris. Throws
    //    Lumo::Exception with the library's text when the library rejects the fields, and
    //    ArgumentOutOfRangeException for NaN seconds ("seconds") or a year more than a million years
    //    from year 1 ("year").
    DateTimeUTC(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
                double seconds);
    // 2. From a civil time at a fixed offset from UTC (hours, east positive). A non-finite or
    //    absurdly large offset throws ArgumentOutOfRangeException ("offsetHours").
    DateTimeUTC(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
                double seconds, double offsetHours);
    // 3. From a civil time at a fixed offset.
    explicit DateTimeUTC(const DateTimeLST& localTime);
    // 4. From a wall-clock time in an IANA zone; a repeated wall-clock time means its earlier instant.
    DateTimeUTC(const WallClockDateTime& wallClock, std::string_view timeZoneId);
    // 5. From a wall-clock time in an IANA zone. A repeated time means the later instant for
    //    `Later`, else the earlier one; a time in a gap is read with the offset in force before the
    //    gap (so it moves forward by the gap's length). Anything finer than a millisecond is dropped.
    //    Throws ArgumentException for an unknown zone, ArgumentOutOfRangeException when the UTC
    //    instant lies after year 9999.
    DateTimeUTC(const WallClockDateTime& wallClock, std::string_view timeZoneId,
                AmbiguousTimeResolution resolution);
    // 6. From a Julian day in Universal Time: the Julian day is kept as given, the civil fields are
    //    derived from it. NaN, an infinity or a day more than a million years from year 1 throws
    //    ArgumentOutOfRangeException ("julianDayNbr"): its civil fields would not be representable.
    explicit DateTimeUTC(double julianDayNbr);

    std::int32_t Year() const noexcept { return m_year; }
    std::int32_t Month() const noexcept { return m_month; }
    std::int32_t Day() const noexcept { return m_day; }
    std::int32_t Hour() const noexcept { return m_hour; }
    std::int32_t Minute() const noexcept { return m_minute; }
    // Seconds within the minute, usually a whole number of milliseconds.
    double Seconds() const noexcept { return m_seconds; }
    // The same moment as a Julian day in Universal Time.
    double JulianDayNbr() const noexcept { return m_julianDayNbr; }

    // Civil UTC (Gregorian calendar) to a Julian day in UT through the library, using the calling
    // thread's own error buffer and result array. Throws Lumo::Exception with the library's text on
    // failure. Needs no data path, so it works on every thread.
    static double UtcToJulianDayNbr(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                    std::int32_t minute, double seconds);

    // "yyyy-MM-ddTHH:mm:ss.fff" with the seconds truncated (never rounded up) to the millisecond
    // unless they already are a whole number of milliseconds: 59.9996 s gives "59.999". This is
    // also the JSON form.
    std::string ToString() const;

    // Reads the text form. Characters 0-3, 5-6, 8-9, 11-12 and 14-15 are year, month, day, hour
    // and minute (separators are not examined); the seconds start at 17. A year written with a sign
    // or more than four digits (a digit at position 4, as ToString writes years before 0 and after
    // 9999) moves the other fields along by its extra characters. The seconds are either two
    // digits, one to three non-digit characters and three digits, or a six-character number. Throws
    // FormatException, OverflowException, ArgumentOutOfRangeException (text too short) or the
    // library's error for a date it rejects.
    static DateTimeUTC Parse(std::string_view text);

    // This moment as wall-clock time in an IANA zone, with 100-ns resolution. Throws
    // ArgumentException for an unknown zone or NaN seconds, ArgumentOutOfRangeException when the
    // local date lies before year 1 or after year 9999.
    WallClockDateTime ToDateTime(std::string_view timeZoneId) const;
    // ToDateTime without the fraction of the second.
    WallClockDateTime ToDateTimeWholeSeconds(std::string_view timeZoneId) const;

    // Calendar arithmetic in the proleptic Gregorian calendar; counts may be negative. Each result
    // gets its Julian day from the library, so a result the library rejects fails with its text.
    DateTimeUTC AddSeconds(std::int32_t seconds) const;
    // Moves by whole minutes (carrying into the date) and sets the seconds to the given value.
    DateTimeUTC AddTime(std::int64_t minutes, double seconds) const;
    DateTimeUTC AddHours(std::int32_t hours) const;
    DateTimeUTC AddDays(std::int32_t days) const;
    // The day is clamped to the length of the resulting month (31 January + 1 month = 28/29 February).
    DateTimeUTC AddMonths(std::int32_t months) const;
    // 29 February + 1 year = 28 February.
    DateTimeUTC AddYears(std::int32_t years) const;

    static CivilDate AddDaysToDate(const CivilDate& date, std::int64_t days);
    // Days since 1970-01-01 (negative before), valid for every year including negative ones.
    static std::int64_t DaysFromCivil(std::int64_t year, std::int32_t month, std::int32_t day) noexcept;
    static CivilDate CivilFromDays(std::int64_t days) noexcept;
    // Integer division rounded toward minus infinity. b must not be 0.
    static std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept;
    static std::int32_t DaysInMonth(std::int64_t year, std::int32_t month) noexcept;
    static bool IsGregorianLeapYear(std::int64_t year) noexcept;

    // Equal when the Julian days are equal; two NaN Julian days are equal. There is deliberately no
    // ordering: compare JulianDayNbr().
    friend bool operator==(const DateTimeUTC& a, const DateTimeUTC& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    struct FieldsTag {};
    DateTimeUTC(FieldsTag, std::int64_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                std::int32_t minute, double seconds);
    static DateTimeUTC FromOffset(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                  std::int32_t minute, double seconds, double offsetHours);
    static DateTimeUTC FromWallClock(const WallClockDateTime& wallClock, std::string_view timeZoneId,
                                     AmbiguousTimeResolution resolution);

    std::int32_t m_year;
    std::int32_t m_month;
    std::int32_t m_day;
    std::int32_t m_hour;
    std::int32_t m_minute;
    double m_seconds;
    double m_julianDayNbr;
};

} // namespace Lumo::SwissEphemeris

template <>
struct std::hash<Lumo::SwissEphemeris::DateTimeUTC> {
    std::size_t operator()(const Lumo::SwissEphemeris::DateTimeUTC& value) const noexcept { return value.Hash(); }
};
