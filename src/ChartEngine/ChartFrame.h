/*
 * A plain value of three independent settings, defaulting to a tropical, geocentric, ecliptic
 * chart, with tests for two of the choices that change how the chart data is read.
 */
#pragma once
// The frame of every point of a chart: zodiac, centre and plane.
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/FrameEnums.h"

#include <string>

namespace Lumo::ChartEngine {

struct ChartFrame {
    SwissEphemeris::ZodiacSystem ZodiacSystem = SwissEphemeris::ZodiacSystem::Tropical;
    SwissEphemeris::CoordinateOrigin CoordinateOrigin = SwissEphemeris::CoordinateOrigin::Geocentric;
    SwissEphemeris::ReferencePlane ReferencePlane = SwissEphemeris::ReferencePlane::Ecliptic;

    // A chart for which this holds has neither angles nor cusps in its ChartData.
    bool IsHeliocentric() const noexcept { return CoordinateOrigin == SwissEphemeris::CoordinateOrigin::Heliocentric; }
    // When true, a point's Longitude is right ascension, its Latitude is declination, and
    // parallels are matched with EquatorialOrb.
    bool IsEquatorial() const noexcept { return ReferencePlane == SwissEphemeris::ReferencePlane::Equatorial; }

    // "ChartFrame { ZodiacSystem = Tropical, CoordinateOrigin = Geocentric, ReferencePlane = Ecliptic }"
    std::string ToString() const {
        using Library::Enums::EnumExtensions;
        return "ChartFrame { ZodiacSystem = " + EnumExtensions::GetName(ZodiacSystem) +
               ", CoordinateOrigin = " + EnumExtensions::GetName(CoordinateOrigin) +
               ", ReferencePlane = " + EnumExtensions::GetName(ReferencePlane) + " }";
    }

    // The defaulted equality of ChartData includes this one, so all three settings must agree
    // there too.
    friend bool operator==(const ChartFrame&, const ChartFrame&) = default;
};

} // namespace Lumo::ChartEngine
