// The technique settings of the directed chart kinds: rate checks, value equality, text form.
#include "SharedTestValues.h"
#include "Common/Exceptions.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"
#include "SwissEphemeris/SecondaryProgressionSettings.h"
#include "SwissEphemeris/SolarArcDirectionSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace Lumo::SwissEphemeris;

// Fixes every setting except the key and the rate, so two results built here can differ only
// through those two. A test that needs another year reckoning has to call the constructor itself.
PrimaryDirectionSettings Primary(DirectionKey key, double rate) {
    return PrimaryDirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Zodiacal, DirectionLatitudeMode::None,
                                    ConverseDefinition::Classical, key, rate, YearReckoning::Tropical);
}
// Takes the rate choice and the user rate separately, so a test can pair a choice such as
// TrueSolarArc with a number that UserDefined would refuse.
SolarArcDirectionSettings SolarArc(SolarArcRate rate, double userRate) {
    return SolarArcDirectionSettings(rate, userRate, ProgressionDayType::Q2Standard, ArcMultiple::Whole,
                                     YearReckoning::Tropical);
}
// Uses Q1Bija and Prophetic where SolarArc uses Q2Standard and Tropical, so the text form test
// sees two different values of each of those enums.
SecondaryProgressionSettings Progression(SecondaryProgressionRate rate, double userRate) {
    return SecondaryProgressionSettings(rate, userRate, ProgressionDayType::Q1Bija,
                                        ProgressedAngleMethod::SolarArcLongitude, YearReckoning::Prophetic);
}

// One constructor call and its outcome. When ExpectedParam is null the call must succeed and
// ExpectedMessage is not read; otherwise both strings must be set.
struct RateCase {
    const char* Name;
    // Holds the call without running it, so that an exception is raised inside the test body,
    // where it can be caught, and not while the table is being built.
    std::function<void()> Build;
    const char* ExpectedParam; // nullptr: accepted
    const char* ExpectedMessage;
};

class TechniqueSettingsRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(TechniqueSettingsRate, UserDefinedRatesMustBePositive) {
    const auto& c = GetParam();
    // Accepted rows end here, because the checks further down need an exception to look at.
    if (!c.ExpectedParam) {
        EXPECT_NO_THROW(c.Build());
        return;
    }
    try {
        c.Build();
        // Reached only when the constructor accepted the rate. FAIL records a failure and returns
        // without throwing, so the handler below plays no part in it. An exception of another type
        // is not caught here either, and GoogleTest reports it as a failure.
        FAIL() << "expected ArgumentOutOfRangeException";
    } catch (const Lumo::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), c.ExpectedParam);
        EXPECT_EQ(e.Message(), c.ExpectedMessage);
    }
}

// The messages are compared in full, so a change of wording in the settings classes has to be
// repeated here.
constexpr const char* KeyRateMessage =
    "The user-defined key rate must be a positive number of degrees of arc per year.";
constexpr const char* ArcRateMessage = "The user-defined rate must be a positive number of degrees of arc per year.";
// Progression rates count days, not degrees of arc, so they need their own text although the
// parameter is called userRate in both classes.
constexpr const char* DaysRateMessage =
    "The user-defined rate must be a positive number of progressed days per year of life.";

// The rate is checked only under UserDefined: Naibod keeps NaN and Ptolemy keeps -3.0. Under
// UserDefined it must be greater than zero, which refuses 0.0, -0.0, -1.0 and NaN. NaN compares
// false with every number, so a check written as rate <= 0 would let it in. Infinity passes for
// the solar arc. Each Name becomes part of a test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TechniqueSettingsRate,
    ::testing::Values(
        RateCase{"PrimaryOtherKeyKeepsNaN", [] { (void)Primary(DirectionKey::Naibod, NaN); }, nullptr, nullptr},
        RateCase{"PrimaryOtherKeyKeepsNegative", [] { (void)Primary(DirectionKey::Ptolemy, -3.0); }, nullptr, nullptr},
        RateCase{"PrimaryUserDefinedPositive", [] { (void)Primary(DirectionKey::UserDefined, 0.5); }, nullptr, nullptr},
        RateCase{"PrimaryUserDefinedZero", [] { (void)Primary(DirectionKey::UserDefined, 0.0); }, "userKeyRate",
                 KeyRateMessage},
        RateCase{"PrimaryUserDefinedNegativeZero", [] { (void)Primary(DirectionKey::UserDefined, -0.0); },
                 "userKeyRate", KeyRateMessage},
        RateCase{"PrimaryUserDefinedNaN", [] { (void)Primary(DirectionKey::UserDefined, NaN); }, "userKeyRate",
                 KeyRateMessage},
        RateCase{"PrimaryUserDefinedNegative", [] { (void)Primary(DirectionKey::UserDefined, -1.0); }, "userKeyRate",
                 KeyRateMessage},
        RateCase{"SolarArcOtherRateKeepsZero", [] { (void)SolarArc(SolarArcRate::TrueSolarArc, 0.0); }, nullptr,
                 nullptr},
        RateCase{"SolarArcUserDefinedZero", [] { (void)SolarArc(SolarArcRate::UserDefined, 0.0); }, "userRate",
                 ArcRateMessage},
        RateCase{"SolarArcUserDefinedNaN", [] { (void)SolarArc(SolarArcRate::UserDefined, NaN); }, "userRate",
                 ArcRateMessage},
        RateCase{"SolarArcUserDefinedInfinite", [] { (void)SolarArc(SolarArcRate::UserDefined, Inf); }, nullptr,
                 nullptr},
        RateCase{"ProgressionOtherRateKeepsNaN", [] { (void)Progression(SecondaryProgressionRate::Minor, NaN); },
                 nullptr, nullptr},
        RateCase{"ProgressionUserDefinedZero", [] { (void)Progression(SecondaryProgressionRate::UserDefined, 0.0); },
                 "userRate", DaysRateMessage},
        RateCase{"ProgressionUserDefinedNaN", [] { (void)Progression(SecondaryProgressionRate::UserDefined, NaN); },
                 "userRate", DaysRateMessage}),
    [](const auto& info) { return std::string(info.param.Name); });

