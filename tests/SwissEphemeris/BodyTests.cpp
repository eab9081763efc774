// Body values, body types, the classification of body numbers and per-plane values.
#include "SharedTestValues.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/BodyPlaneValues.h"
#include "SwissEphemeris/BodyType.h"
#include "SwissEphemeris/BodyTypeResolver.h"
#include "SwissEphemeris/GeoEphemerisBodies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <limits>
#include <set>
#include <unordered_set>

namespace {

using namespace Lumo::SwissEphemeris;

// ---- Body ---------------------------------------------------------------------------------------

TEST(BodyTest, BodiesWithTheSameNumberAreEqualWhateverTheirOtherMembers) {
    // The two bodies share the number 2 and differ in each of the other four members, so equality
    // here can rest on nothing but the number.
    const Body a{2, "Mercury", "Mer", BodyType::Planet, true};
    const Body b{2, "Quicksilver", "Q", BodyType::Undefined, false};
    EXPECT_EQ(a, b);
    // Equal keys must have equal hashes, or an unordered container may search the wrong bucket. A
    // hash that mixed in the name would break this.
    EXPECT_EQ(std::hash<Body>{}(a), std::hash<Body>{}(b));

    // The set holds a and is asked for b, which needs the hash and the equality to agree on the
    // number.
    std::unordered_set<Body> set{a};
    EXPECT_TRUE(set.contains(b)) << "a body found by number must be found under any name";
}

// The reverse case: the names, type and flag are all the same, and the number alone makes the
// bodies differ.
TEST(BodyTest, BodiesWithDifferentNumbersDiffer) {
    const Body mercury{2, "Mercury", "Mer", BodyType::Planet, true};
    const Body sameNamesOtherNumber{3, "Mercury", "Mer", BodyType::Planet, true};
    EXPECT_NE(mercury, sameNamesOtherNumber);
}

// A body is only ever compared with a body: no number or other record converts into one.
static_assert(!std::equality_comparable_with<Body, int>);
// Checked at compile time, so a comparison operator or conversion that made the two records
// comparable would stop the build rather than fail a test run.
static_assert(!std::equality_comparable_with<Body, BodyPlaneValues>);
// An implicit conversion from int would let a body be compared with a bare number by building a
// temporary body, so the conversion is ruled out separately.
static_assert(!std::is_convertible_v<int, Body>);

TEST(BodyTest, UnknownBodyHasTheAgreedEmptyValue) {
    const Body unknown = Body::Unknown();
    // The resolver cases below include -999 as a number that keeps the caller's fallback, so this
    // number does not pick up a type by itself.
    EXPECT_EQ(unknown.Nbr, -999);
    EXPECT_EQ(unknown.Name, "");
    EXPECT_EQ(unknown.ShortName, "");
    EXPECT_EQ(unknown.BodyType, BodyType::Undefined);
    EXPECT_FALSE(unknown.GoesRetrograde);
}

TEST(BodyTest, TextFormListsTheMembersInOrder) {
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    EXPECT_EQ((Body{2, "Mercury", "Mer", BodyType::Planet, true}).ToString(),
              "Body { Nbr = 2, Name = Mercury, ShortName = Mer, BodyType = Planet, GoesRetrograde = True }");
    EXPECT_EQ((Body{1001, "Medium Coeli", "MC", BodyType::DiurnalAngle, false}).ToString(),
              "Body { Nbr = 1001, Name = Medium Coeli, ShortName = MC, BodyType = DiurnalAngle, "
              "GoesRetrograde = False }");
}

// ---- BodyType -----------------------------------------------------------------------------------

struct BodyTypeCase {
    BodyType Type;
    // Written out by hand instead of derived from the enumerator, so that inserting or reordering
    // enumerators shows up as a failure.
    int Value; // as stored in files
    const char* Name;
};

class BodyTypeValueTest : public ::testing::TestWithParam<BodyTypeCase> {};

// A changed number would give existing files another meaning, and a changed name would alter the
// text form of bodies and statistics rows, which print the type by name.
TEST_P(BodyTypeValueTest, StoredValueAndNameAreFixed) {
    EXPECT_EQ(static_cast<int>(GetParam().Type), GetParam().Value);
    EXPECT_EQ(ToString(GetParam().Type), GetParam().Name);
}

// The numbering is not continuous: it goes from 1 for Planet to 3 for LunarAxis, and Undefined
// lies below zero at -1.
INSTANTIATE_TEST_SUITE_P(AllMembers, BodyTypeValueTest,
                         ::testing::Values(BodyTypeCase{BodyType::Undefined, -1, "Undefined"},
                                           BodyTypeCase{BodyType::DiurnalAngle, 0, "DiurnalAngle"},
                                           BodyTypeCase{BodyType::Planet, 1, "Planet"},
                                           BodyTypeCase{BodyType::LunarAxis, 3, "LunarAxis"},
                                           BodyTypeCase{BodyType::Barycenter, 4, "Barycenter"},
                                           BodyTypeCase{BodyType::Asteroid, 5, "Asteroid"},
                                           BodyTypeCase{BodyType::Centaur, 6, "Centaur"},
                                           BodyTypeCase{BodyType::Uranian, 7, "Uranian"},
                                           BodyTypeCase{BodyType::MeanLunarAxis, 8, "MeanLunarAxis"}));

// A number read from a file can fall into the gap in the numbering. The text form then gives the
// digits, so the value stays visible in messages.
TEST(BodyTypeTest, ValueTwoIsNoMemberAndPrintsAsItsNumber) {
    EXPECT_EQ(ToString(static_cast<BodyType>(2)), "2");
}

// ---- BodyTypeResolver ---------------------------------------------------------------------------

struct ResolveCase {
    int Nbr;
    BodyType Expected; // Undefined here means: the fallback comes back unchanged
};

class BodyTypeResolverResolveTest : public ::testing::TestWithParam<ResolveCase> {};

// Several fallbacks are tried because one could equal the expected type by chance. Number 1000
// with the fallback DiurnalAngle proves little, but with Uranian it must still give DiurnalAngle.
// Number 48 must give back each fallback in turn.
TEST_P(BodyTypeResolverResolveTest, KnownNumbersGetTheirTypeOthersKeepTheFallback) {
    const auto [nbr, expected] = GetParam();
    for (BodyType fallback : {BodyType::DiurnalAngle, BodyType::Uranian, BodyType::Undefined}) {
        const BodyType want = expected == BodyType::Undefined ? fallback : expected;
        EXPECT_EQ(BodyTypeResolver::Resolve(nbr, fallback), want)
            << "nbr " << nbr << ", fallback " << ToString(fallback);
    }
}

// The rows sit on the edges of the ranges: 17 and 20 are asteroids while 21 is unknown, 40 and 47
// are Uranian while 39 and 48 are unknown, and 55 stands alone between 54 and 56.
INSTANTIATE_TEST_SUITE_P(
    NumberingTable, BodyTypeResolverResolveTest,
    ::testing::Values(ResolveCase{0, BodyType::Planet}, ResolveCase{1, BodyType::Planet},
                      ResolveCase{2, BodyType::Planet}, ResolveCase{9, BodyType::Planet},
                      ResolveCase{10, BodyType::MeanLunarAxis}, ResolveCase{11, BodyType::LunarAxis},
                      ResolveCase{12, BodyType::MeanLunarAxis}, ResolveCase{13, BodyType::LunarAxis},
                      ResolveCase{14, BodyType::Planet}, ResolveCase{15, BodyType::Centaur},
                      ResolveCase{16, BodyType::Centaur}, ResolveCase{17, BodyType::Asteroid},
                      ResolveCase{20, BodyType::Asteroid}, ResolveCase{40, BodyType::Uranian},
                      ResolveCase{47, BodyType::Uranian}, ResolveCase{55, BodyType::Barycenter},
                      ResolveCase{1000, BodyType::DiurnalAngle}, ResolveCase{1003, BodyType::DiurnalAngle},
                      // The Vertex and every number outside the table keep what the caller had.
                      ResolveCase{1004, BodyType::Undefined}, ResolveCase{48, BodyType::Undefined},
                      ResolveCase{21, BodyType::Undefined}, ResolveCase{39, BodyType::Undefined},
                      ResolveCase{54, BodyType::Undefined}, ResolveCase{56, BodyType::Undefined},
                      ResolveCase{999, BodyType::Undefined}, ResolveCase{-1, BodyType::Undefined},
                      ResolveCase{-999, BodyType::Undefined}));

// The sweep covers each number from -1000 to 1100, so numbers missing from the set must answer
// false. The type alone does not decide: 0, 1 and 14 resolve to Planet as 2 does, yet they are not
// in the set.
TEST(BodyTypeResolverTest, GoesRetrogradeOnlyForThePlanetsMercuryToPlutoCentaursAsteroidsUraniansAndTenet) {
    const std::set<int> retrograde{2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 19, 20, 40, 41, 42, 43, 44, 45, 46, 47, 55};
    for (int nbr = -1000; nbr <= 1100; ++nbr) {
        EXPECT_EQ(BodyTypeResolver::GoesRetrograde(nbr), retrograde.contains(nbr)) << "nbr " << nbr;
    }
}

TEST(BodyTypeResolverTest, AgreesWithTheGeocentricCatalogue) {
    // Two sources of the same facts: the number rules and the catalogue rows.
    for (const BodyStatistics& row : GeoEphemerisBodies::Table().Rows()) {
        EXPECT_EQ(BodyTypeResolver::GoesRetrograde(row.Nbr), row.GoesRetrograde) << row.Name;
        // With Undefined as the fallback, a number the resolver does not know comes back as
        // Undefined and so differs from a row that states a real type.
        EXPECT_EQ(BodyTypeResolver::Resolve(row.Nbr, BodyType::Undefined), row.Type) << row.Name;
    }
}

// ---- BodyPlaneValues ----------------------------------------------------------------------------

TEST(BodyPlaneValuesTest, EquatorialPlaneReadsEquatorialEveryOtherPlaneReadsEcliptic) {
    // The two values differ, so each check below shows which member was read.
    const BodyPlaneValues values{-1.49315, -1.38697};
    EXPECT_EQ(values.For(ReferencePlane::Equatorial), -1.49315);
    EXPECT_EQ(values.For(ReferencePlane::Ecliptic), -1.38697);
    // Casts to 7 and -1 show that the ecliptic value is the default for other plane numbers, above
    // and below, and that such a number raises no error.
    EXPECT_EQ(values.For(static_cast<ReferencePlane>(7)), -1.38697);
    EXPECT_EQ(values.For(static_cast<ReferencePlane>(-1)), -1.38697);
}

// NaN is tried in each position. It matches only a NaN in the same member, so {NaN, 1} and {1,
// NaN} stay different.
TEST(BodyPlaneValuesTest, EqualityIsMemberByMemberWithNaNEqualToNaN) {
    EXPECT_EQ((BodyPlaneValues{NaN, 1.0}), (BodyPlaneValues{NaN, 1.0}));
    EXPECT_EQ((BodyPlaneValues{2.0, NaN}), (BodyPlaneValues{2.0, NaN}));
    EXPECT_NE((BodyPlaneValues{NaN, 1.0}), (BodyPlaneValues{1.0, NaN}));
    EXPECT_NE((BodyPlaneValues{1.0, 2.0}), (BodyPlaneValues{1.0, 2.5}));
    EXPECT_NE((BodyPlaneValues{1.0, 2.0}), (BodyPlaneValues{1.5, 2.0}));
    // Zero and negative zero have different bits but equal values, so treating NaN as equal must
    // not be done by comparing bits.
    EXPECT_EQ((BodyPlaneValues{0.0, 2.0}), (BodyPlaneValues{-0.0, 2.0}));
}

// Shortest means the fewest digits that still identify the double: 47.4 prints as "47.4" and 0 as
// "0". NaN and infinity are written as words.
TEST(BodyPlaneValuesTest, TextFormUsesShortestNumbersWithADecimalPoint) {
    EXPECT_EQ((BodyPlaneValues{47.4, 0}).ToString(), "BodyPlaneValues { Equatorial = 47.4, Ecliptic = 0 }");
    EXPECT_EQ((BodyPlaneValues{-0.01134, 0.0014}).ToString(),
              "BodyPlaneValues { Equatorial = -0.01134, Ecliptic = 0.0014 }");
    EXPECT_EQ((BodyPlaneValues{NaN, std::numeric_limits<double>::infinity()}).ToString(),
              "BodyPlaneValues { Equatorial = NaN, Ecliptic = Infinity }");
}

} // namespace
