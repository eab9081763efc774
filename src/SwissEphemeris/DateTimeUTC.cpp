#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/DateTimeUTCCeiling.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/DateBounds.h"
#include "SwissEphemeris/DateTimeLST.h"
#include "SwissEphemeris/IanaTimeZone.h"
#include "SwissEphemeris/SecondsFormat.h"
#include "SwissEphemerisLibrary/Compute.h"

#include <cctz/civil_time.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace Lumo::SwissEphemeris {

using SwissEphemerisLibrary::Compute;

namespace {

// Each thread converts with its own buffer and result array, so concurrent failures never mix texts.
struct UtcConversionState {
    SwissEphemerisLibrary::ErrorBuffer Error;
    std::array<double, 2> JulianDays{};
};

UtcConversionState& ThreadConversionState() {
    thread_local UtcConversionState state;
    return state;
}

constexpr std::int64_t TicksPerSecond = WallClockDateTime::TicksPerSecond;

// The Julian days a DateTimeUTC holds: within a million years either side of the era. That is far
// beyond any chart, keeps every civil field well inside 32 bits, and keeps the library's
// conversions (which cast their double results to int) away from values they cannot represent.
constexpr double RepresentableDays = 1'000'000.0 * 366.0;
constexpr double EraJulianDay = 1721425.5; // 0001-01-01T00:00 UT, proleptic Gregorian

bool IsRepresentableJulianDay(double julianDayNbr) {
    return std::fabs(julianDayNbr - EraJulianDay) <= RepresentableDays;
}

ArgumentOutOfRangeException NaNSeconds() {
    return ArgumentOutOfRangeException("The seconds of a UTC date-time must be a number, not NaN.", "seconds",
                                       ArgumentOutOfRangeException::Value{"NaN"});
}

ArgumentOutOfRangeException UnrepresentableDate(std::int32_t year, std::int32_t month, std::int32_t day) {
    return ArgumentOutOfRangeException(fmt::format("The date {}-{}-{} is not a moment a UTC date-time can hold: it "
                                                   "must lie within a million years of the year 1.", year, month, day),
                                       "year", ArgumentOutOfRangeException::Value{std::to_string(year)});
}

// True when rounding to the millisecond (half to even) gives back the same value.
bool IsWholeMilliseconds(double seconds) { return std::nearbyint(seconds * 1000.0) / 1000.0 == seconds; }

std::int32_t CheckedYear(std::int64_t year) {
    if (year < std::numeric_limits<std::int32_t>::min() || year > std::numeric_limits<std::int32_t>::max()) {
        throw OverflowException(fmt::format("The resulting year {} is outside the supported calendar range.", year));
    }
    return static_cast<std::int32_t>(year);
}

// "0000" style: at least four digits, the sign in front of them.
std::string PadSigned(std::int64_t value, int width) {
    if (value < 0) return fmt::format("-{:0{}}", -value, width);
    return fmt::format("{:0{}}", value, width);
}

// White space as the platform's number parsing allows it around a number.
bool IsNumberWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsNumberWhiteSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsNumberWhiteSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view FieldText(std::string_view text, std::size_t start, std::size_t length, const char* field) {
    if (text.size() < start + length) {
        throw ArgumentOutOfRangeException(
            fmt::format("The date-time text '{}' is too short: the {} needs characters {} to {}.", text, field, start,
                        start + length - 1),
            "text");
    }
    return text.substr(start, length);
}

// An integer with optional surrounding white space and a leading sign.
std::int32_t ParseIntegerField(std::string_view text, std::size_t start, std::size_t length, const char* field) {
    const std::string_view raw = FieldText(text, start, length, field);
    std::string_view s = Trim(raw);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const auto notInteger = [&] {
        return FormatException(fmt::format("The {} '{}' in the date-time text '{}' is not an integer.", field, raw, text));
    };
    if (s.empty()) throw notInteger();
    std::int64_t value = 0;
    for (char c : s) {
        if (!IsDigit(c)) throw notInteger();
        value = value * 10 + (c - '0');
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) {
            throw OverflowException(fmt::format("The {} '{}' in the date-time text '{}' is outside the range of a "
                                                "32-bit integer.", field, raw, text));
        }
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        throw OverflowException(fmt::format("The {} '{}' in the date-time text '{}' is outside the range of a 32-bit "
                                            "integer.", field, raw, text));
    }
    return static_cast<std::int32_t>(value);
}

