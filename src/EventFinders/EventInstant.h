#pragma once
// The answer of a transit, aspect or return search: the found moment in UTC and as wall-clock time
// in the zone of the search location.
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <string>

namespace Lumo::EventFinders {

class EventInstant {
public:
    EventInstant(SwissEphemeris::WallClockDateTime localDateTime, SwissEphemeris::DateTimeUTC instant)
        : m_localDateTime(localDateTime), m_instant(std::move(instant)) {}

    // The found moment as wall-clock time in the search location's time zone.
    const SwissEphemeris::WallClockDateTime& LocalDateTime() const noexcept { return m_localDateTime; }
    // The found moment in UTC.
    const SwissEphemeris::DateTimeUTC& Instant() const noexcept { return m_instant; }

    // "EventInstant { LocalDateTime = 2024-03-20 04:06:21, Instant = 2024-03-20T03:06:21.512 }"
    std::string ToString() const;

    friend bool operator==(const EventInstant&, const EventInstant&) = default;

private:
    SwissEphemeris::WallClockDateTime m_localDateTime;
    SwissEphemeris::DateTimeUTC m_instant;
};

} // namespace Lumo::EventFinders
