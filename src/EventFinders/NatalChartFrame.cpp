/*
 * Computes the birth frame from the ephemeris and then places bodies in it. Build gathers the
 * obliquity, ARMC and ayanamsa for one Julian day. BuildPoints needs that finished frame: it reads
 * the bodies at the frame's day, adds the ayanamsa to their longitudes and uses the obliquity to
 * convert them to equatorial coordinates.
 */
#include "EventFinders/NatalChartFrame.h"

#include "EventFinders/PrimaryDirectionMath.h"
#include "SwissEphemeris/IEphemeris.h"

namespace Lumo::EventFinders {

using SwissEphemeris::Detail::RecordNumbersEqual;
using SwissEphemeris::Detail::RecordNumberText;

NatalChartFrame NatalChartFrame::Build(const SwissEphemeris::IEphemeris& ephemeris,
                                       const SwissEphemeris::PlaceSnapshot& natalPlace, double julianDay) {
    NatalChartFrame frame;
    frame.Obliquity = ephemeris.GetTrueObliquity(julianDay);
    // Only the ARMC of the house calculation is used; equal houses never need the polar fallback.
    bool fallbackUsed = false;
    frame.Armc = ephemeris.GetHouses(julianDay, natalPlace, static_cast<std::int32_t>('A'), fallbackUsed, false).Armc();
    // The 0 for other zodiacs lets BuildPoints add the ayanamsa without asking which zodiac is in
    // use.
    frame.Ayanamsa = ephemeris.ZodiacSystem() == SwissEphemeris::ZodiacSystem::Sidereal
                         ? ephemeris.GetAyanamsa(julianDay)
                         : 0.0;
    // BuildPoints takes its moment from here, so the bodies and the frame's angles belong to the
    // same instant.
    frame.JulianDay = julianDay;
    frame.Latitude = natalPlace.Latitude;
    return frame;
}

std::vector<NatalPoint> NatalChartFrame::BuildPoints(const SwissEphemeris::IEphemeris& ephemeris,
                                                     const std::vector<SwissEphemeris::Body>& bodies,
                                                     const NatalChartFrame& frame,
                                                     const SwissEphemeris::PlaceSnapshot& natalPlace) {
    std::vector<NatalPoint> points;
    points.reserve(bodies.size());
    for (const auto& body : bodies) {
        NatalPoint point;
        point.Body = body;
        point.Position = ephemeris.GetBodyPos(body.Nbr, frame.JulianDay, natalPlace);
        // The conversion to the equator needs a longitude counted from the equinox, so a sidereal
        // one is shifted back first. An ayanamsa of 24 and a longitude of 350 give 374, which
        // wraps to 14.
        point.TropicalLongitude = PrimaryDirectionMath::Norm360(frame.Ayanamsa + point.Position.Longitude);
        point.Equatorial =
            PrimaryDirectionMath::ToEquatorial(point.TropicalLongitude, point.Position.Latitude, frame.Obliquity);
        points.push_back(std::move(point));
    }
    return points;
}

// A plain comparison of the doubles would make a frame holding a NaN unequal to its own copy.
bool operator==(const NatalChartFrame& a, const NatalChartFrame& b) noexcept {
    return RecordNumbersEqual(a.JulianDay, b.JulianDay) && RecordNumbersEqual(a.Obliquity, b.Obliquity) &&
           RecordNumbersEqual(a.Armc, b.Armc) && RecordNumbersEqual(a.Latitude, b.Latitude) &&
           RecordNumbersEqual(a.Ayanamsa, b.Ayanamsa);
}

std::string NatalChartFrame::ToString() const {
    return "NatalChartFrame { JulianDay = " + RecordNumberText(JulianDay) + ", Obliquity = " +
           RecordNumberText(Obliquity) + ", Armc = " + RecordNumberText(Armc) + ", Latitude = " +
           RecordNumberText(Latitude) + ", Ayanamsa = " + RecordNumberText(Ayanamsa) + " }";
}

} // namespace Lumo::EventFinders
