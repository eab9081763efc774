// Catalogue operations common to both body catalogues, the factory that picks one per origin, and
// the refusal of a table that lists a body twice.
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"
#include "SwissEphemeris/GeoEphemerisBodies.h"
#include "SwissEphemeris/HelioEphemerisBodies.h"

#include "Common/Exceptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Lumo::SwissEphemeris;

// The order of the bodies is kept, so comparing the result with a list of numbers checks the
// selection and its order in one step.
std::vector<int> BodyNumbers(const std::vector<Body>& bodies) {
    std::vector<int> numbers;
    for (const Body& body : bodies)
        numbers.push_back(body.Nbr);
    return numbers;
}

// ---- factory -------------------------------------------------------------------------------------

TEST(EphemerisBodiesFactoryTest, HeliocentricOriginGetsTheHeliocentricCatalogue) {
    const auto catalogue = EphemerisBodiesFactory::Build(CoordinateOrigin::Heliocentric);
    // The factory returns a pointer to the base class, so only the dynamic cast reveals which
    // catalogue was built. It gives null for the other one.
    EXPECT_NE(dynamic_cast<const HelioEphemerisBodies*>(catalogue.get()), nullptr);
}

TEST(EphemerisBodiesFactoryTest, EveryOtherOriginGetsTheGeocentricCatalogue) {
    // The values 7 and -1 have no named origin in this test. They show that the geocentric
    // catalogue is the default, and that an odd value causes neither an exception nor a null
    // result.
    for (CoordinateOrigin origin : {CoordinateOrigin::Geocentric, CoordinateOrigin::Topocentric,
                                    static_cast<CoordinateOrigin>(7), static_cast<CoordinateOrigin>(-1)}) {
        const auto catalogue = EphemerisBodiesFactory::Build(origin);
        EXPECT_NE(dynamic_cast<const GeoEphemerisBodies*>(catalogue.get()), nullptr) << static_cast<int>(origin);
    }
}

TEST(EphemerisBodiesFactoryTest, EachCallBuildsANewCatalogueOverTheSharedTable) {
    const auto first = EphemerisBodiesFactory::Build(CoordinateOrigin::Geocentric);
    const auto second = EphemerisBodiesFactory::Build(CoordinateOrigin::Geocentric);
    EXPECT_NE(first.get(), second.get());
    // Bodies returns a reference to a list held by the catalogue, so different addresses mean that
    // each catalogue has its own list, even though the contents compare equal below.
    EXPECT_NE(&first->Bodies(), &second->Bodies());
    // Equal data pointers mean that both catalogues look at the same rows in memory. A change to
    // those rows would show through both.
    EXPECT_EQ(first->Statistics().data(), second->Statistics().data());
    EXPECT_EQ(first->Bodies(), second->Bodies());
}

// ---- body lookup ---------------------------------------------------------------------------------

class EphemerisBodiesOriginTest : public ::testing::TestWithParam<CoordinateOrigin> {
protected:
    // The initializer runs when the fixture is constructed, and the framework constructs a new
    // fixture for each test, so no catalogue is carried over from one test to the next.
    std::unique_ptr<EphemerisBodies> m_catalogue = EphemerisBodiesFactory::Build(GetParam());
};

INSTANTIATE_TEST_SUITE_P(BothCatalogues, EphemerisBodiesOriginTest,
                         ::testing::Values(CoordinateOrigin::Geocentric, CoordinateOrigin::Heliocentric),
                         [](const auto& info) {
                             return info.param == CoordinateOrigin::Heliocentric ? "Heliocentric" : "Geocentric";
                         });

TEST_P(EphemerisBodiesOriginTest, VertexAndOtherUnknownNumbersGiveTheUnknownBody) {
    // Besides the Vertex and -999 itself, the list holds numbers just past known ones: 21 follows
    // 20, 48 follows 47 and 56 follows 55. An off-by-one in a range check would show here.
    for (int nbr : {1004, -999, -1, 21, 48, 56, 100000}) {
        const Body body = m_catalogue->GetBody(nbr);
        // A failed lookup yields an ordinary Body and does not throw, so callers have to recognise
        // it by the number -999.
        EXPECT_EQ(body.Nbr, -999) << nbr;
        EXPECT_EQ(body.Name, "") << nbr;
        EXPECT_EQ(body.ShortName, "") << nbr;
        EXPECT_EQ(body.BodyType, BodyType::Undefined) << nbr;
        EXPECT_FALSE(body.GoesRetrograde) << nbr;
    }
}

