// The statistics record of a catalogue row: value equality and text form.
#include "SharedTestValues.h"
#include "SwissEphemeris/BodyStatistics.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {

using namespace Lumo::SwissEphemeris;

// The geocentric Mercury row, typed in member order.
BodyStatistics Mercury() {
    // The braces fill the members by position, and neighbours of the same type can be swapped
    // without a compile error, so the order here must follow the record. Each inner pair is
    // equatorial first, then ecliptic: {51.6, 8.9} gives MaxLatitudeRange.Equatorial = 51.6 and
    // MaxLatitudeRange.Ecliptic = 8.9.
    return BodyStatistics{2,
                          "Mercury",
                          "Mer",
                          BodyType::Planet,
                          true,
                          2.20459,
                          115.877,
                          365.256,
                          {51.6, 8.9},
                          {-25.912, -5.023},
                          {25.676, 3.753},
                          {-1.49315, -1.38697},
                          {2.41793, 2.20369},
                          1,
                          0.548818,
                          1.451768,
                          6};
}

// The two calls build separate records, so equality has to come from the values and not from one
// shared object.
TEST(BodyStatisticsTest, EqualCopiesCompareEqual) {
    EXPECT_EQ(Mercury(), Mercury());
}

struct MemberChange {
    // Serves both as the failure message and as the test name suffix, so it must be unique in the
    // list and hold only characters googletest allows in names.
    const char* Member;
    // Must set a value that differs from the one in Mercury(); otherwise the changed record stays
    // equal and the case fails for the wrong reason.
    std::function<void(BodyStatistics&)> Change;
};

class BodyStatisticsMemberTest : public ::testing::TestWithParam<MemberChange> {};

// Starts from an equal record and alters one member, so a comparison that leaves that member out
// fails in exactly the case that bears its name.
TEST_P(BodyStatisticsMemberTest, EveryMemberTakesPartInEquality) {
    BodyStatistics changed = Mercury();
    GetParam().Change(changed);
    EXPECT_NE(changed, Mercury()) << GetParam().Member;
}

// Nothing ties this list to the record, so a member added there needs a row here. For the
// per-plane members one plane is changed, for example MaxLatitudeRange.Ecliptic from 8.9 to 9,
// which is enough to make the whole pair unequal.
INSTANTIATE_TEST_SUITE_P(
    Members, BodyStatisticsMemberTest,
    ::testing::Values(MemberChange{"Nbr", [](BodyStatistics& s) { s.Nbr = 3; }},
                      MemberChange{"Name", [](BodyStatistics& s) { s.Name = "Venus"; }},
                      MemberChange{"ShortName", [](BodyStatistics& s) { s.ShortName = "Me"; }},
                      MemberChange{"Type", [](BodyStatistics& s) { s.Type = BodyType::Asteroid; }},
                      MemberChange{"GoesRetrograde", [](BodyStatistics& s) { s.GoesRetrograde = false; }},
                      MemberChange{"MaxAbsDegPerDay", [](BodyStatistics& s) { s.MaxAbsDegPerDay = 2.2; }},
                      MemberChange{"SpeedCyclePeriod", [](BodyStatistics& s) { s.SpeedCyclePeriod = NaN; }},
                      MemberChange{"ZodiacCyclePeriod", [](BodyStatistics& s) { s.ZodiacCyclePeriod = 87.969; }},
                      MemberChange{"MaxLatitudeRange", [](BodyStatistics& s) { s.MaxLatitudeRange.Ecliptic = 9; }},
                      MemberChange{"MinLatitude", [](BodyStatistics& s) { s.MinLatitude.Equatorial = -26; }},
                      MemberChange{"MaxLatitude", [](BodyStatistics& s) { s.MaxLatitude.Ecliptic = 3.7; }},
                      MemberChange{"MinSpeed", [](BodyStatistics& s) { s.MinSpeed.Ecliptic = -1.4; }},
                      MemberChange{"MaxSpeed", [](BodyStatistics& s) { s.MaxSpeed.Equatorial = 2.4; }},
                      MemberChange{"MotionMargin", [](BodyStatistics& s) { s.MotionMargin = Inf; }},
                      MemberChange{"MinDistance", [](BodyStatistics& s) { s.MinDistance = 0.5; }},
                      MemberChange{"MaxDistance", [](BodyStatistics& s) { s.MaxDistance = 1.5; }},
                      MemberChange{"AspectRank", [](BodyStatistics& s) { s.AspectRank = 7; }}),
    [](const auto& info) { return std::string(info.param.Member); });

// Plain floating-point comparison says NaN differs from itself, which would make a row unequal to
// its own copy. One NaN sits in a direct member and one inside a pair, so both comparisons are
// exercised.
TEST(BodyStatisticsTest, NaNMembersCompareEqual) {
    BodyStatistics a = Mercury();
    a.MaxAbsDegPerDay = NaN;
    a.MinSpeed.Equatorial = NaN;
    BodyStatistics b = a;
    EXPECT_EQ(a, b);
}

// The whole string is compared, so spacing, member order, the capitalised True and the nested text
// of each pair are fixed together. Whole numbers carry no decimals: a margin of 1 prints as "1".
TEST(BodyStatisticsTest, TextFormListsEveryMemberInOrder) {
    EXPECT_EQ(Mercury().ToString(),
              "BodyStatistics { Nbr = 2, Name = Mercury, ShortName = Mer, Type = Planet, GoesRetrograde = True, "
              "MaxAbsDegPerDay = 2.20459, SpeedCyclePeriod = 115.877, ZodiacCyclePeriod = 365.256, "
              "MaxLatitudeRange = BodyPlaneValues { Equatorial = 51.6, Ecliptic = 8.9 }, "
              "MinLatitude = BodyPlaneValues { Equatorial = -25.912, Ecliptic = -5.023 }, "
              "MaxLatitude = BodyPlaneValues { Equatorial = 25.676, Ecliptic = 3.753 }, "
              "MinSpeed = BodyPlaneValues { Equatorial = -1.49315, Ecliptic = -1.38697 }, "
              "MaxSpeed = BodyPlaneValues { Equatorial = 2.41793, Ecliptic = 2.20369 }, "
              "MotionMargin = 1, MinDistance = 0.548818, MaxDistance = 1.451768, AspectRank = 6 }");
}

TEST(BodyStatisticsTest, TextFormWritesAnInfiniteMargin) {
    BodyStatistics tenet = Mercury();
    tenet.MotionMargin = Inf;
    tenet.GoesRetrograde = false;
    const std::string text = tenet.ToString();
    // The comma belongs to the searched text: it pins the end of the value, so a longer word that
    // starts with Infinity would not match.
    EXPECT_NE(text.find("MotionMargin = Infinity,"), std::string::npos) << text;
    EXPECT_NE(text.find("GoesRetrograde = False,"), std::string::npos) << text;
}

} // namespace
