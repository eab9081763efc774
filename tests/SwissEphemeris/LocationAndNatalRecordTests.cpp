// Locations and natal records: identity, ordering by name, defaults, snapshots and UTC offsets.
#include "Common/Exceptions.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/NatalRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Lumo::SwissEphemeris;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// Equality of locations is identity, not content: an object equals only itself, even when all five
// values agree. To ask whether two locations describe the same place, compare their snapshots,
// which compare by value.
TEST(LocationTest, LocationsWithEqualValuesAreDifferentObjects) {
    const Location a("Berlin", "Europe/Berlin", 52.52, 13.405, 112.0);
    const Location b("Berlin", "Europe/Berlin", 52.52, 13.405, 112.0);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == a);
    const Location copy(a);
    EXPECT_FALSE(copy == a) << "a copy is a new object";
    EXPECT_EQ(copy.Name(), "Berlin");
    EXPECT_EQ(copy.Snapshot(), a.Snapshot()) << "but carries the same place";
}

// Each call hands out a separate object, so a caller can change its own default through the
// setters without altering what other callers hold.
TEST(LocationTest, DefaultIsNewYorkAndANewObjectEachTime) {
    const auto first = Location::Default();
    const auto second = Location::Default();
    // Compares the two shared pointers, hence addresses, and does not go through the equality of
    // Location itself.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Name(), "New York NY, USA");
    EXPECT_EQ(first->TimeZoneId(), "America/New_York");
    EXPECT_EQ(first->Latitude(), 40.71278);
    EXPECT_EQ(first->Longitude(), -74.00597);
    EXPECT_EQ(first->Height(), 33.0);
    first->SetName("Changed");
    EXPECT_EQ(second->Name(), "New York NY, USA");
}

