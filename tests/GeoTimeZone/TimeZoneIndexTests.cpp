/*
 * Parses small hand-written JSON indexes and checks where coordinates land in them. One shared
 * index serves the lookup cases: Parse flattens the nested quadrants into lists of zones, zone
 * references and cells, and Find walks the quadrants for a point and returns a kind plus an offset
 * into those lists. Broken indexes must end in a FormatException whose message names the fault.
 * Quadrants that are absent or empty count as open sea.
 */
#include "Common/Exceptions.h"
#include "GeoTimeZone/TimeZoneIndex.h"

#include <gtest/gtest.h>

using namespace Lumo;
using namespace Lumo::GeoTimeZone;
using Kind = TimeZoneIndex::Quadrant;

namespace {

// North-east quadrant split once more: its north-east child names zone 1, its south-west child points
// at boundary bytes; the north-west quadrant is split into two zones; the south is open sea.
constexpr const char* SmallIndex = R"({
  "timezones": ["Asia/Tokyo", "Europe/Berlin", "Asia/Aden"],
  "lookup": {
    "a": {"a": [1], "c": {"pos": 10, "len": 20}, "d": [2, 0]},
    "b": [0]
  }
})";

struct FindCase {
    double Lat, Lon;
    Kind ExpectedKind;
    // For zones this is an offset into ZoneRefs(), not a zone number. SmallIndex flattens to the
    // references 1, 2, 0, 0: child "a" starts at 0, child "d" at 1 and the north-west quadrant at
    // 3.
    std::uint32_t First;
};

class TimeZoneIndexFindTest : public ::testing::TestWithParam<FindCase> {};

} // namespace

TEST_P(TimeZoneIndexFindTest, WalksToTheQuadrant) {
    const auto index = TimeZoneIndex::Parse(SmallIndex);
    const auto& c = GetParam();
    const auto hit = index.Find(c.Lat, c.Lon);
    EXPECT_EQ(hit.Kind, c.ExpectedKind) << c.Lat << ", " << c.Lon;
    // First is left unchecked for sea, where it points at nothing, and after a kind mismatch,
    // which has already been reported.
    if (hit.Kind == c.ExpectedKind && c.ExpectedKind != Kind::Sea) {
        EXPECT_EQ(hit.First, c.First);
    }
}

// The north-east quadrant runs 0..89.9999 N, 0..179.9999 E, so its middle is 44.99995 N, 89.99995 E.
INSTANTIATE_TEST_SUITE_P(
    Points, TimeZoneIndexFindTest,
    ::testing::Values(FindCase{60, 120, Kind::Zones, 0}, FindCase{10, 10, Kind::Cell, 0},
                      FindCase{10, 120, Kind::Zones, 1}, FindCase{60, 10, Kind::Sea, 0},
                      FindCase{45, 90, Kind::Zones, 0}, FindCase{44.9999, 89.9999, Kind::Cell, 0},
                      FindCase{0, 0, Kind::Cell, 0}, FindCase{30, -60, Kind::Zones, 3},
                      FindCase{-0.0001, 10, Kind::Sea, 0}, FindCase{90, 180, Kind::Zones, 0},
                      FindCase{-90, -180, Kind::Sea, 0}));

TEST(TimeZoneIndexTest, KeepsZonesAndCells) {
    const auto index = TimeZoneIndex::Parse(SmallIndex);
    EXPECT_EQ(index.TimeZones().size(), 3u);
    ASSERT_EQ(index.Cells().size(), 1u);
    EXPECT_EQ(index.Cells()[0].Position, 10u);
    EXPECT_EQ(index.Cells()[0].Length, 20u);
    // The furthest byte a cell reaches: position 10 plus length 20.
    EXPECT_EQ(index.BoundaryBytesNeeded(), 30u);
    const auto hit = index.Find(10, 120); // "d": [2, 0]: both zones, in order
    ASSERT_EQ(hit.Count, 2u);
    // The reference is resolved in two steps: hit.First is 1, ZoneRefs()[1] is 2, and zone 2 is
    // "Asia/Aden". The order in the JSON list must survive parsing.
    EXPECT_EQ(index.TimeZones()[index.ZoneRefs()[hit.First]], "Asia/Aden");
    EXPECT_EQ(index.TimeZones()[index.ZoneRefs()[hit.First + 1]], "Asia/Tokyo");
}

