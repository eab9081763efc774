// Equality and text forms of the progression records.
#include "EventFinders/ProgressedAngles.h"
#include "EventFinders/ProgressionPerfection.h"
#include "EventFinders/ScannedPerfection.h"

#include "Library/EnumExtensions.h"
#include "SwissEphemeris/BodyRecordText.h"

#include <cmath>

namespace Lumo::EventFinders {

using SwissEphemeris::Detail::RecordNumbersEqual;
using SwissEphemeris::Detail::RecordNumberText;

namespace {
// Copies the enumerator's name into a string of its own, so the ToString methods can join it with
// +.
std::string MotionText(SwissEphemeris::MotionState motion) {
    return std::string(Library::Enums::EnumExtensions::GetName(motion));
}

// The civil form of a Julian day, or empty text when it has none (NaN or infinite).
std::string InstantText(double julianDay) {
    // Keeps NaN and infinities away from the DateTimeUTC conversion, so printing a record with an
    // unset or failed number still yields text.
    if (!std::isfinite(julianDay)) return {};
    return SwissEphemeris::DateTimeUTC(julianDay).ToString();
}
} // namespace

// The angles go through RecordNumberText, the counterpart of the RecordNumbersEqual used in this
// type's equality.
std::string ProgressedAngles::ToString() const {
    return "ProgressedAngles { Midheaven = " + RecordNumberText(Midheaven) +
           ", Ascendant = " + RecordNumberText(Ascendant) + ", AscendantMotion = " + MotionText(AscendantMotion) +
           " }";
}

// Instant and ProgressedInstant are not compared, since both are computed from the two Julian days
// that are.
bool operator==(const ProgressionPerfection& a, const ProgressionPerfection& b) noexcept {
    return a.Occurrence == b.Occurrence && RecordNumbersEqual(a.EventJulDayNbr, b.EventJulDayNbr) &&
           RecordNumbersEqual(a.ProgressedJulDayNbr, b.ProgressedJulDayNbr) &&
           RecordNumbersEqual(a.ElapsedYears, b.ElapsedYears) && a.Motion == b.Motion;
}

// The civil times use InstantText instead of Instant() and ProgressedInstant(), which convert
// without a finite check. With a NaN EventJulDayNbr the text reads "Instant = " followed directly
// by the next comma.
std::string ProgressionPerfection::ToString() const {
    return "ProgressionPerfection { Occurrence = " + std::to_string(Occurrence) +
           ", EventJulDayNbr = " + RecordNumberText(EventJulDayNbr) +
           ", ProgressedJulDayNbr = " + RecordNumberText(ProgressedJulDayNbr) +
           ", ElapsedYears = " + RecordNumberText(ElapsedYears) + ", Motion = " + MotionText(Motion) +
           ", Instant = " + InstantText(EventJulDayNbr) +
           ", ProgressedInstant = " + InstantText(ProgressedJulDayNbr) + " }";
}

// Position is compared as an optional: two absent positions are equal, and an absent one never
// equals a present one. A field added to the struct must be added here and in ToString by hand.
bool operator==(const ScannedPerfection& a, const ScannedPerfection& b) noexcept {
    return a.Progressed == b.Progressed && a.Natal == b.Natal && RecordNumbersEqual(a.Aspect, b.Aspect) &&
           RecordNumbersEqual(a.EventJulDayNbr, b.EventJulDayNbr) &&
           RecordNumbersEqual(a.ProgressedJulDayNbr, b.ProgressedJulDayNbr) &&
           RecordNumbersEqual(a.ElapsedYears, b.ElapsedYears) &&
           RecordNumbersEqual(a.TropicalLongitude, b.TropicalLongitude) &&
           RecordNumbersEqual(a.LongitudeSpeed, b.LongitudeSpeed) && a.Position == b.Position;
}

// For an angle, which has no position, the label stays and its value is empty, so the text ends in
// "Position = " and the closing brace.
std::string ScannedPerfection::ToString() const {
    return "ScannedPerfection { Progressed = " + Progressed.ToString() + ", Natal = " + Natal.ToString() +
           ", Aspect = " + RecordNumberText(Aspect) + ", EventJulDayNbr = " + RecordNumberText(EventJulDayNbr) +
           ", ProgressedJulDayNbr = " + RecordNumberText(ProgressedJulDayNbr) +
           ", ElapsedYears = " + RecordNumberText(ElapsedYears) +
           ", TropicalLongitude = " + RecordNumberText(TropicalLongitude) +
           ", LongitudeSpeed = " + RecordNumberText(LongitudeSpeed) +
           ", Position = " + (Position ? Position->ToString() : std::string()) + " }";
}

} // namespace Lumo::EventFinders
