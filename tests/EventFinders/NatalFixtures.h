#pragma once
// Birth fixtures for the solver tests, on the real ephemeris: a mid-northern, a high-latitude and a
// southern birth, with the ten planets and the Ascendant and Midheaven.
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/NatalRecord.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "TestSupport/Await.h"
#include "TestSupport/EphemerisPool.h"
#include "TestSupport/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Lumo::EventFinders::TestFixtures {

struct Birth {
    const char* Name;
    int Year, Month, Day, Hour, Minute;
    const char* Zone;
    double Latitude, Longitude;
};

// Tromsø in January: the Sun (declination about -22) never rises there.
inline const std::vector<Birth>& Births() {
    static const std::vector<Birth> births = {
        {"NewYork", 1990, 6, 15, 14, 30, "America/New_York", 40.7128, -74.0060},
        {"Tromso", 1985, 1, 10, 6, 0, "Europe/Oslo", 69.6492, 18.9553},
        {"Sydney", 2001, 9, 11, 22, 15, "Australia/Sydney", -33.8688, 151.2093},
    };
    return births;
}

inline std::shared_ptr<SwissEphemeris::NatalRecord> RecordOf(const Birth& birth) {
    return std::make_shared<SwissEphemeris::NatalRecord>(
        birth.Name, SwissEphemeris::WallClockDateTime(birth.Year, birth.Month, birth.Day, birth.Hour, birth.Minute),
        birth.Zone, birth.Name, birth.Latitude, birth.Longitude, 30.0);
}

inline SwissEphemeris::DateTimeUTC InstantOf(const Birth& birth) {
    return SwissEphemeris::DateTimeUTC(birth.Year, birth.Month, birth.Day, birth.Hour, birth.Minute, 0.0);
}

inline SwissEphemeris::Body BodyNbr(int nbr, const char* name) {
    SwissEphemeris::Body body;
    body.Nbr = nbr;
    body.Name = name;
    return body;
}

inline std::vector<SwissEphemeris::Body> Points() {
    return {BodyNbr(0, "Sun"),     BodyNbr(1, "Moon"),    BodyNbr(2, "Mercury"),   BodyNbr(3, "Venus"),
            BodyNbr(4, "Mars"),    BodyNbr(5, "Jupiter"), BodyNbr(6, "Saturn"),    BodyNbr(7, "Uranus"),
            BodyNbr(8, "Neptune"), BodyNbr(9, "Pluto"),   BodyNbr(1000, "Ascendant"), BodyNbr(1001, "Midheaven")};
}

inline std::shared_ptr<const SwissEphemeris::IEphemeris>
MakeEphemeris(SwissEphemeris::ZodiacSystem zodiac = SwissEphemeris::ZodiacSystem::Tropical,
              SwissEphemeris::CoordinateOrigin origin = SwissEphemeris::CoordinateOrigin::Geocentric) {
    return std::shared_ptr<const SwissEphemeris::IEphemeris>(
        SwissEphemeris::EphemerisFactory::Build(zodiac, origin, SwissEphemeris::ReferencePlane::Ecliptic));
}

// Sets up the calling thread's library state and starts the worker pool once per test program.
class EphemerisTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { TestSupport::EnsureEphemerisPool(2); }
};

} // namespace Lumo::EventFinders::TestFixtures
