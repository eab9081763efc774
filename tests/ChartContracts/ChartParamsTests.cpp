/*
 * Checks equality, hashing and text form of the parameter records for natal, mundane, transit,
 * primary direction, solar arc and progression charts. Natal records and locations are held
 * through shared pointers and compared by identity, while times, settings and enumerations are
 * compared by value. The directed kinds embed natal parameters and can be built flat or from a
 * finished natal object, and both routes must give equal results. Helper functions build the
 * inputs, and one template runs the checks that solar arc and progressions share.
 */
#include "ChartContracts/MundaneChartParams.h"
#include "ChartContracts/NatalChartParams.h"
#include "ChartContracts/PrimaryDirectionsChartParams.h"
#include "ChartContracts/SecondaryProgressionsChartParams.h"
#include "ChartContracts/SolarArcDirectionsChartParams.h"
#include "ChartContracts/TransitChartParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

using namespace Lumo::ChartContracts;
using namespace Lumo::SwissEphemeris;

namespace {

// Two clock times that differ, so that swapping one for the other changes a single member in the
// comparisons below.
const WallClockDateTime Birth{1990, 6, 15, 14, 30};
const WallClockDateTime Later{2025, 3, 1, 9, 0};

// Each call allocates a new record. Parameters built from two calls are therefore unequal although
// the content is the same, so tests that expect equality call this once and share the pointer.
std::shared_ptr<NatalRecord> MakeRecord() {
    return std::make_shared<NatalRecord>("Ada", Birth, "Europe/London", "London", 51.5, -0.12, 30.0);
}
std::shared_ptr<Location> MakeLocation() {
    return std::make_shared<Location>("Paris", "Europe/Paris", 48.85, 2.35, 100.0);
}
// The user-defined key is chosen so that the rate takes part in the comparison: Primary(1.0) and
// Primary(2.0) must differ. The braces value-initialise the other enumerations, whose values do
// not matter here as long as they stay the same.
PrimaryDirectionSettings Primary(double userRate = 1.0) {
    return PrimaryDirectionSettings(DirectionMethod{}, DirectionFrame{}, DirectionLatitudeMode{}, ConverseDefinition{},
                                    DirectionKey::UserDefined, userRate, YearReckoning{});
}
// Also uses the user-defined rate, for the same reason. Its signature with a single double lets it
// be passed as a function pointer to CheckDirectedShape.
SolarArcDirectionSettings SolarArc(double userRate = 1.0) {
    return SolarArcDirectionSettings(SolarArcRate::UserDefined, userRate, ProgressionDayType{}, ArcMultiple{},
                                     YearReckoning{});
}
SecondaryProgressionSettings Progression(double userRate = 1.0) {
    return SecondaryProgressionSettings(SecondaryProgressionRate::UserDefined, userRate, ProgressionDayType{},
                                        ProgressedAngleMethod{}, YearReckoning{});
}

// Equal objects must have equal hashes, or hash containers would fail to find them. The reverse is
// not tested, since unequal objects may share a hash. The text of both objects is printed when
// they differ.
template <class T>
void ExpectEqualAndSameHash(const T& a, const T& b) {
    EXPECT_TRUE(a == b) << a.ToString() << "\n" << b.ToString();
    EXPECT_EQ(std::hash<T>{}(a), std::hash<T>{}(b));
}

} // namespace

