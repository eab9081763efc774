#pragma once
// The answer of a station search. The reported moment is the far side of the station: the first
// moment at which the body's motion already shows its new direction.
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/MotionState.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <string>

namespace Lumo::EventFinders {

class StationInstant {
public:
    StationInstant(double degree, double travel, SwissEphemeris::MotionState turn,
                   SwissEphemeris::WallClockDateTime localDateTime, SwissEphemeris::DateTimeUTC instant)
        : m_degree(degree), m_travel(travel), m_turn(turn), m_localDateTime(localDateTime),
          m_instant(std::move(instant)) {}

    // The body's first coordinate at the reported moment, degrees in [0, 360).
    double Degree() const noexcept { return m_degree; }
    // The signed arc, in degrees, that the first coordinate moved from the anchor to the reported
    // moment in the search direction, summed step by step (not limited to +-180).
    double Travel() const noexcept { return m_travel; }
    // The body's motion after the station in time: Retrograde or Direct.
    SwissEphemeris::MotionState Turn() const noexcept { return m_turn; }
    // The reported moment as wall-clock time in the search location's time zone.
    const SwissEphemeris::WallClockDateTime& LocalDateTime() const noexcept { return m_localDateTime; }
    // The reported moment in UTC.
    const SwissEphemeris::DateTimeUTC& Instant() const noexcept { return m_instant; }

    // "StationInstant { Degree = 12.5, Travel = -3.25, Turn = Direct, LocalDateTime = ..., Instant = ... }"
    std::string ToString() const;

    // Member by member; a NaN equals a NaN.
    friend bool operator==(const StationInstant& a, const StationInstant& b) noexcept;

private:
    double m_degree;
    double m_travel;
    SwissEphemeris::MotionState m_turn;
    SwissEphemeris::WallClockDateTime m_localDateTime;
    SwissEphemeris::DateTimeUTC m_instant;
};

} // namespace Lumo::EventFinders
