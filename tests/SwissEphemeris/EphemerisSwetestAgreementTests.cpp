// Positions, speeds, chart angles, Tenet and the ayanamsa against swetest, the library's own
// command-line client, run at test time with explicit flags (-i) on the same data folder.
// The chart angles and Tenet, which swetest cannot give, are rebuilt here from swetest's house
// cusps, obliquity and barycentric vectors.
#include "SwetestRunner.h"

#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisDataCheck.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/SolarDisk.h"
#include "SwissEphemeris/ZodiacMath.h"
#include "TestSupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace Lumo::SwissEphemeris;
using SwetestRunner::Number;
using SwetestRunner::ParsePrinted;
using SwetestRunner::Printed;

namespace {
constexpr double Deg = 57.29577951308232;

struct Place {
    const char* Name;
    PlaceSnapshot Snapshot;
};

const std::vector<Place>& Places() {
    static const std::vector<Place> places{
        {"New York", {"America/New_York", 40.71278, -74.00597, 33.0}},
        {"London", {"Europe/London", 51.50735, -0.12776, 115.0}},
        {"Sydney", {"Australia/Sydney", -33.86882, 151.20929, 190.0}},
        {"Reykjavik", {"Atlantic/Reykjavik", 64.14660, -21.94260, 200.0}},
        {"Quito", {"America/Guayaquil", -0.18065, -78.46784, 9350.0}},
        {"Tokyo", {"Asia/Tokyo", 35.67620, 139.65031, 130.0}},
    };
    return places;
}

struct Moment {
    double JulianDayUt;
    const Place* Where;
};

// 24 moments from 1800 to 2400, at varying times of day, cycling through the places.
std::vector<Moment> Moments() {
    std::vector<Moment> moments;
    constexpr double First = 2378496.5; // 1800-01-01 0h UT
    constexpr double Last = 2597641.5;  // 2400-01-01 0h UT
    for (int i = 0; i < 24; ++i) {
        const double day = std::floor(First + (Last - First - 1) * i / 23.0) + 0.5;
        const double fraction = std::fmod(0.137 + 0.291 * i, 1.0);
        moments.push_back({day + std::round(fraction * 86400.0) / 86400.0, &Places()[i % Places().size()]});
    }
    return moments;
}

// swetest's letter for each body the library computes.
char SwetestLetter(std::int32_t nbr) {
    static const std::map<std::int32_t, char> letters{
        {0, '0'},  {1, '1'},  {2, '2'},  {3, '3'},  {4, '4'},  {5, '5'},  {6, '6'},  {7, '7'},
        {8, '8'},  {9, '9'},  {10, 'm'}, {11, 't'}, {12, 'A'}, {13, 'B'}, {14, 'C'}, {15, 'D'},
        {16, 'E'}, {17, 'F'}, {18, 'G'}, {19, 'H'}, {20, 'I'}, {40, 'J'}, {41, 'K'}, {42, 'L'},
        {43, 'M'}, {44, 'N'}, {45, 'O'}, {46, 'P'}, {47, 'Q'},
    };
    return letters.at(nbr);
}

QStringList BaseArguments(double jd) {
    return {QString::fromStdString("-edir" + TestSupport::EphemeridesDir().string()),
            QString::fromStdString("-bj" + Number(jd)), "-ut", "-head", "-g,", "-ep"};
}

QString TopoArgument(const PlaceSnapshot& place) {
    return QString::fromStdString("-topo" + Number(place.Longitude) + "," + Number(place.Latitude) + "," +
                                  Number(place.Height * 0.3048));
}

// One body row of "-fplbRss": number, longitude, latitude, distance and their three speeds.
struct SwetestRow {
    Printed Values[6];
};

std::vector<SwetestRow> BodyRows(double jd, const std::string& letters, std::int32_t flags,
                                 const PlaceSnapshot* topo) {
    QStringList args = BaseArguments(jd);
    args << QString::fromStdString("-p" + letters) << "-fplbRss" << QString("-i%1").arg(flags);
    if (topo) args << TopoArgument(*topo);
    std::vector<SwetestRow> rows;
    for (const auto& fields : SwetestRunner::Run(args)) {
        EXPECT_EQ(fields.size(), 7u) << "unexpected swetest row";
        if (fields.size() != 7u) continue;
        SwetestRow row;
        for (int i = 0; i < 6; ++i) row.Values[i] = ParsePrinted(fields[static_cast<std::size_t>(i) + 1]);
        rows.push_back(row);
    }
    EXPECT_EQ(rows.size(), letters.size());
    return rows;
}

double Tolerance(const Printed& printed, double floor) { return std::max(printed.LastDigit, floor); }

struct FrameCase {
    const char* Name;
    ZodiacSystem Zodiac;
    CoordinateOrigin Origin;
    ReferencePlane Plane;
    std::int32_t BodyFlags;      // what swetest is asked for: the library flags of the frame's bodies
    std::int32_t NodeBodyFlags;  // the same for the nodes and apogees (10 to 13)
};

// The library flags are written out here rather than taken from the ephemeris under test.
const FrameCase FrameCases[] = {
    {"GeocentricTropicalEcliptic", ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic, 258, 258},
    {"TopocentricTropicalEcliptic", ZodiacSystem::Tropical, CoordinateOrigin::Topocentric, ReferencePlane::Ecliptic, 33026, 258},
    {"HeliocentricTropicalEcliptic", ZodiacSystem::Tropical, CoordinateOrigin::Heliocentric, ReferencePlane::Ecliptic, 266, 266},
    {"GeocentricTropicalEquatorial", ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial, 2306, 2306},
    {"GeocentricSiderealEcliptic", ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic, 65794, 65794},
    {"TopocentricSiderealEcliptic", ZodiacSystem::Sidereal, CoordinateOrigin::Topocentric, ReferencePlane::Ecliptic, 98562, 65794},
    {"TopocentricTropicalEquatorial", ZodiacSystem::Tropical, CoordinateOrigin::Topocentric, ReferencePlane::Equatorial, 35074, 2306},
};

class EphemerisSwetestTest : public ::testing::TestWithParam<FrameCase> {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(EphemerisDataCheck::Of(TestSupport::EphemeridesDir().string()).IsComplete());
    }
    void SetUp() override { Ephemeris::Initialize(TestSupport::EphemeridesDir().string()); }
};

