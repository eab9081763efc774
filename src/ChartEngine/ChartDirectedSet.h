#pragma once
// A point set advanced by an arc (the solar-arc chart): every primary longitude gets Arc added and
// every directed point gets LongitudeSpeed.
#include "ChartEngine/ChartMoment.h"
#include "SwissEphemeris/BodyRecordText.h"

#include <string>

namespace Lumo::ChartEngine {

struct ChartDirectedSet {
    ChartMoment Moment;          // the moment the chart is directed to
    double Arc = 0.0;            // degrees
    double LongitudeSpeed = 0.0; // degrees per day

    std::string ToString() const {
        return "ChartDirectedSet { Moment = " + Moment.ToString() +
               ", Arc = " + SwissEphemeris::Detail::RecordNumberText(Arc) +
               ", LongitudeSpeed = " + SwissEphemeris::Detail::RecordNumberText(LongitudeSpeed) + " }";
    }

    // NaN equals NaN.
    friend bool operator==(const ChartDirectedSet& a, const ChartDirectedSet& b) noexcept {
        return a.Moment == b.Moment && SwissEphemeris::Detail::RecordNumbersEqual(a.Arc, b.Arc) &&
               SwissEphemeris::Detail::RecordNumbersEqual(a.LongitudeSpeed, b.LongitudeSpeed);
    }
};

} // namespace Lumo::ChartEngine
