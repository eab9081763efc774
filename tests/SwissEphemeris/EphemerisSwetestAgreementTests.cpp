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
// Degrees per radian. Dividing an angle by it prepares the angle for sin and cos; multiplying
// turns an atan2 or asin result back into degrees.
constexpr double Deg = 57.29577951308232;

// Height is in feet: TopoArgument multiplies it by 0.3048 before handing it to swetest. Quito's
// 9350 becomes 2849.88 metres. West longitudes and south latitudes are negative.
struct Place {
    const char* Name;
    PlaceSnapshot Snapshot;
};

const std::vector<Place>& Places() {
    // The static vector lives until the program ends and is not changed after it is built. That
    // matters because each AgreementMoment keeps a bare pointer to one of its elements.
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

// Where does not own the place; it points into the table returned by Places().
struct AgreementMoment {
    double JulianDayUt;
    const Place* Where;
};

// 24 moments from 1800 to 2400, at varying times of day, cycling through the places.
std::vector<AgreementMoment> Moments() {
    std::vector<AgreementMoment> moments;
    constexpr double First = 2378496.5; // 1800-01-01 0h UT
    constexpr double Last = 2597641.5;  // 2400-01-01 0h UT
    for (int i = 0; i < 24; ++i) {
        // The floor plus 0.5 puts every day on a midnight, since Julian days start at noon. The "-
        // 1" leaves room for the fraction of a day added below: for i = 23 the day is 2597640.5,
        // so the last moment still lies before Last.
        const double day = std::floor(First + (Last - First - 1) * i / 23.0) + 0.5;
        // Stepping by 0.291 spreads the times over the day, and fmod drops the whole days. The
        // result is then rounded to whole seconds: i = 0 gives 0.137 of a day, 11836.8 seconds,
        // rounded to 11837, which is 03:17:17.
        const double fraction = std::fmod(0.137 + 0.291 * i, 1.0);
        moments.push_back({day + std::round(fraction * 86400.0) / 86400.0, &Places()[i % Places().size()]});
    }
    return moments;
}

// swetest's letter for each body the library computes.
char SwetestLetter(std::int32_t nbr) {
    // The map is built once and looked up with at(), so a body number without a letter throws
    // std::out_of_range instead of asking swetest for the wrong body. A body added to the library
    // needs an entry here before the agreement tests can cover it.
    static const std::map<std::int32_t, char> letters{
        {0, '0'},  {1, '1'},  {2, '2'},  {3, '3'},  {4, '4'},  {5, '5'},  {6, '6'},  {7, '7'},
        {8, '8'},  {9, '9'},  {10, 'm'}, {11, 't'}, {12, 'A'}, {13, 'B'}, {14, 'C'}, {15, 'D'},
        {16, 'E'}, {17, 'F'}, {18, 'G'}, {19, 'H'}, {20, 'I'}, {40, 'J'}, {41, 'K'}, {42, 'L'},
        {43, 'M'}, {44, 'N'}, {45, 'O'}, {46, 'P'}, {47, 'Q'},
    };
    return letters.at(nbr);
}

// Arguments common to the runs on the test data folder; callers append the bodies, the output
// format and the flags. The moment is passed as Universal Time, matching the JulianDayUt given to
// our own ephemeris. "-g," separates the output columns with commas.
QStringList BaseArguments(double jd) {
    return {QString::fromStdString("-edir" + TestSupport::EphemeridesDir().string()),
            QString::fromStdString("-bj" + Number(jd)), "-ut", "-head", "-g,", "-ep"};
}

// The argument takes longitude first, whereas PlaceSnapshot stores latitude first. Swapping the
// two would still give a well-formed argument for many places, and only the compared positions
// would show it.
QString TopoArgument(const PlaceSnapshot& place) {
    return QString::fromStdString("-topo" + Number(place.Longitude) + "," + Number(place.Latitude) + "," +
                                  Number(place.Height * 0.3048));
}

// One body row of "-fplbRss": number, longitude, latitude, distance and their three speeds.
struct SwetestRow {
    Printed Values[6];
};

// Runs swetest once for all the letters and returns one row per letter, in the order of the
// letters. Callers depend on that order, because a row does not keep its body number. A
// topocentric place is passed only when topo is not null; the flags decide whether the observer is
// actually used.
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
        // Field 0 is the body number, so the six values start at field 1.
        for (int i = 0; i < 6; ++i) row.Values[i] = ParsePrinted(fields[static_cast<std::size_t>(i) + 1]);
        rows.push_back(row);
    }
    // A missing row is reported here but does not stop the test. Callers therefore check the size
    // themselves before they index the result.
    EXPECT_EQ(rows.size(), letters.size());
    return rows;
}

// The tolerance cannot be finer than what swetest printed. With a LastDigit of 1e-7 and a floor of
// 1e-10 the result is 1e-7; a value printed to more digits than the floor is still allowed the
// floor, which leaves room for rounding in the arithmetic.
double PrintedTolerance(const Printed& printed, double floor) {
    return std::max(printed.LastDigit, floor);
}