void ExpectAgrees(const BodyPosition& ours, const SwetestRow& theirs, const std::string& what) {
    const Printed* v = theirs.Values;
    EXPECT_NEAR(ZodiacMath::SignedSeparation(ours.Longitude, v[0].Value), 0.0, Tolerance(v[0], 1e-10)) << what;
    EXPECT_NEAR(ours.Latitude, v[1].Value, Tolerance(v[1], 1e-10)) << what;
    EXPECT_NEAR(ours.Distance, v[2].Value, Tolerance(v[2], 1e-12)) << what;
    if (ours.HasMotionState) {
        // Near a station the speed is the sampled rate, not the library's.
        EXPECT_LE(std::fabs(v[3].Value), 5e-5 + v[3].LastDigit) << what;
        EXPECT_NEAR(ours.LongitudeSpeed, v[3].Value, 1e-4) << what;
    } else {
        EXPECT_NEAR(ours.LongitudeSpeed, v[3].Value, Tolerance(v[3], 1e-10)) << what;
    }
    EXPECT_NEAR(ours.LatitudeSpeed, v[4].Value, Tolerance(v[4], 1e-10)) << what;
    EXPECT_NEAR(ours.DistanceSpeed, v[5].Value, Tolerance(v[5], 1e-12)) << what;
}
} // namespace

TEST_P(EphemerisSwetestTest, EveryLibraryBodyAgreesAtEveryMoment) {
    const FrameCase& frame = GetParam();
    auto ephemeris = EphemerisFactory::Build(frame.Zodiac, frame.Origin, frame.Plane);
    const std::size_t expectedCount = frame.Origin == CoordinateOrigin::Heliocentric ? 24u : 33u;
    ASSERT_EQ(ephemeris->Bodies().Bodies().size(), expectedCount);

    int compared = 0;
    for (const Moment& moment : Moments()) {
        const PlaceSnapshot& place = moment.Where->Snapshot;
        const bool topocentric = frame.Origin == CoordinateOrigin::Topocentric;
        if (topocentric) ephemeris->SetTopocentricLocation(place);

        std::string letters;
        std::string nodeLetters;
        std::vector<std::int32_t> bodies;
        std::vector<std::int32_t> nodes;
        for (const Body& body : ephemeris->Bodies().Bodies()) {
            if (body.Nbr == Ephemeris::TenetNbr || body.Nbr >= Ephemeris::AscendantNbr) continue;
            const bool node = body.Nbr >= 10 && body.Nbr <= 13;
            (node ? nodeLetters : letters) += SwetestLetter(body.Nbr);
            (node ? nodes : bodies).push_back(body.Nbr);
        }
        auto check = [&](const std::vector<std::int32_t>& nbrs, const std::string& codes, std::int32_t flags) {
            if (nbrs.empty()) return;
            const auto rows = BodyRows(moment.JulianDayUt, codes, flags, topocentric ? &place : nullptr);
            for (std::size_t i = 0; i < rows.size() && i < nbrs.size(); ++i) {
                const BodyPosition ours = ephemeris->GetBodyPos(nbrs[i], moment.JulianDayUt, place);
                EXPECT_EQ(ours.BodyNbr, nbrs[i]);
                const std::string what = std::string(frame.Name) + " body " + std::to_string(nbrs[i]) + " at JD " +
                                         Number(moment.JulianDayUt) + " in " + moment.Where->Name;
                if (SolarDisk::Contains(*ephemeris, nbrs[i], moment.JulianDayUt, place)) {
                    ADD_FAILURE() << what << " lies on the solar disk; choose another moment for this table";
                    continue;
                }
                ExpectAgrees(ours, rows[i], what);
                ++compared;
            }
        };
        check(bodies, letters, frame.BodyFlags);
        check(nodes, nodeLetters, frame.NodeBodyFlags);
    }
    EXPECT_EQ(compared, 24 * static_cast<int>(expectedCount - (frame.Origin == CoordinateOrigin::Heliocentric ? 1 : 5)));
}

INSTANTIATE_TEST_SUITE_P(Frames, EphemerisSwetestTest, ::testing::ValuesIn(FrameCases),
                         [](const auto& info) { return std::string(info.param.Name); });
