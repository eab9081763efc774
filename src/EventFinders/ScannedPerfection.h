#pragma once
// A refined crossing found by the progression scan, before it is numbered into the table.
#include "EventFinders/NatalPoint.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/BodyPosition.h"

#include <optional>
#include <string>

namespace Lumo::EventFinders {

struct ScannedPerfection {
    SwissEphemeris::Body Progressed;
    NatalPoint Natal;
    double Aspect = 0.0;              // degrees
    double EventJulDayNbr = 0.0;      // moment of life, Julian day UT
    double ProgressedJulDayNbr = 0.0; // progressed ephemeris moment, Julian day UT
    double ElapsedYears = 0.0;        // years of life at EventJulDayNbr
    // The progressed body's tropical longitude at the perfection, degrees.
    double TropicalLongitude = 0.0;
    // Degrees per day for a body; +1, -1 or 0 for an angle (its direction of motion only).
    double LongitudeSpeed = 0.0;
    // The body's position at the progressed moment; absent for an angle.
    std::optional<SwissEphemeris::BodyPosition> Position;

    // Member by member: bodies by number, NaN equal to NaN.
    friend bool operator==(const ScannedPerfection& a, const ScannedPerfection& b) noexcept;

    // "ScannedPerfection { Progressed = Body { ... }, Natal = NatalPoint { ... }, Aspect = ..., ..., Position = ... }"
    std::string ToString() const;
};

} // namespace Lumo::EventFinders
