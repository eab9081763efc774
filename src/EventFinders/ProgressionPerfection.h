#pragma once
// One perfection of one progressed-to-natal aspect, numbered by pass from birth.
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/MotionState.h"

#include <cstdint>
#include <string>

namespace Lumo::EventFinders {

struct ProgressionPerfection {
    // The pass of this combination counted from birth, from 1.
    std::int32_t Occurrence = 1;
    // The moment of life of the perfection, Julian day in UT.
    double EventJulDayNbr = 0.0;
    // The ephemeris moment whose positions are the progressed positions, Julian day in UT.
    double ProgressedJulDayNbr = 0.0;
    // Years of life from birth to EventJulDayNbr.
    double ElapsedYears = 0.0;
    // The progressed body's motion at the perfection.
    SwissEphemeris::MotionState Motion = SwissEphemeris::MotionState::Direct;

    // The civil forms of the two Julian days.
    SwissEphemeris::DateTimeUTC Instant() const { return SwissEphemeris::DateTimeUTC(EventJulDayNbr); }
    SwissEphemeris::DateTimeUTC ProgressedInstant() const {
        return SwissEphemeris::DateTimeUTC(ProgressedJulDayNbr);
    }

    // Occurrence, the three numbers (NaN equal to NaN) and Motion.
    friend bool operator==(const ProgressionPerfection& a, const ProgressionPerfection& b) noexcept;

    // "ProgressionPerfection { Occurrence = 1, EventJulDayNbr = ..., ProgressedJulDayNbr = ..., ElapsedYears = ...,
    // Motion = Direct, Instant = ..., ProgressedInstant = ... }"
    std::string ToString() const;
};

} // namespace Lumo::EventFinders
