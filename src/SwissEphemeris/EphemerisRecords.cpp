/*
 * Gives body positions and the two memos their equality and their text form. Floating-point
 * members go through the shared RecordNumbersEqual and RecordNumberText helpers, so the three
 * records treat numbers alike, while integers, flags and enums use plain comparison. A member
 * added to a record has to be added to both its operator and its ToString, since neither picks it
 * up by itself.
 */
#include "SwissEphemeris/BodyPosition.h"
#include "SwissEphemeris/BodyRecordText.h"
#include "SwissEphemeris/EphemerisMemos.h"

namespace Lumo::SwissEphemeris {

using Detail::RecordFlagText;
using Detail::RecordNumbersEqual;
using Detail::RecordNumberText;

namespace {
const char* MotionStateName(MotionState state) {
    switch (state) {
    case MotionState::Direct: return "Direct";
    case MotionState::Retrograde: return "Retrograde";
    case MotionState::Stationary: return "Stationary";
    }
    // Reached only by a value outside the listed states; the switch has no default, so compilers
    // can warn when a new state is not handled.
    return "Unknown";
}
} // namespace

bool operator==(const BodyPosition& a, const BodyPosition& b) noexcept {
    // MotionState is compared even when HasMotionState is false on both sides, so two positions
    // without a motion state still differ if their stored states do.
    return a.BodyNbr == b.BodyNbr && RecordNumbersEqual(a.Longitude, b.Longitude) &&
           RecordNumbersEqual(a.Latitude, b.Latitude) && RecordNumbersEqual(a.Distance, b.Distance) &&
           RecordNumbersEqual(a.LongitudeSpeed, b.LongitudeSpeed) &&
           RecordNumbersEqual(a.LatitudeSpeed, b.LatitudeSpeed) &&
           RecordNumbersEqual(a.DistanceSpeed, b.DistanceSpeed) && a.HasMotionState == b.HasMotionState &&
           a.MotionState == b.MotionState;
}

std::string BodyPosition::ToString() const {
    // Both the flag and the state are printed, so the text shows the stored state even when the
    // flag is false.
    return "BodyPosition { BodyNbr = " + std::to_string(BodyNbr) + ", Longitude = " + RecordNumberText(Longitude) +
           ", Latitude = " + RecordNumberText(Latitude) + ", Distance = " + RecordNumberText(Distance) +
           ", LongitudeSpeed = " + RecordNumberText(LongitudeSpeed) +
           ", LatitudeSpeed = " + RecordNumberText(LatitudeSpeed) +
           ", DistanceSpeed = " + RecordNumberText(DistanceSpeed) +
           ", HasMotionState = " + RecordFlagText(HasMotionState) + ", MotionState = " + MotionStateName(MotionState) +
           " }";
}

bool operator==(const SiderealRaAnchorMemo& a, const SiderealRaAnchorMemo& b) noexcept {
    // The day counts as part of the value: equal anchors and rates remembered for different days
    // are not equal memos.
    return RecordNumbersEqual(a.JulDayNbr, b.JulDayNbr) && RecordNumbersEqual(a.Anchor, b.Anchor) &&
           RecordNumbersEqual(a.DailyRate, b.DailyRate);
}

std::string SiderealRaAnchorMemo::ToString() const {
    return "SiderealRaAnchorMemo { JulDayNbr = " + RecordNumberText(JulDayNbr) + ", Anchor = " +
           RecordNumberText(Anchor) + ", DailyRate = " + RecordNumberText(DailyRate) + " }";
}

bool operator==(const TrueObliquityMemo& a, const TrueObliquityMemo& b) noexcept {
    return RecordNumbersEqual(a.JulDayNbr, b.JulDayNbr) && RecordNumbersEqual(a.Obliquity, b.Obliquity);
}

std::string TrueObliquityMemo::ToString() const {
    return "TrueObliquityMemo { JulDayNbr = " + RecordNumberText(JulDayNbr) + ", Obliquity = " +
           RecordNumberText(Obliquity) + " }";
}

} // namespace Lumo::SwissEphemeris