struct BadIndexCase {
    const char* Name;
    std::string Json;
    // Only a part of the expected message, so the wording around it may change.
    const char* Message;
};

class TimeZoneIndexBadTest : public ::testing::TestWithParam<BadIndexCase> {};

// An index that parses reaches FAIL, and an exception of another type leaves the handler and fails
// the test as well.
TEST_P(TimeZoneIndexBadTest, IsRefusedWithAClearError) {
    try {
        TimeZoneIndex::Parse(GetParam().Json);
        FAIL() << "parsed without error";
    } catch (const FormatException& e) {
        EXPECT_NE(e.Message().find(GetParam().Message), std::string::npos) << e.Message();
    }
}

// Wraps one zone list in the given number of "a" quadrants. Nested(2) gives a lookup of {"a":
// {"a": [0]}}; the braces opened by the first loop are closed by the second.
std::string Nested(int depth) {
    std::string s = R"({"timezones": ["A/B"], "lookup": )";
    for (int i = 0; i < depth; ++i) s += R"({"a": )";
    s += "[0]";
    for (int i = 0; i < depth; ++i) s += "}";
    return s + "}";
}

// With a single zone in the list, index 1 is the first one out of range. Errors inside the tree
// carry the path of quadrant letters, so "ab" means child "b" of quadrant "a". The names feed the
// test names, which googletest requires to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Faults, TimeZoneIndexBadTest,
    ::testing::Values(
        BadIndexCase{"NotJson", R"({"timezones": [)", "not valid JSON"},
        BadIndexCase{"NotAnObject", "[]", "not a JSON object"},
        BadIndexCase{"NoZones", R"({"lookup": {}})", "\"timezones\""},
        BadIndexCase{"ZoneNotText", R"({"timezones": [3], "lookup": {}})", "not a zone name"},
        BadIndexCase{"NoLookup", R"({"timezones": ["A/B"]})", "\"lookup\""},
        BadIndexCase{"LookupIsACell", R"({"timezones": ["A/B"], "lookup": {"pos": 1, "len": 2}})", "\"lookup\""},
        BadIndexCase{"UnknownQuadrant", R"({"timezones": ["A/B"], "lookup": {"e": [0]}})", "unknown quadrant \"e\""},
        BadIndexCase{"ZoneIndexOutOfRange", R"({"timezones": ["A/B"], "lookup": {"a": {"b": [1]}}})", "out of range at \"ab\""},
        BadIndexCase{"NegativeZoneIndex", R"({"timezones": ["A/B"], "lookup": {"a": [-1]}})", "out of range"},
        BadIndexCase{"CellWithoutLength", R"({"timezones": ["A/B"], "lookup": {"c": {"pos": 1}}})", "malformed cell at \"c\""},
        BadIndexCase{"CellNegativePosition", R"({"timezones": ["A/B"], "lookup": {"c": {"pos": -1, "len": 2}}})", "malformed cell"},
        BadIndexCase{"CellEmpty", R"({"timezones": ["A/B"], "lookup": {"c": {"pos": 1, "len": 0}}})", "out of range"},
        BadIndexCase{"CellHuge", R"({"timezones": ["A/B"], "lookup": {"c": {"pos": 1, "len": 1e300}}})", "malformed cell"},
        BadIndexCase{"TextQuadrant", R"({"timezones": ["A/B"], "lookup": {"d": "A/B"}})", "unexpected value"},
        BadIndexCase{"TooDeep", Nested(70), "deeper than"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The points fall in the north-east quadrant, given as an empty list, and the north-west one,
// given as an empty object. Neither is an error, although both are present in the lookup.
TEST(TimeZoneIndexTest, EmptyListAndEmptyObjectAreOpenSea) {
    const auto index = TimeZoneIndex::Parse(R"({"timezones": ["A/B"], "lookup": {"a": [], "b": {}}})");
    EXPECT_EQ(index.Find(10, 10).Kind, Kind::Sea);
    EXPECT_EQ(index.Find(10, -10).Kind, Kind::Sea);
}