TEST_P(EphemerisBodiesOriginTest, UnknownNumbersGetNeutralStatistics) {
    for (int nbr : {1004, -999, 48}) {
        EXPECT_EQ(m_catalogue->ZodiacCyclePeriod(nbr), 365.256) << nbr;
        // The expected value combines one turn of 0.9972695663 days with the neutral yearly cycle
        // of 365.256 days. The quotient is about 0.00273, so the result is 0.99727 / 0.99727, or
        // about one day.
        EXPECT_DOUBLE_EQ(m_catalogue->DiurnalSynodicPeriod(nbr), 0.9972695663 / (1 - 0.9972695663 / 365.256)) << nbr;
        EXPECT_EQ(m_catalogue->AzimuthalRateBound(nbr, ReferencePlane::Ecliptic), 0.0) << nbr;
        EXPECT_EQ(m_catalogue->AzimuthalRateBound(nbr, ReferencePlane::Equatorial), 0.0) << nbr;
        // A rate bound of zero must not be read as proof of a constant direction: an unknown body
        // has the bound 0 and still does not count as one that never turns.
        EXPECT_FALSE(m_catalogue->NeverTurns(nbr, ReferencePlane::Ecliptic)) << nbr;
        EXPECT_FALSE(m_catalogue->NeverTurns(nbr, ReferencePlane::Equatorial)) << nbr;
        EXPECT_EQ(m_catalogue->AspectRank(nbr), 0) << nbr;
    }
}

TEST_P(EphemerisBodiesOriginTest, EveryBodyComesFromItsRow) {
    const auto rows = m_catalogue->Statistics();
    // The loop reads both lists with one index, so their sizes have to agree before it starts.
    ASSERT_EQ(rows.size(), m_catalogue->Bodies().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Body& body = m_catalogue->Bodies()[i];
        EXPECT_EQ(body.Nbr, rows[i].Nbr);
        EXPECT_EQ(body.Name, rows[i].Name);
        EXPECT_EQ(body.ShortName, rows[i].ShortName);
        EXPECT_EQ(body.BodyType, rows[i].Type);
        EXPECT_EQ(body.GoesRetrograde, rows[i].GoesRetrograde);
        const Body found = m_catalogue->GetBody(rows[i].Nbr);
        // The printed forms are compared because equality of bodies ignores the retrograde flag,
        // as the Mars check further down shows, while ToString includes it.
        EXPECT_EQ(found.ToString(), body.ToString());
        EXPECT_EQ(m_catalogue->AspectRank(rows[i].Nbr), rows[i].AspectRank);
        EXPECT_EQ(m_catalogue->ZodiacCyclePeriod(rows[i].Nbr), rows[i].ZodiacCyclePeriod);
    }
}

TEST(EphemerisBodiesTest, EarthExistsOnlyInTheHeliocentricCatalogue) {
    const GeoEphemerisBodies geo;
    const HelioEphemerisBodies helio;
    // The geocentric catalogue treats the Earth like any unlisted number and answers with the
    // unknown body.
    EXPECT_EQ(geo.GetBody(14).Nbr, -999);
    EXPECT_EQ(helio.GetBody(14).ToString(),
              "Body { Nbr = 14, Name = Earth, ShortName = Ear, BodyType = Planet, GoesRetrograde = False }");
}

TEST(EphemerisBodiesTest, TheSameBodyCarriesTheFlagOfItsCatalogue) {
    const GeoEphemerisBodies geo;
    const HelioEphemerisBodies helio;
    // Mars appears to run backward at times when seen from the Earth, but not when seen from the
    // Sun, so the flag belongs to the catalogue and not to the body alone.
    EXPECT_TRUE(geo.GetBody(4).GoesRetrograde);
    EXPECT_FALSE(helio.GetBody(4).GoesRetrograde);
    EXPECT_EQ(geo.GetBody(4), helio.GetBody(4)); // still the same body
    EXPECT_EQ(geo.AspectRank(4), 9);
    EXPECT_EQ(helio.AspectRank(4), 4);
    // Seen from the Earth, Mercury stays near the Sun and so goes round the zodiac in a year on
    // average. Seen from the Sun, it needs just its own orbital period.
    EXPECT_EQ(geo.ZodiacCyclePeriod(2), 365.256);
    EXPECT_EQ(helio.ZodiacCyclePeriod(2), 87.969);
}