// One combination of zodiac, origin and plane, with the flags that make swetest compute the same
// frame. The nodes and apogees have flags of their own because they stay geocentric in a
// topocentric frame: 33026 is 258 plus the topocentric bit 32768, and the node column beside it
// keeps 258.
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
    // Runs once before the cases. With data files missing, the library would compute from its
    // built-in ephemeris, and the differences from swetest would look like errors in our own code.
    static void SetUpTestSuite() {
        ASSERT_TRUE(EphemerisDataCheck::Of(TestSupport::EphemeridesDir().string()).IsComplete());
    }
    // The library keeps its data path per thread, so the thread that runs the test must be
    // initialised before any ephemeris is asked for a position.
    void SetUp() override { Ephemeris::Initialize(TestSupport::EphemeridesDir().string()); }
};

// Compares all six values of one body. The longitude goes through SignedSeparation because a plain
// difference breaks at the zero point: 359.9999999 and 0.0000001 are neighbours but differ by
// almost 360. The other five values do not wrap and are compared directly.
void ExpectAgrees(const BodyPosition& ours, const SwetestRow& theirs, const std::string& what) {
    const Printed* v = theirs.Values;
    EXPECT_NEAR(ZodiacMath::SignedSeparation(ours.Longitude, v[0].Value), 0.0, PrintedTolerance(v[0], 1e-10)) << what;
    EXPECT_NEAR(ours.Latitude, v[1].Value, PrintedTolerance(v[1], 1e-10)) << what;
    EXPECT_NEAR(ours.Distance, v[2].Value, PrintedTolerance(v[2], 1e-12)) << what;
    // HasMotionState marks a position whose longitude speed was sampled around a station. The
    // first check makes sure that swetest also sees the body nearly standing still, so the flag
    // cannot excuse a wrong speed on a fast body; the second then allows the wider 1e-4.
    if (ours.HasMotionState) {
        // Near a station the speed is the sampled rate, not the library's.
        EXPECT_LE(std::fabs(v[3].Value), 5e-5 + v[3].LastDigit) << what;
        EXPECT_NEAR(ours.LongitudeSpeed, v[3].Value, 1e-4) << what;
    } else {
        EXPECT_NEAR(ours.LongitudeSpeed, v[3].Value, PrintedTolerance(v[3], 1e-10)) << what;
    }
    EXPECT_NEAR(ours.LatitudeSpeed, v[4].Value, PrintedTolerance(v[4], 1e-10)) << what;
    EXPECT_NEAR(ours.DistanceSpeed, v[5].Value, PrintedTolerance(v[5], 1e-12)) << what;
}
} // namespace

