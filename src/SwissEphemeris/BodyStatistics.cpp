/*
 * Gives a catalogue record its text form and its equality. Both go through the fields in
 * declaration order, hand plain doubles to the record helpers and leave the per-plane pairs to
 * BodyPlaneValues, so a field added to the struct has to be added to both functions by hand.
 */
#include "SwissEphemeris/BodyStatistics.h"

#include "SwissEphemeris/BodyRecordText.h"

namespace Lumo::SwissEphemeris {

std::string BodyStatistics::ToString() const {
    using Detail::RecordFlagText;
    using Detail::RecordNumberText;
    std::string text = "BodyStatistics { Nbr = " + std::to_string(Nbr);
    text += ", Name = " + Name;
    text += ", ShortName = " + ShortName;
    text += ", Type = " + ::Lumo::SwissEphemeris::ToString(Type);
    // RecordFlagText returns a const char*, and two C strings cannot be joined with +, so the
    // label becomes a std::string first.
    text += std::string(", GoesRetrograde = ") + RecordFlagText(GoesRetrograde);
    text += ", MaxAbsDegPerDay = " + RecordNumberText(MaxAbsDegPerDay);
    text += ", SpeedCyclePeriod = " + RecordNumberText(SpeedCyclePeriod);
    text += ", ZodiacCyclePeriod = " + RecordNumberText(ZodiacCyclePeriod);
    text += ", MaxLatitudeRange = " + MaxLatitudeRange.ToString();
    text += ", MinLatitude = " + MinLatitude.ToString();
    text += ", MaxLatitude = " + MaxLatitude.ToString();
    text += ", MinSpeed = " + MinSpeed.ToString();
    text += ", MaxSpeed = " + MaxSpeed.ToString();
    // An infinite margin, which marks the speed bounds as unusable, prints as "Infinity".
    text += ", MotionMargin = " + RecordNumberText(MotionMargin);
    text += ", MinDistance = " + RecordNumberText(MinDistance);
    text += ", MaxDistance = " + RecordNumberText(MaxDistance);
    text += ", AspectRank = " + std::to_string(AspectRank);
    text += " }";
    return text;
}

// Unlike Body, where equal numbers are enough, two records with the same Nbr differ as soon as one
// statistic does. Doubles are compared exactly, without a tolerance.
bool operator==(const BodyStatistics& a, const BodyStatistics& b) noexcept {
    using Detail::RecordNumbersEqual;
    return a.Nbr == b.Nbr && a.Name == b.Name && a.ShortName == b.ShortName && a.Type == b.Type &&
           a.GoesRetrograde == b.GoesRetrograde && RecordNumbersEqual(a.MaxAbsDegPerDay, b.MaxAbsDegPerDay) &&
           RecordNumbersEqual(a.SpeedCyclePeriod, b.SpeedCyclePeriod) &&
           RecordNumbersEqual(a.ZodiacCyclePeriod, b.ZodiacCyclePeriod) && a.MaxLatitudeRange == b.MaxLatitudeRange &&
           a.MinLatitude == b.MinLatitude && a.MaxLatitude == b.MaxLatitude && a.MinSpeed == b.MinSpeed &&
           a.MaxSpeed == b.MaxSpeed && RecordNumbersEqual(a.MotionMargin, b.MotionMargin) &&
           RecordNumbersEqual(a.MinDistance, b.MinDistance) && RecordNumbersEqual(a.MaxDistance, b.MaxDistance) &&
           a.AspectRank == b.AspectRank;
}

} // namespace Lumo::SwissEphemeris