// A floating-point number: white space, sign, digits with an optional point, optional exponent.
double ParseSecondsNumber(std::string_view text, std::size_t start) {
    const std::string_view raw = FieldText(text, start, 6, "seconds");
    std::string_view s = Trim(raw);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const auto notNumber = [&] {
        return FormatException(fmt::format("The seconds '{}' in the date-time text '{}' are not a number.", raw, text));
    };
    // from_chars would also take "inf" and "nan"; only plain decimal numbers are seconds.
    if (s.empty() || !(IsDigit(s.front()) || s.front() == '.')) throw notNumber();
    double value = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (end != s.data() + s.size()) throw notNumber();
    if (error == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is an overflow.
        const auto e = s.find_first_of("eE");
        if (e == std::string_view::npos || s.substr(e + 1).front() != '-') {
            throw OverflowException(
                fmt::format("The seconds '{}' in the date-time text '{}' are too large.", raw, text));
        }
        value = 0.0;
    } else if (error != std::errc()) {
        throw notNumber();
    }
    return negative ? -value : value;
}

double ParseSeconds(std::string_view text, std::size_t shift) {
    const std::size_t start = 17 + shift;
    const std::size_t n = text.size() >= start ? text.size() - start : 0;
    if (n >= 6 && n <= 8) {
        const std::string_view tail = text.substr(start);
        const std::string_view separator = tail.substr(2, n - 5);
        const std::string_view millis = tail.substr(n - 3);
        bool fast = IsDigit(tail[0]) && IsDigit(tail[1]);
        for (char c : separator) fast = fast && !IsDigit(c);
        for (char c : millis) fast = fast && IsDigit(c);
        if (fast) {
            // Exact in integers whatever the separator (",", ".", "::", ...).
            const int whole = (tail[0] - '0') * 10 + (tail[1] - '0');
            const int ms = (millis[0] - '0') * 100 + (millis[1] - '0') * 10 + (millis[2] - '0');
            return static_cast<double>(whole * 1000 + ms) / 1000.0;
        }
    }
    return ParseSecondsNumber(text, start);
}

// The text form writes years before 0 with a sign ("-0001") and years after 9999 with more digits
// ("10000"), so the year takes more than its four characters. That shows as a digit at position 4,
// where a four-character year is followed by its separator; the year then runs over every digit
// (after an optional sign) and the other fields follow it by as many characters. A text whose
// fifth character is not a digit reads at the fixed positions.
std::size_t YearFieldShift(std::string_view text) {
    if (text.size() <= 4 || !IsDigit(text[4])) return 0;
    std::size_t end = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    while (end < text.size() && IsDigit(text[end])) ++end;
    return end > 4 ? end - 4 : 0;
}

// 100-ns ticks of a seconds value: exact milliseconds when the value is a whole number of them.
std::int64_t SecondsToTicks(double seconds) {
    if (std::isnan(seconds)) {
        throw ArgumentException("The seconds of a UTC date-time are not a number (NaN); it has no wall-clock time.",
                                "seconds");
    }
    if (IsWholeMilliseconds(seconds)) {
        const double ms = std::nearbyint(seconds * 1000.0);
        if (std::fabs(ms) < 9.0e14) return static_cast<std::int64_t>(ms) * 10'000;
    } else {
        const double ticks = std::nearbyint(seconds * 1.0e7);
        if (std::fabs(ticks) < 9.0e18) return static_cast<std::int64_t>(ticks);
    }
    throw OverflowException(fmt::format("The seconds value {} is too large for a time span.", seconds));
}

} // namespace

// ---- construction ----------------------------------------------------------------------------

DateTimeUTC::DateTimeUTC(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                         std::int32_t minute, double seconds)
    : m_year(year), m_month(month), m_day(day), m_hour(hour), m_minute(minute), m_seconds(seconds),
      m_julianDayNbr(UtcToJulianDayNbr(year, month, day, hour, minute, seconds)) {}

