/*
 * Writes a plotted point as text and compares two points field by field; with a defaulted
 * comparison, a point holding NaN would differ from its own copy.
 */
#include "ChartEngine/ChartPoint.h"

#include "ChartEngine/RecordSupport.h"
#include "Library/EnumExtensions.h"

namespace Lumo::ChartEngine {

using SwissEphemeris::Detail::RecordFlagText;
using SwissEphemeris::Detail::RecordNumbersEqual;
using SwissEphemeris::Detail::RecordNumberText;

std::string ChartPoint::ToString() const {
    return "ChartPoint { Body = " + Body.ToString() + ", Group = " + Library::Enums::EnumExtensions::GetName(Group) +
           ", Longitude = " + RecordNumberText(Longitude) + ", Latitude = " + RecordNumberText(Latitude) +
           ", LongitudeSpeed = " + RecordNumberText(LongitudeSpeed) + ", IsRetrograde = " + RecordFlagText(IsRetrograde) +
           ", LatitudeSpeed = " + RecordNumberText(LatitudeSpeed) + ", Distance = " + Detail::OptionalNumberText(Distance) +
           " }";
}

bool operator==(const ChartPoint& a, const ChartPoint& b) noexcept {
    // Bodies that differ in anything but Nbr still match. An absent Distance equals only another
    // absent one, so a point without a distance differs from one at 0.0. Comparing two ChartData
    // values does not come here, since their Points lists compare by identity.
    return a.Body.Nbr == b.Body.Nbr && a.Group == b.Group && RecordNumbersEqual(a.Longitude, b.Longitude) &&
           RecordNumbersEqual(a.Latitude, b.Latitude) && RecordNumbersEqual(a.LongitudeSpeed, b.LongitudeSpeed) &&
           a.IsRetrograde == b.IsRetrograde && RecordNumbersEqual(a.LatitudeSpeed, b.LatitudeSpeed) &&
           Detail::OptionalNumbersEqual(a.Distance, b.Distance);
}

} // namespace Lumo::ChartEngine
