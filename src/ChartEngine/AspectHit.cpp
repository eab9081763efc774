/*
 * Gives a matched aspect its text form and its member-by-member equality.
 */
#include "ChartEngine/AspectHit.h"

#include "ChartEngine/RecordSupport.h"
#include "Library/EnumExtensions.h"

namespace Lumo::ChartEngine {

using SwissEphemeris::Detail::RecordNumbersEqual;
using SwissEphemeris::Detail::RecordNumberText;

std::string AspectHit::ToString() const {
    return "AspectHit { A = " + A.ToString() + ", B = " + B.ToString() +
           ", AspectAngle = " + Detail::OptionalNumberText(AspectAngle) + ", Separation = " + RecordNumberText(Separation) +
           ", OrbOffset = " + RecordNumberText(OrbOffset) + ", Kind = " + Library::Enums::EnumExtensions::GetName(Kind) +
           ", PhaseAngle = " + Detail::OptionalNumberText(PhaseAngle) + " }";
}

bool operator==(const AspectHit& a, const AspectHit& b) noexcept {
    // The order of the points counts: exchanging two unequal points makes a different hit.
    // PhaseAngle is compared besides Separation because it keeps the direction: phases of 88 and
    // 272 both give a separation of 88.
    return a.A == b.A && a.B == b.B && Detail::OptionalNumbersEqual(a.AspectAngle, b.AspectAngle) &&
           Detail::OptionalNumbersEqual(a.PhaseAngle, b.PhaseAngle) && RecordNumbersEqual(a.Separation, b.Separation) &&
           RecordNumbersEqual(a.OrbOffset, b.OrbOffset) && a.Kind == b.Kind;
}

} // namespace Lumo::ChartEngine
