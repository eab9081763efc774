#pragma once
// The progressed chart angles at a moment of life.
#include "SwissEphemeris/BodyRecordText.h"
#include "SwissEphemeris/MotionState.h"

#include <string>

namespace Lumo::EventFinders {

struct ProgressedAngles {
    double Midheaven = 0.0; // degrees, [0, 360)
    double Ascendant = 0.0; // degrees, [0, 360)
    // How the Ascendant moves as the progressed ARMC grows.
    SwissEphemeris::MotionState AscendantMotion = SwissEphemeris::MotionState::Direct;

    // Member by member, NaN equal to NaN.
    friend bool operator==(const ProgressedAngles& a, const ProgressedAngles& b) noexcept {
        return SwissEphemeris::Detail::RecordNumbersEqual(a.Midheaven, b.Midheaven) &&
               SwissEphemeris::Detail::RecordNumbersEqual(a.Ascendant, b.Ascendant) &&
               a.AscendantMotion == b.AscendantMotion;
    }

    // "ProgressedAngles { Midheaven = ..., Ascendant = ..., AscendantMotion = Direct }"
    std::string ToString() const;
};

} // namespace Lumo::EventFinders
