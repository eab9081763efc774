#pragma once
// A point set re-sampled at a progressed instant (the progression chart), with the progressed angles
// from the caller's angle method.
#include "ChartEngine/ChartMoment.h"
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/BodyRecordText.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/MotionState.h"

#include <optional>
#include <string>

namespace Lumo::ChartEngine {

struct ChartProgressedAngles {
    double Midheaven = 0.0; // degrees: progressed Midheaven longitude
    double Ascendant = 0.0; // degrees: progressed Ascendant longitude
    SwissEphemeris::MotionState AscendantMotion = SwissEphemeris::MotionState::Direct;

    std::string ToString() const {
        return "ChartProgressedAngles { Midheaven = " + SwissEphemeris::Detail::RecordNumberText(Midheaven) +
               ", Ascendant = " + SwissEphemeris::Detail::RecordNumberText(Ascendant) +
               ", AscendantMotion = " + Library::Enums::EnumExtensions::GetName(AscendantMotion) + " }";
    }

    // NaN equals NaN.
    friend bool operator==(const ChartProgressedAngles& a, const ChartProgressedAngles& b) noexcept {
        return SwissEphemeris::Detail::RecordNumbersEqual(a.Midheaven, b.Midheaven) &&
               SwissEphemeris::Detail::RecordNumbersEqual(a.Ascendant, b.Ascendant) &&
               a.AscendantMotion == b.AscendantMotion;
    }
};

struct ChartProgressedSet {
    ChartMoment Moment;                           // the progressed moment as shown
    SwissEphemeris::DateTimeUTC Instant;          // the instant at which the bodies are computed
    std::optional<ChartProgressedAngles> Angles;  // needed when the primary bodies include a diurnal angle

    std::string ToString() const {
        return "ChartProgressedSet { Moment = " + Moment.ToString() + ", Instant = " + Instant.ToString() +
               ", Angles = " + (Angles ? Angles->ToString() : std::string()) + " }";
    }

    friend bool operator==(const ChartProgressedSet& a, const ChartProgressedSet& b) noexcept {
        return a.Moment == b.Moment && a.Instant == b.Instant && a.Angles == b.Angles;
    }
};

} // namespace Lumo::ChartEngine