// NaN is unequal to itself under the plain comparison of doubles, so the settings need their own
// rule; without it a record holding NaN would not equal an identical one.
TEST(TechniqueSettingsTest, EqualityComparesEveryMemberWithNaNEqualToNaN) {
    EXPECT_EQ(Primary(DirectionKey::Naibod, NaN), Primary(DirectionKey::Naibod, NaN));
    // Equal records must hash alike, or a lookup in an unordered container could miss them.
    EXPECT_EQ(std::hash<PrimaryDirectionSettings>{}(Primary(DirectionKey::Naibod, NaN)),
              std::hash<PrimaryDirectionSettings>{}(Primary(DirectionKey::Naibod, NaN)));
    // The two zeros differ in their sign bit but compare equal, so a hash taken from the raw bits
    // would break the check that follows.
    EXPECT_EQ(Primary(DirectionKey::Naibod, 0.0), Primary(DirectionKey::Naibod, -0.0));
    EXPECT_EQ(std::hash<PrimaryDirectionSettings>{}(Primary(DirectionKey::Naibod, 0.0)),
              std::hash<PrimaryDirectionSettings>{}(Primary(DirectionKey::Naibod, -0.0)));
    EXPECT_NE(Primary(DirectionKey::Naibod, NaN), Primary(DirectionKey::Naibod, 1.0));
    EXPECT_NE(Primary(DirectionKey::Naibod, 1.0), Primary(DirectionKey::Cardan, 1.0));
    const auto base = Primary(DirectionKey::Naibod, 1.0);
    // Spelled out in full because the helper cannot vary the year reckoning, the one argument that
    // differs from base.
    EXPECT_NE(base, PrimaryDirectionSettings(DirectionMethod::SemiArc, DirectionFrame::Zodiacal,
                                             DirectionLatitudeMode::None, ConverseDefinition::Classical,
                                             DirectionKey::Naibod, 1.0, YearReckoning::Prophetic));
    // Only the arc multiple differs here, NegativeHalf against Whole.
    EXPECT_NE(SolarArc(SolarArcRate::Naibod, 1.0),
              SolarArcDirectionSettings(SolarArcRate::Naibod, 1.0, ProgressionDayType::Q2Standard,
                                        ArcMultiple::NegativeHalf, YearReckoning::Tropical));
    EXPECT_EQ(Progression(SecondaryProgressionRate::UserDefined, 12.0),
              Progression(SecondaryProgressionRate::UserDefined, 12.0));
}

TEST(TechniqueSettingsTest, TextFormNamesTheRecordAndEachMember) {
    EXPECT_EQ(Primary(DirectionKey::UserDefined, 0.9856).ToString(),
              "PrimaryDirectionSettings { Method = SemiArc, Frame = Zodiacal, LatitudeMode = None, "
              "ConverseDefinition = Classical, Key = UserDefined, UserKeyRate = 0.9856, YearReckoning = Tropical }");
    // The user rate is written even when the choice is not UserDefined, and a missing number reads
    // NaN.
    EXPECT_EQ(SolarArc(SolarArcRate::Naibod, NaN).ToString(),
              "SolarArcDirectionSettings { Rate = Naibod, UserRate = NaN, DayType = Q2Standard, ArcMultiple = Whole, "
              "YearReckoning = Tropical }");
    // A whole rate is written without a decimal point, so 1.0 becomes 1.
    EXPECT_EQ(Progression(SecondaryProgressionRate::Secondary, 1.0).ToString(),
              "SecondaryProgressionSettings { Rate = Secondary, UserRate = 1, DayType = Q1Bija, "
              "AngleMethod = SolarArcLongitude, YearReckoning = Prophetic }");
}

} // namespace