// Names are ordered byte by byte, without regard to language or case: 'B' (0x42), 'Z' (0x5A), 'a'
// (0x61), then 0xC3, the first UTF-8 byte of Å. The bytes must be compared as unsigned; as a
// signed char 0xC3 is negative and would come first.
TEST(LocationTest, SortingIsOrdinalSoUpperCaseInitialsComeFirst) {
    std::vector<std::shared_ptr<Location>> locations{
        std::make_shared<Location>("amsterdam", "Europe/Amsterdam", 52.37, 4.9, 0.0),
        std::make_shared<Location>("Zurich", "Europe/Zurich", 47.37, 8.54, 1340.0),
        std::make_shared<Location>("\xC3\x85lesund", "Europe/Oslo", 62.47, 6.15, 0.0), // Å: after every ASCII name
        std::make_shared<Location>("Bern", "Europe/Zurich", 46.95, 7.45, 1770.0),
    };
    // CompareTo gives a three-way result; testing for below zero turns it into the strict "less
    // than" that std::sort requires, with equal names counting as not less.
    std::sort(locations.begin(), locations.end(),
              [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
    std::vector<std::string> names;
    for (const auto& location : locations)
        names.push_back(location->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Bern", "Zurich", "amsterdam", "\xC3\x85lesund"}));
    EXPECT_EQ(locations[0]->CompareTo(locations[0].get()), 0);
}

// A null argument is refused with an exception instead of being given a place in the order. The
// try block is there because the test also looks at the parameter name carried by the exception,
// which EXPECT_THROW alone cannot show.
TEST(LocationTest, ComparingWithNothingIsAnArgumentError) {
    const auto location = Location::Default();
    try {
        (void)location->CompareTo(nullptr);
        FAIL() << "expected ArgumentNullException";
    } catch (const Lumo::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "other");
    }
    EXPECT_THROW((void)NatalRecord::Default()->CompareTo(nullptr), Lumo::ArgumentNullException);
}

// The snapshot holds its own values and no link back to the location. Taking it before the setters
// run is the point of the test: later changes to the shared object must not show through.
TEST(LocationTest, ASnapshotKeepsThePlaceWhenTheSharedObjectChangesLater) {
    const auto location = Location::Default();
    const PlaceSnapshot snapshot = location->Snapshot();
    location->SetLatitude(0.0);
    location->SetTimeZoneId("UTC");
    EXPECT_EQ(snapshot.TimeZoneId, "America/New_York");
    EXPECT_EQ(snapshot.Latitude, 40.71278);
    EXPECT_EQ(snapshot.Longitude, -74.00597);
    EXPECT_EQ(snapshot.Height, 33.0);
}

// Construction stores whatever it is given, including a latitude of 200 and a zone that does not
// exist. Code that needs a usable place has to check the values itself.
TEST(LocationTest, NothingIsValidated) {
    const Location odd("", "Not/AZone", 200.0, -999.0, -1.0);
    EXPECT_EQ(odd.Latitude(), 200.0);
    EXPECT_EQ(odd.TimeZoneId(), "Not/AZone");
}

TEST(NatalRecordTest, DefaultIsTheButtonwoodAgreement) {
    const auto record = NatalRecord::Default();
    EXPECT_EQ(record->Name(), "NYSE Buttonwood Agreement");
    EXPECT_EQ(record->NatalDateTime(), WallClockDateTime(1792, 5, 17, 10, 0, 0));
    EXPECT_EQ(record->TimeZoneId(), "America/New_York");
    EXPECT_EQ(record->LocationName(), "New York City");
    EXPECT_EQ(record->Latitude(), 40.70617);
    EXPECT_EQ(record->Longitude(), -74.00782);
    EXPECT_EQ(record->Height(), 15.0);
    EXPECT_EQ(record->AmbiguousTimeResolution(), AmbiguousTimeResolution::Default);
    // Compares shared pointers: like the default location, the default record is a new object on
    // every call.
    EXPECT_NE(NatalRecord::Default(), record);
}

// Leaving out the last constructor argument selects the Default resolution. Records follow the
// same identity rule as locations, so equal values do not make them equal.
TEST(NatalRecordTest, TheResolutionDefaultsToDefaultAndEqualityIsIdentity) {
    const NatalRecord a("A", WallClockDateTime(2000, 1, 1), "UTC", "Greenwich", 51.48, 0.0, 0.0);
    const NatalRecord b("A", WallClockDateTime(2000, 1, 1), "UTC", "Greenwich", 51.48, 0.0, 0.0);
    EXPECT_EQ(a.AmbiguousTimeResolution(), AmbiguousTimeResolution::Default);
    EXPECT_FALSE(a == b);
}

// One row: a zone, a clock time and a resolution with the offset they must give. The offset is
// local time minus UTC, negative west of Greenwich, and is held in seconds because local mean time
// does not fall on whole minutes: -4:56:02 is -17762 seconds.
struct OffsetCase {
    const char* Name;
    const char* Zone;
    WallClockDateTime Clock;
    AmbiguousTimeResolution Resolution;
    seconds Expected;
};

class NatalRecordUtcOffset : public ::testing::TestWithParam<OffsetCase> {};

// Expected offsets from the IANA database's published rules (tzdata "northamerica", "europe",
// "asia"): New York kept local mean time -4:56:02 until 1883; US daylight saving 2021 began
// 14 March 02:00 EST and ended 7 November 02:00 EDT.
TEST_P(NatalRecordUtcOffset, IsTheOffsetInForceAtTheClockTime) {
    const auto& c = GetParam();
    // Coordinates and height are zero in every row, so the expected offset has to follow from the
    // clock time, the zone and the resolution.
    const NatalRecord record("R", c.Clock, c.Zone, "Place", 0.0, 0.0, 0.0, c.Resolution);
    EXPECT_EQ(record.GetUtcOffset().count(), c.Expected.count());
}

// On 14 March 2021 New York's clocks skipped 02:30, and the record answers with -4 h, the offset
// after the gap. On 7 November 01:30 came twice: Default and Earlier give -4 h (05:30 UTC), Later
// gives -5 h (06:30 UTC). Later has no effect on a time that occurs once, as the Berlin row shows.
INSTANTIATE_TEST_SUITE_P(
    Zones, NatalRecordUtcOffset,
    ::testing::Values(
        OffsetCase{"LocalMeanTime1792",
                   "America/New_York",
                   {1792, 5, 17, 10, 0, 0},
                   AmbiguousTimeResolution::Default,
                   -(hours(4) + minutes(56) + seconds(2))},
        OffsetCase{"WinterStandardTime",
                   "America/New_York",
                   {2021, 1, 15, 12, 0, 0},
                   AmbiguousTimeResolution::Default,
                   -hours(5)},
        OffsetCase{"GapGivesTheOffsetAfterIt",
                   "America/New_York",
                   {2021, 3, 14, 2, 30, 0},
                   AmbiguousTimeResolution::Default,
                   -hours(4)},
        OffsetCase{"RepeatedDefaultIsEarlier",
                   "America/New_York",
                   {2021, 11, 7, 1, 30, 0},
                   AmbiguousTimeResolution::Default,
                   -hours(4)},
        OffsetCase{"RepeatedEarlier",
                   "America/New_York",
                   {2021, 11, 7, 1, 30, 0},
                   AmbiguousTimeResolution::Earlier,
                   -hours(4)},
        OffsetCase{
            "RepeatedLater", "America/New_York", {2021, 11, 7, 1, 30, 0}, AmbiguousTimeResolution::Later, -hours(5)},
        OffsetCase{"LaterOnAnUnambiguousTimeChangesNothing",
                   "Europe/Berlin",
                   {2021, 7, 1, 12, 0, 0},
                   AmbiguousTimeResolution::Later,
                   hours(2)},
        OffsetCase{"HalfHourZone",
                   "Asia/Kolkata",
                   {2000, 1, 1, 0, 0, 0},
                   AmbiguousTimeResolution::Default,
                   hours(5) + minutes(30)},
        OffsetCase{"Utc", "UTC", {1, 1, 1, 0, 0, 0}, AmbiguousTimeResolution::Default, seconds(0)}),
    [](const auto& info) { return std::string(info.param.Name); });

// The record is built without complaint; the zone name is resolved only when the offset is asked
// for. A successfully constructed record therefore says nothing about its zone, and callers of
// GetUtcOffset must be ready for the exception.
TEST(NatalRecordTest, AnUnknownZoneIsAnArgumentErrorWhenTheOffsetIsAskedFor) {
    const NatalRecord record("R", WallClockDateTime(2000, 1, 1), "Mars/Olympus_Mons", "", 0.0, 0.0, 0.0);
    EXPECT_THROW((void)record.GetUtcOffset(), Lumo::ArgumentException);
}

} // namespace