// ---- FilterBodies --------------------------------------------------------------------------------

struct FilterCase {
    const char* Label;
    CoordinateOrigin Origin;
    bool Planets, OtherBodies, DiurnalAngles, LunarAxes, RetrogradeOnly, UranianPoints;
    std::vector<int> Expected; // catalogue order
};

class EphemerisBodiesFilterTest : public ::testing::TestWithParam<FilterCase> {};

// RetrogradeOnly narrows what the other flags select and selects nothing itself, which is why it
// gives an empty list alone. With everything on, it cuts 33 geocentric bodies to 23 by dropping
// the four angles, the Sun, the Moon and the four lunar points 10 to 13.
TEST_P(EphemerisBodiesFilterTest, SelectsByTypeInCatalogueOrder) {
    const FilterCase& c = GetParam();
    const auto catalogue = EphemerisBodiesFactory::Build(c.Origin);
    EXPECT_EQ(BodyNumbers(catalogue->FilterBodies(c.Planets, c.OtherBodies, c.DiurnalAngles, c.LunarAxes,
                                                  c.RetrogradeOnly, c.UranianPoints)),
              c.Expected);
}

constexpr auto Geo = CoordinateOrigin::Geocentric;
constexpr auto Helio = CoordinateOrigin::Heliocentric;

INSTANTIATE_TEST_SUITE_P(
    Flags, EphemerisBodiesFilterTest,
    ::testing::Values(
        FilterCase{"GeoNothing", Geo, false, false, false, false, false, false, {}},
        FilterCase{"GeoRetrogradeOnlyAlone", Geo, false, false, false, false, true, false, {}},
        FilterCase{"GeoPlanets", Geo, true, false, false, false, false, false, {1, 2, 3, 0, 4, 5, 6, 7, 8, 9}},
        FilterCase{"GeoRetrogradePlanets", Geo, true, false, false, false, true, false, {2, 3, 4, 5, 6, 7, 8, 9}},
        FilterCase{"GeoOtherBodies", Geo, false, true, false, false, false, false, {55, 20, 19, 17, 18, 15, 16}},
        FilterCase{"GeoAngles", Geo, false, false, true, false, false, false, {1000, 1001, 1002, 1003}},
        FilterCase{"GeoRetrogradeAngles", Geo, false, false, true, false, true, false, {}},
        FilterCase{"GeoLunarAxes", Geo, false, false, false, true, false, false, {13, 12, 11, 10}},
        FilterCase{"GeoUranians", Geo, false, false, false, false, false, true, {40, 41, 42, 43, 44, 45, 46, 47}},
        FilterCase{"GeoAnglesAndUranians",
                   Geo,
                   false,
                   false,
                   true,
                   false,
                   false,
                   true,
                   {1000, 1001, 1002, 1003, 40, 41, 42, 43, 44, 45, 46, 47}},
        FilterCase{"GeoEverything", Geo, true, true, true, true, false, true, {1000, 1001, 1002, 1003, 1,  2,  3,
                                                                               0,    4,    5,    6,    7,  8,  9,
                                                                               55,   13,   12,   11,   10, 20, 19,
                                                                               17,   18,   15,   16,   40, 41, 42,
                                                                               43,   44,   45,   46,   47}},
        FilterCase{"GeoEverythingRetrograde", Geo, true, true, true, true, true, true, {2,  3,  4,  5,  6,  7,  8,  9,
                                                                                        55, 20, 19, 17, 18, 15, 16, 40,
                                                                                        41, 42, 43, 44, 45, 46, 47}},
        FilterCase{"HelioPlanets", Helio, true, false, false, false, false, false, {2, 3, 14, 4, 5, 6, 7, 8, 9}},
        FilterCase{"HelioRetrogradePlanets", Helio, true, false, false, false, true, false, {}},
        FilterCase{"HelioAnglesAndAxes", Helio, false, false, true, true, false, false, {}},
        FilterCase{"HelioOtherBodies", Helio, false, true, false, false, false, false, {55, 20, 19, 17, 18, 15, 16}},
        FilterCase{"HelioUranians", Helio, false, false, false, false, false, true, {40, 41, 42, 43, 44, 45, 46, 47}}),
    [](const auto& info) { return std::string(info.param.Label); });

// ---- GetStationingBodies -------------------------------------------------------------------------