TEST(NatalChartParamsTest, RecordComparedByIdentityNotContent) {
    auto record = MakeRecord();
    // The copy constructor gives a second record with the same content at another address, which
    // is enough to make the parameters unequal.
    auto twin = std::make_shared<NatalRecord>(*record);
    NatalChartParams a(record, Birth, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    NatalChartParams same(record, Birth, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    NatalChartParams other(twin, Birth, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    ExpectEqualAndSameHash(a, same);
    EXPECT_FALSE(a == other);
}

TEST(NatalChartParamsTest, OptionalUtcEqualityAndEveryMemberCounts) {
    auto record = MakeRecord();
    // The defaults describe one base case, so each call below can change a single argument. A
    // member left out of the comparison then shows up as exactly one failing line.
    auto make = [&](std::optional<DateTimeUTC> utc, ZodiacSystem z = ZodiacSystem::Tropical,
                    CoordinateOrigin o = CoordinateOrigin::Geocentric, ReferencePlane p = ReferencePlane::Ecliptic,
                    WallClockDateTime t = Birth) { return NatalChartParams(record, t, z, o, p, utc); };
    ExpectEqualAndSameHash(make(std::nullopt), make(std::nullopt));
    // An absent UTC time is a value of its own: two absent ones are equal, but an absent one never
    // equals a present one.
    EXPECT_FALSE(make(std::nullopt) == make(DateTimeUTC(2448058.0)));
    ExpectEqualAndSameHash(make(DateTimeUTC(2448058.0)), make(DateTimeUTC(2448058.0)));
    EXPECT_FALSE(make(DateTimeUTC(2448058.0)) == make(DateTimeUTC(2448058.5)));
    EXPECT_FALSE(make(std::nullopt) == make(std::nullopt, ZodiacSystem::Sidereal));
    EXPECT_FALSE(make(std::nullopt) == make(std::nullopt, ZodiacSystem::Tropical, CoordinateOrigin::Topocentric));
    EXPECT_FALSE(make(std::nullopt) ==
                 make(std::nullopt, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial));
    EXPECT_FALSE(make(std::nullopt) == make(std::nullopt, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                            ReferencePlane::Ecliptic, Later));
}

TEST(NatalChartParamsTest, TextFormListsMembersInOrder) {
    NatalChartParams params(MakeRecord(), Birth, ZodiacSystem::Sidereal, CoordinateOrigin::Topocentric,
                            ReferencePlane::Equatorial);
    // The record appears by its name alone, and an absent UTC time leaves nothing between the
    // equals sign and the comma.
    EXPECT_EQ(params.ToString(),
              "NatalChartParams { NatalRecord = Ada, NatalDateTime = 1990-06-15 14:30:00, DateTimeUtc = , "
              "ZodiacSystem = Sidereal, CoordinateOrigin = Topocentric, ReferencePlane = Equatorial }");
}

TEST(MundaneChartParamsTest, DistinctButIdenticalLocationsAreUnequal) {
    auto location = MakeLocation();
    auto twin = std::make_shared<Location>(*location);
    // The location is shared by the first two objects and copied for the third, so only the third
    // differs.
    MundaneChartParams a(Later, location, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    MundaneChartParams b(Later, location, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    MundaneChartParams c(Later, twin, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    ExpectEqualAndSameHash(a, b);
    EXPECT_FALSE(a == c);
    // Same members and same location pointer as the first object, but with a UTC time supplied,
    // which alone makes the two unequal.
    EXPECT_FALSE(a == MundaneChartParams(Later, location, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                         ReferencePlane::Ecliptic, DateTimeUTC(2460735.875)));
    EXPECT_EQ(a.ToString(), "MundaneChartParams { LocalDateTime = 2025-03-01 09:00:00, DateTimeUtc = , Location = Paris, "
                            "ZodiacSystem = Tropical, CoordinateOrigin = Geocentric, ReferencePlane = Ecliptic }");
}

TEST(TransitChartParamsTest, ComparesBothSharedObjectsByIdentityAndTheNatalClockTime) {
    auto location = MakeLocation();
    auto record = MakeRecord();
    // The pointers are taken by value and moved on, so the caller's location and record stay valid
    // for the next call.
    auto make = [&](std::shared_ptr<Location> l, std::shared_ptr<NatalRecord> r, WallClockDateTime natal) {
        return TransitChartParams(Later, std::move(l), ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                  ReferencePlane::Ecliptic, std::move(r), natal);
    };
    ExpectEqualAndSameHash(make(location, record, Birth), make(location, record, Birth));
    // Each shared object is replaced by a copy in turn while the other stays the same, which
    // proves that both pointers are compared and not just one.
    EXPECT_FALSE(make(location, record, Birth) == make(location, std::make_shared<NatalRecord>(*record), Birth));
    EXPECT_FALSE(make(location, record, Birth) == make(std::make_shared<Location>(*location), record, Birth));
    EXPECT_FALSE(make(location, record, Birth) == make(location, record, Later));
    const auto params = make(location, record, Birth);
    // Compares pointers, so the getter must return the very record that was passed in.
    EXPECT_EQ(params.NatalRecord(), record);
    EXPECT_FALSE(params.DateTimeUtc().has_value());
}

TEST(PrimaryDirectionsChartParamsTest, ComparesNatalAndSettingsAndReadsThrough) {
    auto record = MakeRecord();
    const DateTimeUTC utc(2448058.1);
    // The flat constructor takes the natal members one by one, with the UTC time after the
    // settings. The nested one takes them already packed, with the UTC time inside the natal
    // object.
    PrimaryDirectionsChartParams flat(record, Birth, ZodiacSystem::Sidereal, CoordinateOrigin::Topocentric,
                                      ReferencePlane::Ecliptic, Primary(), utc);
    PrimaryDirectionsChartParams nested(
        NatalChartParams(record, Birth, ZodiacSystem::Sidereal, CoordinateOrigin::Topocentric, ReferencePlane::Ecliptic,
                         utc),
        Primary());
    ExpectEqualAndSameHash(flat, nested);
    // These getters live on the directions object but must return the values of the natal
    // parameters inside it.
    EXPECT_EQ(flat.NatalRecord(), record);
    EXPECT_EQ(flat.NatalDateTime(), Birth);
    EXPECT_EQ(flat.DateTimeUtc(), std::optional<DateTimeUTC>(utc));
    EXPECT_EQ(flat.ZodiacSystem(), ZodiacSystem::Sidereal);
    EXPECT_EQ(flat.CoordinateOrigin(), CoordinateOrigin::Topocentric);
    EXPECT_EQ(flat.ReferencePlane(), ReferencePlane::Ecliptic);
    // Reuses the natal part of the first object, so the rate of 2.0 against 1.0 is the sole
    // difference.
    EXPECT_FALSE(flat == PrimaryDirectionsChartParams(flat.Natal(), Primary(2.0)));
    // NaN is unequal to itself under the built-in comparison, so comparing the rate with a plain
    // == would make two such objects unequal. The hash has to follow the same rule as the
    // equality.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A key other than the user-defined one keeps a NaN rate, and such settings still equal themselves.
    PrimaryDirectionSettings nanSettings(DirectionMethod{}, DirectionFrame{}, DirectionLatitudeMode{},
                                         ConverseDefinition{}, DirectionKey::Ptolemy, nan, YearReckoning{});
    ExpectEqualAndSameHash(PrimaryDirectionsChartParams(flat.Natal(), nanSettings),
                               PrimaryDirectionsChartParams(flat.Natal(), nanSettings));
}

// Shared by chart kinds whose constructors take the same arguments. P must be named by the caller
// and S is deduced from the function. A function pointer drops default arguments, so the rate is
// passed explicitly each time.
template <class P, class S>
void CheckDirectedShape(S (*settings)(double)) {
    auto record = MakeRecord();
    const DateTimeUTC target(2460735.875);
    // After the settings come the directed clock time, the natal UTC time and the directed UTC
    // time, in that order. The two UTC arguments have the same type, so swapping them would
    // compile; the comparison with the nested form catches it.
    P flat(record, Birth, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic, settings(1.0),
           Later, std::nullopt, target);
    P nested(NatalChartParams(record, Birth, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                              ReferencePlane::Ecliptic),
             settings(1.0), Later, target);
    ExpectEqualAndSameHash(flat, nested);
    // Four variations follow, each changing one part: settings, directed clock time, directed UTC
    // time, and the identity of the natal record.
    EXPECT_FALSE(flat == P(flat.Natal(), settings(2.0), Later, target));
    EXPECT_FALSE(flat == P(flat.Natal(), settings(1.0), Birth, target));
    EXPECT_FALSE(flat == P(flat.Natal(), settings(1.0), Later, std::nullopt));
    EXPECT_FALSE(flat == P(NatalChartParams(std::make_shared<NatalRecord>(*record), Birth, ZodiacSystem::Tropical,
                                            CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic),
                           settings(1.0), Later, target));
    // Two absent directed UTC times must count as equal too, with equal hashes.
    ExpectEqualAndSameHash(P(flat.Natal(), settings(1.0), Later, std::nullopt),
                           P(flat.Natal(), settings(1.0), Later, std::nullopt));
}

TEST(DirectedChartParamsTest, SolarArcComparesNatalSettingsAndTarget) {
    CheckDirectedShape<SolarArcDirectionsChartParams>(&SolarArc);
    // Leaves out both trailing UTC arguments, which must then default to absent.
    SolarArcDirectionsChartParams p(MakeRecord(), Birth, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                    ReferencePlane::Ecliptic, SolarArc(), Later);
    EXPECT_EQ(p.DirectedDateTime(), Later);
    EXPECT_FALSE(p.DirectedDateTimeUtc().has_value());
    // A reverse search limited to position 0 can match only at the start, so a result of 0 means
    // the text begins with this prefix.
    EXPECT_EQ(p.ToString().rfind("SolarArcDirectionsChartParams { Natal = NatalChartParams { NatalRecord = Ada", 0), 0u);
    EXPECT_NE(p.ToString().find(", DirectedDateTime = 2025-03-01 09:00:00, DirectedDateTimeUtc = , ZodiacSystem"),
              std::string::npos);
}

TEST(DirectedChartParamsTest, ProgressionsCompareNatalSettingsAndTarget) {
    CheckDirectedShape<SecondaryProgressionsChartParams>(&Progression);
    SecondaryProgressionsChartParams p(MakeRecord(), Birth, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                       ReferencePlane::Ecliptic, Progression(), Later);
    EXPECT_EQ(p.ProgressedDateTime(), Later);
    // The same layout as for solar arc, but the member names in the text say Progressed where
    // those say Directed.
    EXPECT_NE(p.ToString().find(", ProgressedDateTime = 2025-03-01 09:00:00, ProgressedDateTimeUtc = , "),
              std::string::npos);
}

TEST(ChartParamsHashTest, HashSetsFindEqualRecords) {
    auto location = MakeLocation();
    // The set uses std::hash and == of the record, so both must be defined for it and agree.
    std::unordered_set<MundaneChartParams> set;
    set.insert(MundaneChartParams(Later, location, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                  ReferencePlane::Ecliptic));
    // The lookup key is a separate object that shares the location pointer. With a copied location
    // the count would be 0, because the location counts by identity.
    EXPECT_EQ(set.count(MundaneChartParams(Later, location, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                           ReferencePlane::Ecliptic)),
              1u);
}