// Walks through the body list of the ephemeris under test rather than a fixed list, so a newly
// added body is compared as well. For each moment the bodies are sorted into two groups, each
// group is fetched in one swetest run, and the rows are matched with our positions by index.
TEST_P(EphemerisSwetestTest, EveryLibraryBodyAgreesAtEveryMoment) {
    const FrameCase& frame = GetParam();
    auto ephemeris = EphemerisFactory::Build(frame.Zodiac, frame.Origin, frame.Plane);
    // The heliocentric frame offers fewer bodies. Pinning the size makes a change of the body list
    // fail here, before the total at the end of the test, which is derived from the same number.
    const std::size_t expectedCount = frame.Origin == CoordinateOrigin::Heliocentric ? 24u : 33u;
    ASSERT_EQ(ephemeris->Bodies().Bodies().size(), expectedCount);

    int compared = 0;
    for (const AgreementMoment& moment : Moments()) {
        const PlaceSnapshot& place = moment.Where->Snapshot;
        const bool topocentric = frame.Origin == CoordinateOrigin::Topocentric;
        // Must come before the first GetBodyPos of the moment, since the place changes from one
        // moment to the next and the ephemeris object is reused.
        if (topocentric) ephemeris->SetTopocentricLocation(place);

        std::string letters;
        std::string nodeLetters;
        std::vector<std::int32_t> bodies;
        std::vector<std::int32_t> nodes;
        for (const Body& body : ephemeris->Bodies().Bodies()) {
            // Tenet and the chart angles have no swetest letter, and SwetestLetter would throw for
            // them. They have tests of their own further down.
            if (body.Nbr == Ephemeris::TenetNbr || body.Nbr >= Ephemeris::AscendantNbr) continue;
            // The letter string and the number list of a group grow together, one entry each per
            // body. That keeps letter i, swetest's row i and number i on the same body.
            const bool node = body.Nbr >= 10 && body.Nbr <= 13;
            (node ? nodeLetters : letters) += SwetestLetter(body.Nbr);
            (node ? nodes : bodies).push_back(body.Nbr);
        }
        // A separate call per group is needed because one swetest run has a single set of flags.
        // An empty group returns at once, so swetest is not started without any body letters.
        auto check = [&](const std::vector<std::int32_t>& nbrs, const std::string& codes, std::int32_t flags) {
            if (nbrs.empty()) return;
            const auto rows = BodyRows(moment.JulianDayUt, codes, flags, topocentric ? &place : nullptr);
            for (std::size_t i = 0; i < rows.size() && i < nbrs.size(); ++i) {
                const BodyPosition ours = ephemeris->GetBodyPos(nbrs[i], moment.JulianDayUt, place);
                EXPECT_EQ(ours.BodyNbr, nbrs[i]);
                const std::string what = std::string(frame.Name) + " body " + std::to_string(nbrs[i]) + " at JD " +
                                         Number(moment.JulianDayUt) + " in " + moment.Where->Name;
                // A body on the solar disk is reported as a failure instead of being skipped
                // silently: otherwise a changed table of moments could quietly reduce what is
                // compared. It is not counted either.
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
    // Guards against loops that compare too little. In the heliocentric frame one of the 24
    // entries is left out, giving 24 * 23 = 552 comparisons; in the others five of 33 are left
    // out, giving 24 * 28 = 672.
    EXPECT_EQ(compared, 24 * static_cast<int>(expectedCount - (frame.Origin == CoordinateOrigin::Heliocentric ? 1 : 5)));
}

// The frame's name becomes part of the test name, so it must be unique in the table and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Frames, EphemerisSwetestTest, ::testing::ValuesIn(FrameCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Chart angles, Tenet, obliquity, ayanamsa and the sidereal right-ascension frame ----

namespace {
// swetest's house block ("house  1" ... "house 12", "Ascendant", "MC", "ARMC", "Vertex", ...) by name,
// each with its value and its speed.
struct HouseRow {
    Printed Value;
    Printed Speed;
};
// Returns the house block as a map from swetest's printed name to value and speed. "-p" without
// letters asks for no bodies, and lines that do not have exactly three fields are dropped. The
// place is passed as longitude, latitude and house letter; extra carries options such as the
// sidereal mode.
std::map<std::string, HouseRow> HouseRows(double jd, const PlaceSnapshot& place, char letter,
                                         const QStringList& extra = {}) {
    QStringList args = BaseArguments(jd);
    args << "-p" << "-fPls" << QString::fromStdString("-house" + Number(place.Longitude) + "," + Number(place.Latitude) + "," +
                                           std::string(1, letter));
    args << extra;
    std::map<std::string, HouseRow> rows;
    for (const auto& fields : SwetestRunner::Run(args)) {
        if (fields.size() == 3) rows[fields[0]] = HouseRow{ParsePrinted(fields[1]), ParsePrinted(fields[2])};
    }
    // Only the four angles are checked here, without ending the test. Reading a missing name with
    // operator[] later inserts a default entry, so callers that need a cusp test for it with
    // count() first.
    EXPECT_TRUE(rows.count("Ascendant") && rows.count("MC") && rows.count("ARMC") && rows.count("Vertex"));
    return rows;
}

// Longitude of one special "body" of swetest: 'b' the ayanamsa, 'o' the true obliquity.
double SpecialValue(double jd, char letter) {
    // The letters used here are special codes of swetest and do not come from SwetestLetter. A
    // failed run yields NAN, which makes every EXPECT_NEAR that uses it fail instead of comparing
    // against a plausible number.
    QStringList args = BaseArguments(jd);
    args << QString("-p%1").arg(letter) << "-fpl";
    const auto rows = SwetestRunner::Run(args);
    EXPECT_EQ(rows.size(), 1u);
    return rows.empty() || rows[0].size() < 2 ? NAN : std::stod(rows[0][1]);
}

// The right ascension of the ecliptic point at longitude L (latitude 0), with obliquity eps.
double RightAscensionOfEclipticPoint(double L, double eps) {
    // Solves tan(RA) = sin L * cos eps / cos L. atan2 keeps the quadrant, which a plain atan would
    // lose, but returns -180 to 180, so negative results are moved up by 360. For L = 45 and eps =
    // 23.44 the right ascension is about 42.54; for L = 270 atan2 gives -90, returned as 270.
    double ra = std::atan2(std::sin(L / Deg) * std::cos(eps / Deg), std::cos(L / Deg)) * Deg;
    return ra < 0 ? ra + 360 : ra;
}

// The sidereal anchor from swetest's ayanamsa and obliquity.
double AnchorFromSwetest(double jd) { return RightAscensionOfEclipticPoint(SpecialValue(jd, 'b'), SpecialValue(jd, 'o')); }

// Signed shortest way from one angle to another, for inputs in 0 to 360. From 359 to 1: 1 - 359 +
// 540 = 182, less 180 is 2. From 1 to 359: 898 mod 360 = 178, less 180 is -2. The 540 keeps the
// argument of fmod positive, because fmod keeps the sign of a negative one.
double Travel(double from, double to) {
    double d = std::fmod(to - from + 540.0, 360.0) - 180.0;
    return d;
}

// Some of the 24 moments, for the checks that need many swetest runs per moment.
std::vector<AgreementMoment> EveryThirdMoment() {
    std::vector<AgreementMoment> some;
    const auto all = Moments();
    // Takes indices 0, 3, 6 up to 21, eight moments. As the places repeat every six moments, these
    // fall on New York and Reykjavik in turn.
    for (std::size_t i = 0; i < all.size(); i += 3) some.push_back(all[i]);
    return some;
}

// Initialises the thread for the checks that rebuild expected values here instead of reading them
// directly from a swetest body row.
class EphemerisSecondComputationTest : public ::testing::Test {
protected:
    void SetUp() override { Ephemeris::Initialize(TestSupport::EphemeridesDir().string()); }
};

// Ascendant, Midheaven, Descendant, Imum Coeli and Vertex at jd (ecliptic longitudes), then their speeds.
std::array<double, 10> AnglesFromSwetest(double jd, const PlaceSnapshot& place, const QStringList& extra = {}) {
    // Uses the equal house system, letter 'A'. The optional extra arguments switch the same
    // request to the sidereal zodiac.
    auto rows = HouseRows(jd, place, 'A', extra);
    const double asc = rows["Ascendant"].Value.Value;
    const double mc = rows["MC"].Value.Value;
    const double ascSpeed = rows["Ascendant"].Speed.Value;
    const double mcSpeed = rows["MC"].Speed.Value;
    // Entries 0 to 4 are longitudes in the order of the body numbers from AscendantNbr upwards,
    // and entries 5 to 9 are the matching speeds, so callers pair [i] with [i + 5]. Descendant and
    // Imum Coeli lie opposite Ascendant and Midheaven, hence the added 180 and the repeated
    // speeds.
    return {asc, mc, std::fmod(asc + 180, 360), std::fmod(mc + 180, 360), rows["Vertex"].Value.Value,
            ascSpeed, mcSpeed, ascSpeed, mcSpeed, rows["Vertex"].Speed.Value};
}
} // namespace

// The ecliptic frame is compared with swetest's angles directly. For the equatorial frame the
// expected values are worked out from the same angles and the true obliquity by spherical
// trigonometry, so a mistake in our conversion cannot hide in a shared formula.
TEST_F(EphemerisSecondComputationTest, ChartAnglesAreTheLibrarysEqualHouseAnglesInBothPlanes) {
    auto ecliptic = EphemerisFactory::Build(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    auto equatorial =
        EphemerisFactory::Build(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial);
    for (const AgreementMoment& moment : EveryThirdMoment()) {
        const double jd = moment.JulianDayUt;
        const PlaceSnapshot& place = moment.Where->Snapshot;
        const auto now = AnglesFromSwetest(jd, place);
        const double eps = SpecialValue(jd, 'o');
        for (int i = 0; i < 5; ++i) {
            const std::int32_t nbr = Ephemeris::AscendantNbr + i;
            const std::string what = "angle " + std::to_string(nbr) + " at JD " + Number(jd) + " in " + moment.Where->Name;
            const BodyPosition ecl = ecliptic->GetBodyPos(nbr, jd, place);
            EXPECT_NEAR(ZodiacMath::SignedSeparation(ecl.Longitude, now[i]), 0, 1e-9) << what;
            // An angle is a direction on the ecliptic, so its latitude and distance must be
            // exactly zero, not merely small.
            EXPECT_EQ(ecl.Latitude, 0.0);
            EXPECT_EQ(ecl.Distance, 0.0);
            EXPECT_FALSE(ecl.HasMotionState);
            EXPECT_NEAR(ecl.LongitudeSpeed, now[i + 5], 1e-9) << what;

            const BodyPosition equ = equatorial->GetBodyPos(nbr, jd, place);
            const double ra = RightAscensionOfEclipticPoint(now[i], eps);
            // Declination of an ecliptic point: sin(decl) = sin L * sin eps. At L = 90 it equals
            // the obliquity, and at L = 0 or 180 it is zero.
            const double decl = std::asin(std::sin(now[i] / Deg) * std::sin(eps / Deg)) * Deg;
            EXPECT_NEAR(ZodiacMath::SignedSeparation(equ.Longitude, ra), 0, 1e-8) << what;
            EXPECT_NEAR(equ.Latitude, decl, 1e-8) << what;
            // Chain rule with the library's angle speed: d(RA)/dL and d(decl)/dL by central differences.
            constexpr double dL = 1e-6;
            // Travel, not a plain subtraction, keeps the difference right when the two sample
            // points lie on either side of 0 degrees. The obliquity is held fixed, so only the
            // motion of the angle itself enters the rate.
            const double raRate = Travel(RightAscensionOfEclipticPoint(now[i] - dL, eps),
                                         RightAscensionOfEclipticPoint(now[i] + dL, eps)) / (2 * dL) * now[i + 5];
            const double declRate = (std::asin(std::sin((now[i] + dL) / Deg) * std::sin(eps / Deg)) -
                                     std::asin(std::sin((now[i] - dL) / Deg) * std::sin(eps / Deg))) * Deg /
                                    (2 * dL) * now[i + 5];
            // The tolerance has a relative part because the angles turn about once a day: a rate
            // of 360 degrees a day allows 3.6e-5 + 1e-6 = 3.7e-5. The absolute part covers rates
            // near zero, as when the declination reaches its extreme.
            EXPECT_NEAR(equ.LongitudeSpeed, raRate, 1e-7 * std::fabs(raRate) + 1e-6) << what;
            EXPECT_NEAR(equ.LatitudeSpeed, declRate, 1e-7 * std::fabs(declRate) + 1e-6) << what;
        }
    }
}

TEST_F(EphemerisSecondComputationTest, SiderealAnglesComeFromTheLibrarysSiderealHouses) {
    auto sidereal = EphemerisFactory::Build(ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    for (const AgreementMoment& moment : EveryThirdMoment()) {
        // "-sid0" makes swetest compute the houses in the sidereal zodiac itself, so nothing is
        // subtracted from tropical angles here. Only the longitudes are compared.
        const auto expected = AnglesFromSwetest(moment.JulianDayUt, moment.Where->Snapshot, {"-sid0"});
        for (int i = 0; i < 5; ++i) {
            const BodyPosition p = sidereal->GetBodyPos(Ephemeris::AscendantNbr + i, moment.JulianDayUt,
                                                        moment.Where->Snapshot);
            EXPECT_NEAR(ZodiacMath::SignedSeparation(p.Longitude, expected[i]), 0, 1e-9)
                << "angle " << Ephemeris::AscendantNbr + i << " at JD " << Number(moment.JulianDayUt);
        }
    }
}

// Both quantities feed the expected values of other tests in this fixture, so a difference here
// helps to explain failures there. Nothing wraps in these comparisons, so plain differences are
// enough.
TEST_F(EphemerisSecondComputationTest, ObliquityAndAyanamsaAgree) {
    auto ephemeris = EphemerisFactory::Build(ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    for (const AgreementMoment& moment : Moments()) {
        EXPECT_NEAR(ephemeris->GetAyanamsa(moment.JulianDayUt), SpecialValue(moment.JulianDayUt, 'b'), 1e-10)
            << "ayanamsa at JD " << Number(moment.JulianDayUt);
        EXPECT_NEAR(ephemeris->GetTrueObliquity(moment.JulianDayUt), SpecialValue(moment.JulianDayUt, 'o'), 1e-10)
            << "obliquity at JD " << Number(moment.JulianDayUt);
    }
}

// In the sidereal equatorial frame a right ascension is the tropical one less the right ascension of
// the ecliptic point at the ayanamsa; its speed loses that point's daily motion.
TEST_F(EphemerisSecondComputationTest, SiderealRightAscensionsAreTropicalOnesLessTheAnchor) {
    auto ephemeris =
        EphemerisFactory::Build(ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial);
    // A selection rather than the full list, which the frame tests cover. The letters are built in
    // the same order, so rows[i] again belongs to bodies[i].
    const std::vector<std::int32_t> bodies{0, 1, 2, 5, 9, 11, 13, 15, 17, 40};
    std::string letters;
    for (std::int32_t nbr : bodies) letters += SwetestLetter(nbr);
    for (const AgreementMoment& moment : EveryThirdMoment()) {
        const double jd = moment.JulianDayUt;
        const double anchor = AnchorFromSwetest(jd);
        // The two anchors lie exactly one day apart, so their difference is already a daily rate
        // and needs no division.
        const double rate = Travel(AnchorFromSwetest(jd - 0.5), AnchorFromSwetest(jd + 0.5));
        EXPECT_NEAR(ephemeris->GetSiderealRightAscensionAnchor(jd), anchor, 1e-9);
        // 2306 is the tropical equatorial flag set from FrameCases. swetest returns tropical right
        // ascensions, and the anchor is taken off below, independently of our own code.
        const auto rows = BodyRows(jd, letters, 2306, nullptr);
        ASSERT_EQ(rows.size(), bodies.size());
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const BodyPosition p = ephemeris->GetBodyPos(bodies[i], jd, moment.Where->Snapshot);
            const std::string what = "body " + std::to_string(bodies[i]) + " at JD " + Number(jd);
            EXPECT_NEAR(ZodiacMath::SignedSeparation(p.Longitude, rows[i].Values[0].Value - anchor), 0, 1e-9) << what;
            // Moving the zero point of right ascension leaves the declination unchanged, so it is
            // compared with the tropical value as it stands.
            EXPECT_NEAR(p.Latitude, rows[i].Values[1].Value, 1e-10) << what;
            // Near a station the speed is the sampled rate, which differs from the library's a little.
            EXPECT_NEAR(p.LongitudeSpeed, rows[i].Values[3].Value - rate, p.HasMotionState ? 1e-6 : 1e-8) << what;
        }
        const auto angles = AnglesFromSwetest(jd, moment.Where->Snapshot);
        const double eps = SpecialValue(jd, 'o');
        const BodyPosition asc = ephemeris->GetBodyPos(Ephemeris::AscendantNbr, jd, moment.Where->Snapshot);
        // The anchor is subtracted from the right ascension of the tropical Ascendant. Converting
        // a sidereal longitude directly would give something else, because the conversion is not
        // linear in the longitude.
        EXPECT_NEAR(ZodiacMath::SignedSeparation(asc.Longitude, RightAscensionOfEclipticPoint(angles[0], eps) - anchor),
                    0, 1e-8);
    }
}

namespace {
// BaseFlags holds only the bits shared by the swetest requests of a frame; TenetFromSwetest adds
// the rest. The topocentric case therefore has the same value as the geocentric one, 2, and the
// observer is brought in as a separate vector.
struct TenetCase {
    const char* Name;
    ZodiacSystem Zodiac;
    CoordinateOrigin Origin;
    ReferencePlane Plane;
    std::int32_t BaseFlags;
};

// Tenet's longitude, latitude and distance rebuilt from swetest's barycentric vectors.
std::array<double, 3> TenetFromSwetest(const TenetCase& frame, double jd, const PlaceSnapshot& place) {
    // Adds 16384 for barycentric positions, 4096 for rectangular coordinates and 256 for speeds to
    // the bits of the frame. Rectangular vectors with one common origin can be weighted and
    // subtracted component by component, which angles cannot.
    const std::int32_t bary = frame.BaseFlags | 16384 | 4096 | 256;
    QStringList args = BaseArguments(jd);
    // Nine bodies, so rows 0 to 7 are those of the eight weights in the same order, and row 8 is
    // body 0, which has no weight. Reordering the letters means reordering the weights and the
    // centre rows below.
    args << "-p23C456780" << "-fpx" << QString("-i%1").arg(bary);
    const auto rows = SwetestRunner::Run(args);
    EXPECT_EQ(rows.size(), 9u);
    if (rows.size() != 9u) return {NAN, NAN, NAN};
    // The weights add up to 1 within rounding, so the sum below is a weighted mean position and
    // needs no division by a total.
    const double weights[8] = {0.00012372056792348357, 0.0018242524189006648, 0.0022658835928930925,
                               0.00024050393033755665, 0.7115590355541968,    0.21305640477614193,
                               0.03253949191886028,    0.0383907072407462};
    // Reads the last three fields of a row, so columns printed ahead of the vector do not matter.
    auto vector = [&](std::size_t row) {
        const auto& f = rows[row];
        const std::size_t n = f.size();
        return std::array<double, 3>{std::stod(f[n - 3]), std::stod(f[n - 2]), std::stod(f[n - 1])};
    };
    std::array<double, 3> v{};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto p = vector(i);
        for (int k = 0; k < 3; ++k) v[k] += weights[i] * p[k];
    }
    // Moves the origin from the barycentre to the centre of the frame: row 8, body 0, for the
    // heliocentric case, and row 2, letter 'C', for the others. The topocentric case starts from
    // the same centre and is shifted again below.
    const auto centre = vector(frame.Origin == CoordinateOrigin::Heliocentric ? 8 : 2);
    for (int k = 0; k < 3; ++k) v[k] -= centre[k];
    if (frame.Origin == CoordinateOrigin::Topocentric) {
        // Asks for body 0 twice with flags that differ only in the topocentric bit 32768. The
        // geocentric vector minus the topocentric one is the observer's position relative to the
        // Earth's centre. The bits 16, 1024 and 512 request true positions without aberration and
        // light deflection, which would otherwise leak into that small difference.
        const std::int32_t trueFlags = frame.BaseFlags | 4096 | 16 | 1024 | 512 | 256;
        QStringList geo = BaseArguments(jd);
        geo << "-p0" << "-fpx" << QString("-i%1").arg(trueFlags);
        QStringList topo = BaseArguments(jd);
        topo << "-p0" << "-fpx" << QString("-i%1").arg(trueFlags | 32768) << TopoArgument(place);
        const auto g = SwetestRunner::Run(geo);
        const auto t = SwetestRunner::Run(topo);
        EXPECT_TRUE(g.size() == 1 && t.size() == 1);
        if (g.size() != 1 || t.size() != 1) return {NAN, NAN, NAN};
        for (int k = 0; k < 3; ++k) {
            v[k] -= std::stod(g[0][g[0].size() - 3 + k]) - std::stod(t[0][t[0].size() - 3 + k]);
        }
    }
    // Back from a rectangular vector to longitude in 0 to 360, latitude and distance. In an
    // equatorial frame the same formulas yield right ascension and declination.
    const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    double lon = std::atan2(v[1], v[0]) * Deg;
    if (lon < 0) lon += 360;
    return {lon, std::asin(v[2] / r) * Deg, r};
}

const TenetCase TenetCases[] = {
    {"GeocentricEcliptic", ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic, 2},
    {"HeliocentricEcliptic", ZodiacSystem::Tropical, CoordinateOrigin::Heliocentric, ReferencePlane::Ecliptic, 2},
    {"GeocentricEquatorial", ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial, 2050},
    {"TopocentricEcliptic", ZodiacSystem::Tropical, CoordinateOrigin::Topocentric, ReferencePlane::Ecliptic, 2},
    {"GeocentricSiderealEcliptic", ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic, 65538},
};

class TenetSwetestTest : public ::testing::TestWithParam<TenetCase> {
protected:
    void SetUp() override { Ephemeris::Initialize(TestSupport::EphemeridesDir().string()); }
};
} // namespace

TEST_P(TenetSwetestTest, TenetIsTheMassWeightedBarycentreSeenFromTheCentre) {
    const TenetCase& frame = GetParam();
    auto ephemeris = EphemerisFactory::Build(frame.Zodiac, frame.Origin, frame.Plane);
    // Step in days, 14.4 minutes. Speeds are central differences over 2 * h, so each moment needs
    // the vectors at jd - h, jd and jd + h: three swetest runs, or nine in the topocentric frame.
    constexpr double h = 0.01;
    for (const AgreementMoment& moment : EveryThirdMoment()) {
        const double jd = moment.JulianDayUt;
        const PlaceSnapshot& place = moment.Where->Snapshot;
        if (frame.Origin == CoordinateOrigin::Topocentric) ephemeris->SetTopocentricLocation(place);
        const auto now = TenetFromSwetest(frame, jd, place);
        const auto before = TenetFromSwetest(frame, jd - h, place);
        const auto after = TenetFromSwetest(frame, jd + h, place);
        const BodyPosition p = ephemeris->GetBodyPos(Ephemeris::TenetNbr, jd, place);
        const std::string what = std::string(frame.Name) + " at JD " + Number(jd);
        // swetest prints vectors to 1e-9 AU, so the angles it allows shrink with the distance.
        const double angleTolerance = 1e-7 + 2e-7 / now[2];
        const double speedTolerance = 1e-5 + 2e-5 / now[2];
        EXPECT_NEAR(ZodiacMath::SignedSeparation(p.Longitude, now[0]), 0, angleTolerance) << what;
        EXPECT_NEAR(p.Latitude, now[1], angleTolerance) << what;
        EXPECT_NEAR(p.Distance, now[2], 1e-8) << what;
        // Near a station our longitude speed is sampled in its own way and need not match this
        // central difference, so it is left out; the latitude and distance speeds are still
        // compared.
        if (!p.HasMotionState) {
            EXPECT_NEAR(p.LongitudeSpeed, Travel(before[0], after[0]) / (2 * h), speedTolerance) << what;
        }
        EXPECT_NEAR(p.LatitudeSpeed, (after[1] - before[1]) / (2 * h), speedTolerance) << what;
        EXPECT_NEAR(p.DistanceSpeed, (after[2] - before[2]) / (2 * h), 1e-6) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, TenetSwetestTest, ::testing::ValuesIn(TenetCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- House cusps and angles ----

namespace {
// Every house system the application offers.
std::vector<HouseSystem> AllHouseSystems() {
    std::vector<HouseSystem> systems;
    // Reads the enum's own member table, so a new house system is tested without touching this
    // file, apart from the count in TheTableHoldsTwelveSystems.
    for (const auto& member : LumoEnumMembers(HouseSystem{})) systems.push_back(member.Value);
    return systems;
}

std::string HouseSystemName(HouseSystem system) {
    for (const auto& member : LumoEnumMembers(HouseSystem{})) {
        if (member.Value == system) return std::string(member.Name);
    }
    return "Unknown";
}

class HousesSwetestTest : public ::testing::TestWithParam<HouseSystem> {
protected:
    void SetUp() override { Ephemeris::Initialize(TestSupport::EphemeridesDir().string()); }
};
} // namespace

// Tests one house system for each zodiac, moment and latitude. The place keeps its longitude but
// not its latitude, so the equator, a middle latitude and one near the polar circle are covered at
// all the selected moments.
TEST_P(HousesSwetestTest, CuspsAndAnglesAgreeAtLatitudesZeroFiftyAndSixtySix) {
    const HouseSystem system = GetParam();
    // The enumerator's value is the letter that swetest expects for the same system, so the
    // conversion needs no table. Changing a value in the enum changes what is asked for here.
    const char letter = static_cast<char>(system);
    struct FrameRow {
        ZodiacSystem Zodiac;
        QStringList Extra;
    };
    const FrameRow frames[] = {{ZodiacSystem::Tropical, {}}, {ZodiacSystem::Sidereal, {"-sid0"}}};
    for (const FrameRow& frame : frames) {
        auto ephemeris = EphemerisFactory::Build(frame.Zodiac, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
        for (const AgreementMoment& moment : EveryThirdMoment()) {
            for (double latitude : {0.0, 50.0, 66.0}) {
                // A copy, since the original belongs to the shared place table and must keep its
                // latitude for the other tests.
                PlaceSnapshot place = moment.Where->Snapshot;
                place.Latitude = latitude;
                auto rows = HouseRows(moment.JulianDayUt, place, letter, frame.Extra);
                // Starts as true, so the check below also fails if GetHouses does not write it. At
                // 66 degrees, just short of the polar circle, no system may fall back.
                bool fallback = true;
                const HousePositions houses =
                    ephemeris->GetHouses(moment.JulianDayUt, place, system, fallback, false);
                EXPECT_FALSE(fallback);
                const std::string what = HouseSystemName(system) + " at latitude " + Number(latitude) + ", JD " +
                                         Number(moment.JulianDayUt) + (frame.Extra.isEmpty() ? "" : " sidereal");
                for (int i = 0; i < 12; ++i) {
                    char name[16];
                    // The width of 2 reproduces swetest's padding: "house  1" has two spaces and
                    // "house 12" one. Without it the first nine cusps would not be found in the
                    // map.
                    std::snprintf(name, sizeof name, "house %2d", i + 1);
                    ASSERT_TRUE(rows.count(name)) << what;
                    EXPECT_NEAR(ZodiacMath::SignedSeparation(houses.Cusps()[static_cast<std::size_t>(i)],
                                                             rows[name].Value.Value),
                                0, PrintedTolerance(rows[name].Value, 1e-10))
                        << what << " cusp " << i + 1;
                }
                const double asc = rows["Ascendant"].Value.Value;
                double mc = rows["MC"].Value.Value;
                // Our Midheaven is expected on the side where the Ascendant follows it by less
                // than 180 degrees, so swetest's value is turned round when it is not. With asc =
                // 100 and mc = 200 the distance is 260, and mc becomes 20; with asc = 120 and mc =
                // 10 it is 110, and mc stays.
                if (ZodiacMath::Norm360(asc - mc) >= 180) mc = ZodiacMath::Norm360(mc + 180);
                EXPECT_NEAR(ZodiacMath::SignedSeparation(houses.Ascendant(), asc), 0, 1e-10) << what;
                EXPECT_NEAR(ZodiacMath::SignedSeparation(houses.Midheaven(), mc), 0, 1e-10) << what;
                EXPECT_NEAR(ZodiacMath::SignedSeparation(houses.ImumCoeli(), mc + 180), 0, 1e-10) << what;
                EXPECT_NEAR(ZodiacMath::SignedSeparation(houses.Armc(), rows["ARMC"].Value.Value), 0, 1e-10) << what;
                EXPECT_NEAR(ZodiacMath::SignedSeparation(houses.Vertex(), rows["Vertex"].Value.Value), 0, 1e-10)
                    << what;
                EXPECT_NEAR(houses.AscendantSpeed(), rows["Ascendant"].Speed.Value, 1e-9) << what;
            }
        }
    }
}

// The parameter list comes from the enum table, so a system lost there would merely run fewer
// tests. This count makes the loss visible.
TEST(HouseSystemCoverageTest, TheTableHoldsTwelveSystems) { EXPECT_EQ(AllHouseSystems().size(), 12u); }

INSTANTIATE_TEST_SUITE_P(Systems, HousesSwetestTest, ::testing::ValuesIn(AllHouseSystems()),
                         [](const auto& info) { return HouseSystemName(info.param); });

// Regression: only the core data files were linked beside the executables, so the library fell
// back to its built-in orbital elements for the Uranian points and Kronos differed from swetest by
// up to 0.01 degree. swetest runs here on the data folder of the Debian packages it ships with (no
// -edir), so it uses the maintained elements whatever the build linked.
TEST(EphemerisSwetestUranianTest, KronosAgreesWithSwetestOnTheMaintainedElements) {
    ASSERT_TRUE(EphemerisDataCheck::Of(TestSupport::EphemeridesDir().string()).IsComplete());
    Ephemeris::Initialize(TestSupport::EphemeridesDir().string());
    auto ephemeris =
        EphemerisFactory::Build(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    const PlaceSnapshot& place = Places()[0].Snapshot;
    constexpr std::int32_t Kronos = 43;
    constexpr double First = 2396758.5; // 1850-01-01 0h UT
    constexpr double Last = 2506331.5;  // 2150-01-01 0h UT
    for (int i = 0; i < 10; ++i) {
        // Ten moments including both ends, about 12175 days or 33 years apart. The added 0.25
        // moves each a quarter of a day on, so the last lies slightly past Last.
        const double jd = First + (Last - First) * i / 9.0 + 0.25;
        // Written out instead of using BaseArguments, which would add -edir. "M" is the letter
        // that SwetestLetter gives for body 43, and "-fl" prints the longitude alone, hence the
        // single field expected below.
        QStringList args{QString::fromStdString("-bj" + Number(jd)), "-ut", "-head", "-g,", "-ep", "-pM", "-fl",
                         "-i258"};
        const auto rows = SwetestRunner::Run(args);
        ASSERT_EQ(rows.size(), 1u) << "JD " << Number(jd);
        ASSERT_EQ(rows[0].size(), 1u) << "JD " << Number(jd);
        const Printed theirs = ParsePrinted(rows[0][0]);
        const BodyPosition ours = ephemeris->GetBodyPos(Kronos, jd, place);
        // The tolerance of 1e-7 degree is far below the 0.01 degree that the built-in elements can
        // be off, so a fallback to them shows clearly.
        EXPECT_NEAR(ZodiacMath::SignedSeparation(ours.Longitude, theirs.Value), 0.0, 1e-7)
            << "Kronos at JD " << Number(jd) << ": ours " << Number(ours.Longitude) << ", swetest " << rows[0][0];
    }
}
