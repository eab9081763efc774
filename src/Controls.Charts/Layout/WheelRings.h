#pragma once
// The radii of the wheel's rings in pixels from the wheel centre, as one layout computed them.
#include "SwissEphemeris/BodyRecordText.h"

#include <string>

namespace Lumo::Controls::Charts::Layout {

struct WheelRings {
    double OuterEdge = 0;           // the outer circle of the wheel
    double OuterBandInner = 0;      // inner circle of the outer band (signs or houses)
    double BodyBandOuter = 0;       // outer circle of the body band (= OuterBandInner without a latitude band)
    double InnerBandInner = 0;      // inner circle of the body band; the notches stand on it
    double BodyGlyphCenter = 0;     // radius of the body glyph centres
    double DotCenter = 0;           // radius of the body dots
    double PositionLabelOuter = 0;  // outer end of the radial position labels
    double LatitudeLabelPin = 0;    // inner end of the radial latitude labels
    double ChartInfoLimit = 0;      // the corners of the chart-information box stay within it
    bool HasLatitudeBand = false;

    std::string ToString() const {
        using SwissEphemeris::Detail::RecordNumberText;
        return "WheelRings { OuterEdge = " + RecordNumberText(OuterEdge) +
               ", OuterBandInner = " + RecordNumberText(OuterBandInner) +
               ", BodyBandOuter = " + RecordNumberText(BodyBandOuter) +
               ", InnerBandInner = " + RecordNumberText(InnerBandInner) +
               ", BodyGlyphCenter = " + RecordNumberText(BodyGlyphCenter) +
               ", DotCenter = " + RecordNumberText(DotCenter) +
               ", PositionLabelOuter = " + RecordNumberText(PositionLabelOuter) +
               ", LatitudeLabelPin = " + RecordNumberText(LatitudeLabelPin) +
               ", ChartInfoLimit = " + RecordNumberText(ChartInfoLimit) +
               ", HasLatitudeBand = " + SwissEphemeris::Detail::RecordFlagText(HasLatitudeBand) + " }";
    }

    // Exact comparison of every field: any change re-lays out the whole wheel.
    friend bool operator==(const WheelRings&, const WheelRings&) = default;
};

} // namespace Lumo::Controls::Charts::Layout