TEST(EphemerisBodiesTest, GeocentricStationingBodiesAreTheRetrogradeOnesAndTheLunarApogee) {
    const GeoEphemerisBodies catalogue;
    EXPECT_EQ(
        BodyNumbers(catalogue.GetStationingBodies()),
        (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 55, 13, 20, 19, 17, 18, 15, 16, 40, 41, 42, 43, 44, 45, 46, 47}));
}

TEST(EphemerisBodiesTest, NothingStationsSeenFromTheSun) {
    const HelioEphemerisBodies catalogue;
    EXPECT_TRUE(catalogue.GetStationingBodies().empty());
}

// ---- NeverTurns and the plane choice -------------------------------------------------------------

TEST(EphemerisBodiesTest, PlanesOutsideTheEnumerationReadTheEclipticBounds) {
    const GeoEphemerisBodies catalogue;
    // The value 5 lies outside the named planes. Going through every body makes sure that neither
    // method treats it as equatorial for some of them.
    const auto odd = static_cast<ReferencePlane>(5);
    for (const Body& body : catalogue.Bodies()) {
        EXPECT_EQ(catalogue.AzimuthalRateBound(body.Nbr, odd),
                  catalogue.AzimuthalRateBound(body.Nbr, ReferencePlane::Ecliptic))
            << body.Name;
        EXPECT_EQ(catalogue.NeverTurns(body.Nbr, odd), catalogue.NeverTurns(body.Nbr, ReferencePlane::Ecliptic))
            << body.Name;
    }
}

// ---- the statistics table ------------------------------------------------------------------------

BodyStatistics StatisticsRow(int nbr, const char* name) {
    return BodyStatistics{nbr, name, "X", BodyType::Planet, false, 1, 1, 1, {}, {}, {}, {1, 1}, {2, 2}, 1, 1, 1, 1};
}

TEST(EphemerisBodiesTableTest, ARepeatedBodyNumberIsRefused) {
    try {
        // The two rows for body 2 are not neighbours and have different names, so the check must
        // compare numbers across the whole table.
        EphemerisBodies::StatisticsTable table(
            {StatisticsRow(2, "Mercury"), StatisticsRow(3, "Venus"), StatisticsRow(2, "Mercury again")});
        FAIL() << "a table listing body 2 twice was accepted";
    } catch (const Lumo::ArgumentException& e) {
        // The message has to name the repeated number, so that a maintainer can find the row. An
        // exception of another type is not caught here and fails the test.
        EXPECT_THAT(e.Message(), ::testing::HasSubstr("body number 2 more than once"));
    }
}

TEST(EphemerisBodiesTableTest, FindsRowsByNumberAndNothingElse) {
    const EphemerisBodies::StatisticsTable table({StatisticsRow(7, "Uranus"), StatisticsRow(1000, "Ascendant")});
    ASSERT_NE(table.Find(1000), nullptr);
    EXPECT_EQ(table.Find(1000)->Name, "Ascendant");
    EXPECT_EQ(table.Find(7)->Name, "Uranus");
    // The number 8 lies between the two listed ones, so a search that settled for the nearest row
    // would fail here.
    EXPECT_EQ(table.Find(8), nullptr);
    EXPECT_EQ(table.Rows().size(), 2u);
}

// ---- concurrency ---------------------------------------------------------------------------------

TEST(EphemerisBodiesConcurrencyTest, CataloguesAreBuiltAndReadFromManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start. Each thread writes only its own
    // element and nothing reallocates, so no lock is needed.
    std::vector<int> counts(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &counts] {
            const auto catalogue = EphemerisBodiesFactory::Build(t % 2 == 0 ? CoordinateOrigin::Geocentric
                                                                            : CoordinateOrigin::Heliocentric);
            for (int i = 0; i < 200; ++i) {
                // Each pass overwrites the last, so one correct final value remains. The sum joins
                // two readings: the number of stationing bodies and the step size in thousandths.
                counts[t] = static_cast<int>(catalogue->GetStationingBodies().size()) +
                            static_cast<int>(catalogue->StepSize(catalogue->Bodies()) * 1000);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Even threads expect 24 stationing bodies and a step of 0.01, so 24 + 10 = 34. Odd threads
    // expect none and a step of 0.25, so 250. The joins above must finish before the counts are
    // read.
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(counts[t], t % 2 == 0 ? 24 + 10 : 0 + 250) << t;
}

} // namespace