DateTimeUTC::DateTimeUTC(FieldsTag, std::int64_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                         std::int32_t minute, double seconds)
    : DateTimeUTC(CheckedYear(year), month, day, hour, minute, seconds) {}

DateTimeUTC::DateTimeUTC(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                         std::int32_t minute, double seconds, double offsetHours)
    : DateTimeUTC(FromOffset(year, month, day, hour, minute, seconds, offsetHours)) {}

DateTimeUTC DateTimeUTC::FromOffset(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                    std::int32_t minute, double seconds, double offsetHours) {
    // The library adds the offset in doubles and casts the result's fields to int: an offset beyond
    // the representable days would come back as nonsense fields instead of an error.
    if (!(std::fabs(offsetHours) <= RepresentableDays * 24.0)) {
        throw ArgumentOutOfRangeException(
            fmt::format("The offset from UTC of {} hours is not a usable number of hours.", offsetHours), "offsetHours",
            ArgumentOutOfRangeException::Value{fmt::format("{}", offsetHours)});
    }
    if (std::isnan(seconds)) throw NaNSeconds();
    const auto utc = Compute::swe_utc_time_zone(year, month, day, hour, minute, seconds, offsetHours);
    return DateTimeUTC(utc.Year, utc.Month, utc.Day, utc.Hour, utc.Minute, utc.Seconds);
}

DateTimeUTC::DateTimeUTC(const DateTimeLST& localTime)
    : DateTimeUTC(localTime.Year(), localTime.Month(), localTime.Day(), localTime.Hour(), localTime.Minute(),
                  localTime.Seconds(), localTime.OffsetHours()) {}

DateTimeUTC::DateTimeUTC(const WallClockDateTime& wallClock, std::string_view timeZoneId)
    : DateTimeUTC(wallClock, timeZoneId, AmbiguousTimeResolution::Default) {}

DateTimeUTC::DateTimeUTC(const WallClockDateTime& wallClock, std::string_view timeZoneId,
                         AmbiguousTimeResolution resolution)
    : DateTimeUTC(FromWallClock(wallClock, timeZoneId, resolution)) {}

DateTimeUTC DateTimeUTC::FromWallClock(const WallClockDateTime& wallClock, std::string_view timeZoneId,
                                       AmbiguousTimeResolution resolution) {
    const cctz::time_zone zone = IanaTimeZone::Load(timeZoneId);
    const cctz::civil_second local(wallClock.Year(), wallClock.Month(), wallClock.Day(), wallClock.Hour(),
                                   wallClock.Minute(), wallClock.Second());
    const auto lookup = zone.lookup(local);
    // UNIQUE: pre == post. SKIPPED: pre reads the clock time with the offset before the gap, which
    // moves it forward by the gap's length. REPEATED: pre is the earlier instant.
    auto instant = lookup.pre;
    if (lookup.kind == cctz::time_zone::civil_lookup::REPEATED && resolution == AmbiguousTimeResolution::Later) {
        instant = lookup.post;
    }
    const cctz::civil_second utc = cctz::convert(instant, cctz::utc_time_zone());
    if (utc.year() > WallClockDateTime::MaxYear) {
        auto overflow = std::make_exception_ptr(OverflowException(
            fmt::format("The UTC time {:04}-{:02}-{:02} {:02}:{:02}:{:02} lies after year 9999.", utc.year(),
                        utc.month(), utc.day(), utc.hour(), utc.minute(), utc.second())));
        throw ArgumentOutOfRangeException(
            fmt::format("{} in {} is after the last moment that can be converted. The supported range is {} to {}.",
                        wallClock.ToString(), timeZoneId, DateBounds::Min().ToString(), DateBounds::Max().ToString()),
            std::string(), overflow);
    }
    // Milliseconds only: a finer fraction of the wall-clock time is dropped.
    const double seconds = static_cast<double>(utc.second() * 1000 + wallClock.Millisecond()) / 1000.0;
    return DateTimeUTC(FieldsTag{}, utc.year(), utc.month(), utc.day(), utc.hour(), utc.minute(), seconds);
}

