#pragma once
// One longitude aspect to match. The angle is directed: 90 matches when A's longitude exceeds B's by
// about 90 degrees (modulo 360), 270 when it falls short by about 90; a caller that wants both sides
// supplies both angles.
#include "SwissEphemeris/BodyRecordText.h"

#include <string>

namespace Lumo::ChartEngine {

struct AspectDefinition {
    double Angle = 0.0; // degrees in [0, 360): the phase angle of A from B to match
    double Orb = 0.0;   // degrees: the allowed deviation

    // "AspectDefinition { Angle = 90, Orb = 5 }"
    std::string ToString() const {
        return "AspectDefinition { Angle = " + SwissEphemeris::Detail::RecordNumberText(Angle) +
               ", Orb = " + SwissEphemeris::Detail::RecordNumberText(Orb) + " }";
    }

    // NaN equals NaN.
    friend bool operator==(const AspectDefinition& a, const AspectDefinition& b) noexcept {
        return SwissEphemeris::Detail::RecordNumbersEqual(a.Angle, b.Angle) &&
               SwissEphemeris::Detail::RecordNumbersEqual(a.Orb, b.Orb);
    }
};

} // namespace Lumo::ChartEngine
