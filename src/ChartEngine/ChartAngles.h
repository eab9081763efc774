/*
 * Holds five angle values in degrees, with a text form and an equality that work field by field
 * through the same record helpers. Nothing here normalises the values or ties opposite angles
 * together, so the code that fills the struct must keep each opposite pair half a turn apart.
 */
#pragma once
// The four angles and the Vertex of a chart, in degrees (right ascensions in the equatorial plane).
#include "SwissEphemeris/BodyRecordText.h"

#include <string>

namespace Lumo::ChartEngine {

struct ChartAngles {
    double Ascendant = 0.0;
    double Midheaven = 0.0;
    double Descendant = 0.0;
    double ImumCoeli = 0.0;
    double Vertex = 0.0;

    std::string ToString() const {
        using SwissEphemeris::Detail::RecordNumberText;
        return "ChartAngles { Ascendant = " + RecordNumberText(Ascendant) + ", Midheaven = " + RecordNumberText(Midheaven) +
               ", Descendant = " + RecordNumberText(Descendant) + ", ImumCoeli = " + RecordNumberText(ImumCoeli) +
               ", Vertex = " + RecordNumberText(Vertex) + " }";
    }

    // NaN equals NaN.
    friend bool operator==(const ChartAngles& a, const ChartAngles& b) noexcept {
        using SwissEphemeris::Detail::RecordNumbersEqual;
        // A defaulted comparison would make a set holding NaN unequal to itself.
        return RecordNumbersEqual(a.Ascendant, b.Ascendant) && RecordNumbersEqual(a.Midheaven, b.Midheaven) &&
               RecordNumbersEqual(a.Descendant, b.Descendant) && RecordNumbersEqual(a.ImumCoeli, b.ImumCoeli) &&
               RecordNumbersEqual(a.Vertex, b.Vertex);
    }
};

} // namespace Lumo::ChartEngine