DateTimeUTC::DateTimeUTC(double julianDayNbr) : m_julianDayNbr(julianDayNbr) {
    if (!IsRepresentableJulianDay(julianDayNbr)) {
        throw ArgumentOutOfRangeException(
            fmt::format("The Julian day {} is not a moment a UTC date-time can hold: it must be a finite number "
                        "within a million years of the year 1.", julianDayNbr),
            "julianDayNbr", ArgumentOutOfRangeException::Value{fmt::format("{}", julianDayNbr)});
    }
    const auto fields = Compute::swe_jdut1_to_utc(julianDayNbr, SwissEphemerisLibrary::SE_GREG_CAL);
    m_year = fields.Year;
    m_month = fields.Month;
    m_day = fields.Day;
    m_hour = fields.Hour;
    m_minute = fields.Minute;
    m_seconds = fields.Seconds;
}

double DateTimeUTC::UtcToJulianDayNbr(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                                      std::int32_t minute, double seconds) {
    // Checked before the library sees the year: it casts the year's Julian day back to int.
    if (std::abs(static_cast<std::int64_t>(year) - 1) > 1'000'000) throw UnrepresentableDate(year, month, day);
    UtcConversionState& state = ThreadConversionState();
    state.Error.Clear();
    const std::int32_t result = Compute::swe_utc_to_jd(year, month, day, hour, minute, seconds,
                                                       SwissEphemerisLibrary::SE_GREG_CAL, state.JulianDays,
                                                       state.Error);
    if (result < 0) throw Exception(state.Error.Text());
    // The library checks the date first and refuses seconds outside [0, 61), but NaN passes every
    // comparison and would give a NaN Julian day that no later check notices.
    if (std::isnan(seconds)) throw NaNSeconds();
    const double julianDayNbr = state.JulianDays[1];
    if (!IsRepresentableJulianDay(julianDayNbr)) throw UnrepresentableDate(year, month, day);
    return julianDayNbr;
}

// ---- text ------------------------------------------------------------------------------------

std::string DateTimeUTC::ToString() const {
    // Never round up: 59.9996 s must not become "60.000".
    double seconds = m_seconds;
    if (!IsWholeMilliseconds(seconds)) seconds = std::trunc(seconds * 1000.0) / 1000.0;
    return fmt::format("{}-{}-{}T{}:{}:{}", PadSigned(m_year, 4), PadSigned(m_month, 2), PadSigned(m_day, 2),
                       PadSigned(m_hour, 2), PadSigned(m_minute, 2), SecondsFormat::Format(seconds));
}

DateTimeUTC DateTimeUTC::Parse(std::string_view text) {
    const std::size_t shift = YearFieldShift(text);
    const std::int32_t year = ParseIntegerField(text, 0, 4 + shift, "year");
    const std::int32_t month = ParseIntegerField(text, 5 + shift, 2, "month");
    const std::int32_t day = ParseIntegerField(text, 8 + shift, 2, "day");
    const std::int32_t hour = ParseIntegerField(text, 11 + shift, 2, "hour");
    const std::int32_t minute = ParseIntegerField(text, 14 + shift, 2, "minute");
    const double seconds = ParseSeconds(text, shift);
    return DateTimeUTC(year, month, day, hour, minute, seconds);
}

// ---- wall-clock time -------------------------------------------------------------------------

