/*
 * Gives a local date-time its text, equality and hash. Equality and hash cover the same seven
 * fields, offset included, and agree on NaN and on the two zeros, so equal values hash alike. The
 * text leaves the offset out, so unequal values can print the same.
 */
#include "SwissEphemeris/DateTimeLST.h"

#include "SwissEphemeris/SecondsFormat.h"

#include <QLocale>

#include <cmath>

#include <fmt/format.h>

namespace Lumo::SwissEphemeris {

namespace {
bool SameDouble(double a, double b) noexcept { return a == b || (std::isnan(a) && std::isnan(b)); }

// NaN values hash alike, and so do 0 and -0, since they compare equal.
std::size_t HashDouble(double value) noexcept {
    if (std::isnan(value)) return 0x7ff8000000000000ULL;
    return std::hash<double>{}(value == 0.0 ? 0.0 : value);
}

// The shifted seed makes the order of calls matter, so swapping month and day generally changes
// the hash.
void Combine(std::size_t& seed, std::size_t value) noexcept {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
} // namespace

std::string DateTimeLST::ToString() const {
    // A default-constructed QLocale is the application's default locale, so the same seconds can
    // read 05.250 or 05,250 depending on that setting.
    const QLocale locale;
    const std::string separator = locale.decimalPoint().toStdString();
    const std::string negative = locale.negativeSign().toStdString();
    return fmt::format("{}/{}/{} {}:{:02}:{}", m_month, m_day, m_year, m_hour, m_minute,
                       SecondsFormat::Format(m_seconds, separator, negative));
}

bool operator==(const DateTimeLST& a, const DateTimeLST& b) noexcept {
    return a.m_year == b.m_year && a.m_month == b.m_month && a.m_day == b.m_day && a.m_hour == b.m_hour &&
           a.m_minute == b.m_minute && SameDouble(a.m_seconds, b.m_seconds) &&
           SameDouble(a.m_offsetHours, b.m_offsetHours);
}

std::size_t DateTimeLST::Hash() const noexcept {
    std::size_t seed = 0;
    for (std::int32_t field : {m_year, m_month, m_day, m_hour, m_minute}) Combine(seed, std::hash<std::int32_t>{}(field));
    Combine(seed, HashDouble(m_seconds));
    Combine(seed, HashDouble(m_offsetHours));
    return seed;
}

} // namespace Lumo::SwissEphemeris
