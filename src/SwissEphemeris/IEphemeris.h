#pragma once
// One configured view of the Swiss Ephemeris for a frame (zodiac, origin, plane). Every
// calculation runs on the calling thread, which must have its library state (an ephemeris worker,
// or the thread that initialised the library at start-up).
//
// Times are Julian days in Universal Time; angles are degrees; speeds are per day. A place is a
// snapshot of the chart location's numbers (latitude and longitude in degrees, north and east
// positive; height in feet).
#include "SwissEphemeris/BodyMetric.h"
#include "SwissEphemeris/BodyPosition.h"
#include "SwissEphemeris/FrameEnums.h"
#include "SwissEphemeris/HousePositions.h"
#include "SwissEphemeris/HouseSystem.h"
#include "SwissEphemeris/ILocation.h"
#include "SwissEphemeris/PlaceSnapshot.h"

#include <cstdint>

namespace Lumo::SwissEphemeris {

class EphemerisBodies;

class IEphemeris {
public:
    virtual ~IEphemeris() = default;

    // The body catalogue of the frame's origin.
    virtual const EphemerisBodies& Bodies() const = 0;
    virtual ::Lumo::SwissEphemeris::ZodiacSystem ZodiacSystem() const = 0;
    virtual ::Lumo::SwissEphemeris::CoordinateOrigin CoordinateOrigin() const = 0;
    virtual ::Lumo::SwissEphemeris::ReferencePlane ReferencePlane() const = 0;

    // Sidereal zodiac in the equatorial plane: right ascensions counted from the sidereal zero point.
    virtual bool IsSiderealRightAscensionFrame() const = 0;
    // The library flags of the frame, of a body calculation and of the chart angles.
    virtual std::int32_t FrameFlags() const = 0;
    virtual std::int32_t BodyCalculationFlag() const = 0;
    virtual std::int32_t BodyCalculationFlagFor(std::int32_t body) const = 0;
    virtual std::int32_t HouseCalculationFlag() const = 0;

    // Sets the calling thread's topocentric observer (lasts until the thread's library state is
    // reset after the work item).
    virtual void SetTopocentricLocation(const PlaceSnapshot& place) const = 0;
    // The same from a Location or NatalRecord, read on the calling thread.
    virtual void SetTopocentricLocation(const ILocation& place) const = 0;

    // Position and speeds of a body, with the solar-disk and station handling.
    virtual BodyPosition GetBodyPos(std::int32_t body, double julianDayUt, const PlaceSnapshot& place) const = 0;
    // One raw value of a body's position (no solar-disk or station handling).
    virtual double GetBodyMetric(std::int32_t body, BodyMetric metric, double julianDayUt,
                                 const PlaceSnapshot& place) const = 0;
    // House cusps and angles for a house-system letter ('P' Placidus, ...). With fallbackAllowed, a
    // system that fails near the poles gives the library's Porphyry cusps and sets fallbackUsed.
    virtual HousePositions GetHouses(double julianDayUt, const PlaceSnapshot& place, std::int32_t houseSystemLetter,
                                     bool& fallbackUsed, bool fallbackAllowed) const = 0;
    HousePositions GetHouses(double julianDayUt, const PlaceSnapshot& place, HouseSystem system, bool& fallbackUsed,
                             bool fallbackAllowed) const {
        return GetHouses(julianDayUt, place, static_cast<std::int32_t>(system), fallbackUsed, fallbackAllowed);
    }

    virtual double GetTrueObliquity(double julianDayUt) const = 0;
    virtual double GetMemoizedTrueObliquity(double julianDayUt) const = 0;
    // The ayanamsa of the library's default sidereal mode.
    virtual double GetAyanamsa(double julianDayUt) const = 0;
    // The anchor subtracted from tropical right ascensions in the sidereal right-ascension frame;
    // 0 in every other frame.
    virtual double GetSiderealRightAscensionAnchor(double julianDayUt) const = 0;

protected:
    IEphemeris() = default;
    IEphemeris(const IEphemeris&) = default;
    IEphemeris& operator=(const IEphemeris&) = default;
};

} // namespace Lumo::SwissEphemeris