WallClockDateTime DateTimeUTC::ToDateTime(std::string_view timeZoneId) const {
    const std::int64_t ticks = SecondsToTicks(m_seconds);
    const std::int64_t wholeSeconds = FloorDiv(ticks, TicksPerSecond);
    const auto fraction = static_cast<std::int32_t>(ticks - wholeSeconds * TicksPerSecond);
    const cctz::time_zone zone = IanaTimeZone::Load(timeZoneId);
    // civil_second normalises, so a seconds value past the minute carries into the next day.
    const cctz::civil_second utc =
        cctz::civil_second(m_year, m_month, m_day, m_hour, m_minute, 0) + wholeSeconds;
    const cctz::civil_second local = cctz::convert(cctz::convert(utc, cctz::utc_time_zone()), zone);
    if (local.year() < WallClockDateTime::MinYear) {
        throw ArgumentOutOfRangeException(
            fmt::format("{} is before year 1 in {}, which a DateTime cannot hold.", ToString(), timeZoneId));
    }
    if (local.year() > WallClockDateTime::MaxYear) {
        throw ArgumentOutOfRangeException(
            fmt::format("{} is after year 9999 in {}, which a DateTime cannot hold.", ToString(), timeZoneId));
    }
    return WallClockDateTime(static_cast<std::int32_t>(local.year()), local.month(), local.day(), local.hour(),
                             local.minute(), local.second(), fraction);
}

WallClockDateTime DateTimeUTC::ToDateTimeWholeSeconds(std::string_view timeZoneId) const {
    return ToDateTime(timeZoneId).WithoutSubseconds();
}

// ---- arithmetic ------------------------------------------------------------------------------

DateTimeUTC DateTimeUTC::AddSeconds(std::int32_t seconds) const {
    std::int64_t carry = 0;
    double newSeconds = 0.0;
    if (IsWholeMilliseconds(m_seconds)) {
        // Integer milliseconds keep the result exact.
        const auto ms = static_cast<std::int64_t>(std::nearbyint(m_seconds * 1000.0)) +
                        static_cast<std::int64_t>(seconds) * 1000;
        carry = FloorDiv(ms, 60'000);
        newSeconds = static_cast<double>(ms - carry * 60'000) / 1000.0;
    } else {
        const double sum = m_seconds + seconds;
        const double minutes = std::floor(sum / 60.0);
        if (std::isfinite(minutes)) {
            carry = static_cast<std::int64_t>(minutes);
            newSeconds = sum - 60.0 * minutes;
        } else {
            newSeconds = sum; // NaN stays NaN; the library judges it
        }
    }
    if (carry != 0) return AddTime(carry, newSeconds);
    return DateTimeUTC(m_year, m_month, m_day, m_hour, m_minute, newSeconds);
}

DateTimeUTC DateTimeUTC::AddTime(std::int64_t minutes, double seconds) const {
    std::int64_t total = 0;
    if (__builtin_add_overflow(static_cast<std::int64_t>(m_hour) * 60 + m_minute, minutes, &total)) {
        throw OverflowException(fmt::format("Adding {} minutes to {} overflows.", minutes, ToString()));
    }
    const std::int64_t carry = FloorDiv(total, 1440);
    CivilDate date{m_year, m_month, m_day};
    if (carry != 0) date = AddDaysToDate(date, carry);
    // The remainder directly: total − carry × 1440 would overflow for a total near the 64-bit
    // minimum, where carry × 1440 lies below it.
    std::int64_t minuteOfDay = total % 1440;
    if (minuteOfDay < 0) minuteOfDay += 1440;
    return DateTimeUTC(FieldsTag{}, date.Year, date.Month, date.Day, static_cast<std::int32_t>(minuteOfDay / 60),
                       static_cast<std::int32_t>(minuteOfDay % 60), seconds);
}

DateTimeUTC DateTimeUTC::AddHours(std::int32_t hours) const {
    return AddTime(static_cast<std::int64_t>(hours) * 60, m_seconds);
}

DateTimeUTC DateTimeUTC::AddDays(std::int32_t days) const {
    const CivilDate date = AddDaysToDate(CivilDate{m_year, m_month, m_day}, days);
    return DateTimeUTC(FieldsTag{}, date.Year, date.Month, date.Day, m_hour, m_minute, m_seconds);
}

DateTimeUTC DateTimeUTC::AddMonths(std::int32_t months) const {
    const std::int64_t t = static_cast<std::int64_t>(m_month) - 1 + months;
    const std::int64_t yearCarry = FloorDiv(t, 12);
    const std::int64_t year = static_cast<std::int64_t>(m_year) + yearCarry;
    const auto month = static_cast<std::int32_t>(t - 12 * yearCarry + 1);
    const std::int32_t day = std::min(m_day, DaysInMonth(year, month));
    return DateTimeUTC(FieldsTag{}, year, month, day, m_hour, m_minute, m_seconds);
}

DateTimeUTC DateTimeUTC::AddYears(std::int32_t years) const {
    const std::int64_t year = static_cast<std::int64_t>(m_year) + years;
    const std::int32_t day = std::min(m_day, DaysInMonth(year, m_month));
    return DateTimeUTC(FieldsTag{}, year, m_month, day, m_hour, m_minute, m_seconds);
}

// ---- calendar helpers ------------------------------------------------------------------------

DateTimeUTC::CivilDate DateTimeUTC::AddDaysToDate(const CivilDate& date, std::int64_t days) {
    if (days == 0) return date;
    // Days near the 64-bit limits would overflow the sum or the era arithmetic after it.
    constexpr std::int64_t Limit = std::numeric_limits<std::int64_t>::max() / 4;
    std::int64_t sum = 0;
    if (__builtin_add_overflow(DaysFromCivil(date.Year, date.Month, date.Day), days, &sum) || sum > Limit ||
        sum < -Limit) {
        throw OverflowException(fmt::format("Adding {} days to the year {} leaves the calendar's range.", days,
                                            date.Year));
    }
    return CivilFromDays(sum);
}

// The era-based algorithms: 400-year eras of 146097 days, years starting on 1 March, and 719468
// days from 0000-03-01 to 1970-01-01.
std::int64_t DateTimeUTC::DaysFromCivil(std::int64_t year, std::int32_t month, std::int32_t day) noexcept {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;                                          // [0, 399]
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1; // [0, 365]
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

DateTimeUTC::CivilDate DateTimeUTC::CivilFromDays(std::int64_t days) noexcept {
    const std::int64_t z = days + 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t dayOfEra = z - era * 146097;                                               // [0, 146096]
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<std::int32_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<std::int32_t>(mp < 10 ? mp + 3 : mp - 9);
    return CivilDate{yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::int64_t DateTimeUTC::FloorDiv(std::int64_t a, std::int64_t b) noexcept {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int32_t DateTimeUTC::DaysInMonth(std::int64_t year, std::int32_t month) noexcept {
    switch (month) {
    case 2: return IsGregorianLeapYear(year) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
    }
}

bool DateTimeUTC::IsGregorianLeapYear(std::int64_t year) noexcept {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// ---- equality --------------------------------------------------------------------------------

bool operator==(const DateTimeUTC& a, const DateTimeUTC& b) noexcept {
    return a.m_julianDayNbr == b.m_julianDayNbr || (std::isnan(a.m_julianDayNbr) && std::isnan(b.m_julianDayNbr));
}

std::size_t DateTimeUTC::Hash() const noexcept {
    // Alike for every NaN, and for 0 and -0, since those compare equal.
    if (std::isnan(m_julianDayNbr)) return 0x7ff8000000000000ULL;
    return std::hash<double>{}(m_julianDayNbr == 0.0 ? 0.0 : m_julianDayNbr);
}

// ---- the text form's resolution ------------------------------------------------------------------

DateTimeUTC CeilingToMillisecond(const DateTimeUTC& moment) {
    const double seconds = moment.Seconds();
    if (IsWholeMilliseconds(seconds)) return moment;
    const double ceiling = std::ceil(seconds * 1000.0) / 1000.0;
    // Within a leap second the minute runs to 61.
    const bool inLeapSecond = seconds >= 60.0;
    if (ceiling < (inLeapSecond ? 61.0 : 60.0))
        return DateTimeUTC(moment.Year(), moment.Month(), moment.Day(), moment.Hour(), moment.Minute(), ceiling);
    DateTimeUTC next = moment.AddTime(1, 0.0);
    // A minute that ends in a leap second reaches 60.000 first; the next minute lies a second later.
    if (inLeapSecond || (next.JulianDayNbr() - moment.JulianDayNbr()) * 86400.0 < 0.5) return next;
    return DateTimeUTC(moment.Year(), moment.Month(), moment.Day(), moment.Hour(), moment.Minute(), ceiling);
}

} // namespace Lumo::SwissEphemeris
