// The technique editors of the directed charts: enabling flags, refusals, clamps, what each accepted
// change tells the bound editors and the owner, and Load.
#include "Controls.Charts.ViewModels/PrimaryDirectionSettingsFacet.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionSettingsFacet.h"
#include "Controls.Charts.ViewModels/SolarArcSettingsFacet.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Lumo::Controls::Charts::ViewModels;
using namespace Lumo::SwissEphemeris;

namespace {

// Not a number fails every ordered comparison, so a check written as "rate <= 0" alone would let
// it through.
constexpr double TechniqueNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double TechniqueInfinity = std::numeric_limits<double>::infinity();

// What a facet told: its notifications in order, and how often it called its owner.
struct TechniqueRecorder {
    std::vector<std::string> Notices;
    int OwnerCalls = 0;
    // The callback points at this recorder, so the recorder has to outlive the facet that holds
    // it. The tests declare it first for that reason: locals are destroyed in reverse order.
    std::function<void()> Owner() {
        return [this] { ++OwnerCalls; };
    }
    // Names are appended in the order they are raised, which lets tests compare whole sequences
    // and not just the presence of a name.
    template <class F> void Listen(F& facet) {
        facet.PropertyChanged().Subscribe([this](const std::string& name) { Notices.push_back(name); });
    }
    // Subscriptions stay in place; just the record is emptied, so the next expectations count from
    // here.
    void Reset() {
        Notices.clear();
        OwnerCalls = 0;
    }
};

// Fixes the day type and the year reckoning, so a test names just the values it is about.
SolarArcDirectionSettings SolarArcOf(SolarArcRate rate, double userRate = 1.0,
                                     ArcMultiple multiple = ArcMultiple::Whole) {
    return SolarArcDirectionSettings(rate, userRate, ProgressionDayType::Q2Standard, multiple, YearReckoning::Tropical);
}

// Same idea as SolarArcOf, with the angle method in place of the arc multiple.
SecondaryProgressionSettings ProgressionOf(SecondaryProgressionRate rate, double userRate = 1.0,
                                           ProgressedAngleMethod method = ProgressedAngleMethod::SolarArcLongitude) {
    return SecondaryProgressionSettings(rate, userRate, ProgressionDayType::Q2Standard, method,
                                        YearReckoning::Tropical);
}

// The defaults, a zodiacal frame and the Naibod key, start with the latitude mode enabled and the
// user key rate disabled, so changing either choice flips its flag.
PrimaryDirectionSettings PrimaryOf(DirectionFrame frame = DirectionFrame::Zodiacal,
                                   DirectionKey key = DirectionKey::Naibod, double userKeyRate = 1.0) {
    return PrimaryDirectionSettings(DirectionMethod::SemiArc, frame, DirectionLatitudeMode::Both,
                                    ConverseDefinition::Classical, key, userKeyRate, YearReckoning::Tropical);
}

// The two rated techniques share their rules; each test below runs for both.
template <class F> struct RatedFacetKind;
// Maps a facet type to the settings it is built from, because the two techniques have different
// settings classes and rate enumerations.
template <> struct RatedFacetKind<SolarArcSettingsFacet> {
    static SolarArcDirectionSettings UserDefined(double rate) { return SolarArcOf(SolarArcRate::UserDefined, rate); }
    // Differs from what Build uses in rate, user rate (2.5 against 2.0) and multiple, so a Load
    // that left one of these behind would fail the comparison.
    static SolarArcDirectionSettings Other() { return SolarArcOf(SolarArcRate::Naibod, 2.5, ArcMultiple::Double); }
};
template <> struct RatedFacetKind<SecondaryProgressionSettingsFacet> {
    static SecondaryProgressionSettings UserDefined(double rate) {
        return ProgressionOf(SecondaryProgressionRate::UserDefined, rate);
    }
    static SecondaryProgressionSettings Other() {
        // Differs from UserDefined in the rate, the user rate and the angle method; day type and
        // year reckoning are the same in both.
        return ProgressionOf(SecondaryProgressionRate::Minor, 2.5, ProgressedAngleMethod::NaibodRightAscension);
    }
};

// Runs each typed test once per facet type. The base class depends on the type parameter, so the
// tests must reach Build and recorder through "this->".
template <class F> class RatedTechniqueFacet : public ::testing::Test {
protected:
    TechniqueRecorder recorder;
    // Subscribes after construction, so notices raised while the facet is built would not be
    // recorded, whereas owner calls would be. The recorder is shared by all facets a test builds,
    // so tests that build several reset it or leave its record alone.
    std::unique_ptr<F> Build(std::int32_t maxYears = 90, double userRate = 2.0) {
        auto facet = std::make_unique<F>(RatedFacetKind<F>::UserDefined(userRate), maxYears, recorder.Owner());
        recorder.Listen(*facet);
        return facet;
    }
};
using RatedFacets = ::testing::Types<SolarArcSettingsFacet, SecondaryProgressionSettingsFacet>;
TYPED_TEST_SUITE(RatedTechniqueFacet, RatedFacets);

// A refused rate leaves both the facet and its technique at 2.0 and does not reach the owner. The
// refusal still raises "UserRate", which makes a bound editor read the stored 2.0 again in place
// of the rejected entry.
TYPED_TEST(RatedTechniqueFacet, RefusesAUserRateThatIsNotAPositiveFiniteNumber) {
    auto facet = this->Build();
    for (double refused : {TechniqueNaN, 0.0, -1.0, TechniqueInfinity, -TechniqueInfinity}) {
        SCOPED_TRACE(refused);
        // Without the reset the notices of earlier values would add up, and the exact comparison
        // below would fail from the second value on.
        this->recorder.Reset();
        facet->SetUserRate(refused);
        EXPECT_EQ(facet->UserRate(), 2.0);
        EXPECT_EQ(facet->Settings().UserRate(), 2.0);
        EXPECT_EQ(this->recorder.Notices, std::vector<std::string>{"UserRate"});
        EXPECT_EQ(this->recorder.OwnerCalls, 0);
    }
}

TYPED_TEST(RatedTechniqueFacet, AcceptsANewUserRateOnceAndIgnoresTheSameValue) {
    auto facet = this->Build();
    facet->SetUserRate(3.25);
    EXPECT_EQ(facet->Settings().UserRate(), 3.25);
    // The property's own notice comes first and "Settings" second, so a listener to "Settings"
    // reacts after the editor's value has been announced.
    EXPECT_EQ(this->recorder.Notices, (std::vector<std::string>{"UserRate", "Settings"}));
    EXPECT_EQ(this->recorder.OwnerCalls, 1);
    this->recorder.Reset();
    // Writing the stored value again is neither a change nor a refusal, so even the "UserRate"
    // notice stays out.
    facet->SetUserRate(3.25);
    EXPECT_TRUE(this->recorder.Notices.empty());
    EXPECT_EQ(this->recorder.OwnerCalls, 0);
}

// The year limit is kept beside the technique's settings, not in them. An accepted limit therefore
// calls the owner but raises no "Settings" notice.
TYPED_TEST(RatedTechniqueFacet, TakesAYearLimitFrom1To360AndTellsTheOwnerWithoutSettings) {
    struct Case {
        std::int32_t value;
        std::int32_t stored;
        std::vector<std::string> notices;
        int ownerCalls;
    };
    // Three outcomes: 360 and 1 are the inclusive bounds and are stored; 361, 0 and -4 are
    // refused, so the limit stays 90 instead of moving to the nearest bound, and the notice
    // refreshes the editor; 90 equals the stored limit and stays silent.
    const std::vector<Case> cases = {
        {360, 360, {"MaxYears"}, 1}, {1, 1, {"MaxYears"}, 1},  {361, 90, {"MaxYears"}, 0},
        {0, 90, {"MaxYears"}, 0},    {-4, 90, {"MaxYears"}, 0}, {90, 90, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A fresh facet per case, so that each one starts from 90 and not from what the case
        // before stored.
        auto facet = this->Build(90);
        this->recorder.Reset();
        facet->SetMaxYears(c.value);
        EXPECT_EQ(facet->MaxYears(), c.stored);
        EXPECT_EQ(this->recorder.Notices, c.notices);
        EXPECT_EQ(this->recorder.OwnerCalls, c.ownerCalls);
    }
}

// Construction and Load pull an out-of-range limit to the nearest bound, unlike SetMaxYears, which
// refuses it. So 500 becomes 360 here, while setting 361 in the test above leaves 90.
TYPED_TEST(RatedTechniqueFacet, ClampsTheYearLimitItIsBuiltOrLoadedWith) {
    for (auto [given, clamped] : std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1}, {-7, 1}, {500, 360}, {45, 45}}) {
        SCOPED_TRACE(given);
        EXPECT_EQ(this->Build(given)->MaxYears(), clamped);
        // Built with a valid 90 first, so the clamped result can only come from Load.
        auto loaded = this->Build(90);
        loaded->Load(RatedFacetKind<TypeParam>::Other(), given);
        EXPECT_EQ(loaded->MaxYears(), clamped);
    }
}

// Load takes over values the owner already knows, so it reports to the editors alone. A call back
// to the owner could be mistaken for a user's edit.
TYPED_TEST(RatedTechniqueFacet, LoadReplacesEveryValueRaisesFiveNoticesAndNeverCallsTheOwner) {
    auto facet = this->Build(90);
    const auto other = RatedFacetKind<TypeParam>::Other();
    std::vector<std::string> choiceNotices;
    // The year reckoning is Tropical both before and after the load, which makes this choice a
    // check of notices raised without any change of value.
    facet->YearReckoning().PropertyChanged().Subscribe([&](const std::string& name) { choiceNotices.push_back(name); });
    this->recorder.Reset();
    facet->Load(other, 30);
    EXPECT_EQ(facet->Settings(), other);
    EXPECT_EQ(facet->MaxYears(), 30);
    // The drop-down must follow the loaded settings too; otherwise it would go on showing the
    // user-defined rate the facet was built with.
    EXPECT_EQ(facet->Rate().SelectedItem()->Value(), other.Rate());
    EXPECT_FALSE(facet->IsUserRateEnabled());
    // The order is part of the contract: single values, then the enabling flags, then "Settings",
    // when everything a listener may read has been announced.
    EXPECT_EQ(this->recorder.Notices, (std::vector<std::string>{"UserRate", "MaxYears", "IsUserRateEnabled",
                                                                 "IsDayTypeEnabled", "Settings"}));
    EXPECT_EQ(this->recorder.OwnerCalls, 0);
    // Loading the same values again still tells every editor to read them.
    this->recorder.Reset();
    choiceNotices.clear();
    facet->Load(other, 30);
    EXPECT_EQ(this->recorder.Notices.size(), 5u);
    EXPECT_EQ(this->recorder.OwnerCalls, 0);
    // One notice from the choice itself, though its value is the same as before the second load.
    EXPECT_EQ(choiceNotices, std::vector<std::string>{"Value"});
}

// Moving from the true solar arc to Naibod switches the day type off. The user rate flag is
// announced as well although it stays false, because a new rate raises both flags without
// comparing them.
TEST(SolarArcSettingsFacet, ANewRateRaisesBothFlagsBeforeSettingsAndCallsTheOwnerOnce) {
    TechniqueRecorder recorder;
    SolarArcSettingsFacet facet(SolarArcOf(SolarArcRate::TrueSolarArc), 90, recorder.Owner());
    recorder.Listen(facet);
    EXPECT_TRUE(facet.IsDayTypeEnabled());
    facet.Rate().SetValue(SolarArcRate::Naibod);
    EXPECT_EQ(recorder.Notices, (std::vector<std::string>{"IsUserRateEnabled", "IsDayTypeEnabled", "Settings"}));
    // Three notices but one owner call: the owner is told once per accepted change, not once per
    // notice.
    EXPECT_EQ(recorder.OwnerCalls, 1);
    EXPECT_FALSE(facet.IsDayTypeEnabled());
    EXPECT_FALSE(facet.IsUserRateEnabled());
    EXPECT_EQ(facet.Settings().Rate(), SolarArcRate::Naibod);
}

// No enabling flag depends on the multiple, the day type or the year reckoning, so each change
// raises "Settings" alone and calls the owner once.
TEST(SolarArcSettingsFacet, TheOtherChoicesReportSettingsOnlyAndLandInTheTechnique) {
    TechniqueRecorder recorder;
    SolarArcSettingsFacet facet(SolarArcOf(SolarArcRate::TrueSolarArc), 90, recorder.Owner());
    recorder.Listen(facet);
    facet.Multiple().SetValue(ArcMultiple::NegativeHalf);
    facet.DayType().SetValue(ProgressionDayType::Q1Bija);
    facet.YearReckoning().SetValue(YearReckoning::Prophetic);
    EXPECT_EQ(recorder.Notices, (std::vector<std::string>{"Settings", "Settings", "Settings"}));
    EXPECT_EQ(recorder.OwnerCalls, 3);
    // Compares the whole technique, so a choice that overwrote its neighbour, or a user rate that
    // moved from 1.0, would show up here.
    EXPECT_EQ(facet.Settings(), SolarArcDirectionSettings(SolarArcRate::TrueSolarArc, 1.0, ProgressionDayType::Q1Bija,
                                                          ArcMultiple::NegativeHalf, YearReckoning::Prophetic));
}

// Goes through four rates. The two flags are not opposites: with Naibod or one degree per year
// both are off.
TEST(SolarArcSettingsFacet, DayTypeAppliesToTheTrueSolarArcOnly) {
    for (auto [rate, dayType, userRate] : std::vector<std::tuple<SolarArcRate, bool, bool>>{
             {SolarArcRate::TrueSolarArc, true, false},
             {SolarArcRate::Naibod, false, false},
             {SolarArcRate::OneDegreePerYear, false, false},
             {SolarArcRate::UserDefined, false, true}}) {
        // A facet may be built without an owner; here the flags are just read, so there is nothing
        // to report.
        SolarArcSettingsFacet facet(SolarArcOf(rate), 90, nullptr);
        EXPECT_EQ(facet.IsDayTypeEnabled(), dayType) << static_cast<int>(rate);
        EXPECT_EQ(facet.IsUserRateEnabled(), userRate) << static_cast<int>(rate);
    }
}

// Differs from the solar arc in having two rates that use the day type. Minor, like Naibod there,
// enables neither setting.
TEST(SecondaryProgressionSettingsFacet, DayTypeAppliesToTheSecondaryAndTertiaryRatesOnly) {
    for (auto [rate, dayType, userRate] : std::vector<std::tuple<SecondaryProgressionRate, bool, bool>>{
             {SecondaryProgressionRate::Secondary, true, false},
             {SecondaryProgressionRate::Tertiary, true, false},
             {SecondaryProgressionRate::Minor, false, false},
             {SecondaryProgressionRate::UserDefined, false, true}}) {
        SecondaryProgressionSettingsFacet facet(ProgressionOf(rate), 90, nullptr);
        EXPECT_EQ(facet.IsDayTypeEnabled(), dayType) << static_cast<int>(rate);
        EXPECT_EQ(facet.IsUserRateEnabled(), userRate) << static_cast<int>(rate);
    }
}

// The change from Secondary to UserDefined moves both flags at once, in opposite directions.
TEST(SecondaryProgressionSettingsFacet, ARateChangeFlipsTheFlagsAndAnAngleMethodChangeReachesTheTechnique) {
    TechniqueRecorder recorder;
    SecondaryProgressionSettingsFacet facet(ProgressionOf(SecondaryProgressionRate::Secondary), 90, recorder.Owner());
    recorder.Listen(facet);
    facet.Rate().SetValue(SecondaryProgressionRate::UserDefined);
    EXPECT_TRUE(facet.IsUserRateEnabled());
    EXPECT_FALSE(facet.IsDayTypeEnabled());
    facet.AngleMethod().SetValue(ProgressedAngleMethod::NaibodLongitude);
    // The first three notices belong to the rate and the last to the angle method, which has no
    // flag of its own. That makes two changes and two owner calls.
    EXPECT_EQ(recorder.Notices,
              (std::vector<std::string>{"IsUserRateEnabled", "IsDayTypeEnabled", "Settings", "Settings"}));
    EXPECT_EQ(recorder.OwnerCalls, 2);
    EXPECT_EQ(facet.Settings().AngleMethod(), ProgressedAngleMethod::NaibodLongitude);
}

// Each of these choices controls one flag and raises just that one: the frame governs the latitude
// mode, the key governs the user key rate.
TEST(PrimaryDirectionSettingsFacet, FrameAndKeyRaiseTheirFlagBeforeSettings) {
    TechniqueRecorder recorder;
    PrimaryDirectionSettingsFacet facet(PrimaryOf(), 90, recorder.Owner());
    recorder.Listen(facet);
    EXPECT_TRUE(facet.IsLatitudeModeEnabled());
    EXPECT_FALSE(facet.IsUserKeyRateEnabled());
    facet.Frame().SetValue(DirectionFrame::Mundane);
    facet.Key().SetValue(DirectionKey::UserDefined);
    EXPECT_EQ(recorder.Notices,
              (std::vector<std::string>{"IsLatitudeModeEnabled", "Settings", "IsUserKeyRateEnabled", "Settings"}));
    EXPECT_EQ(recorder.OwnerCalls, 2);
    EXPECT_FALSE(facet.IsLatitudeModeEnabled());
    EXPECT_TRUE(facet.IsUserKeyRateEnabled());
    // A disabled setting keeps its stored value.
    EXPECT_EQ(facet.Settings().LatitudeMode(), DirectionLatitudeMode::Both);
    // The frame was set before the key, so this also shows that the key change kept the earlier
    // one.
    EXPECT_EQ(facet.Settings().Frame(), DirectionFrame::Mundane);
}

// Method, latitude mode, converse definition and year reckoning enable nothing else, so four
// changes give four plain "Settings" notices.
TEST(PrimaryDirectionSettingsFacet, TheOtherChoicesReportSettingsOnly) {
    TechniqueRecorder recorder;
    PrimaryDirectionSettingsFacet facet(PrimaryOf(), 90, recorder.Owner());
    recorder.Listen(facet);
    facet.Method().SetValue(DirectionMethod::PositionCircle);
    facet.LatitudeMode().SetValue(DirectionLatitudeMode::None);
    facet.ConverseDefinition().SetValue(ConverseDefinition::Modern);
    facet.YearReckoning().SetValue(YearReckoning::Prophetic);
    // The parentheses matter: they build four copies of the text, while braces could be read as a
    // list of elements.
    EXPECT_EQ(recorder.Notices, std::vector<std::string>(4, "Settings"));
    EXPECT_EQ(recorder.OwnerCalls, 4);
    EXPECT_EQ(facet.Settings(),
              PrimaryDirectionSettings(DirectionMethod::PositionCircle, DirectionFrame::Zodiacal,
                                       DirectionLatitudeMode::None, ConverseDefinition::Modern, DirectionKey::Naibod,
                                       1.0, YearReckoning::Prophetic));
}

// The primary technique has its own name for the rate, but follows the rules of the rated ones:
// clamp when built, refuse when set.
TEST(PrimaryDirectionSettingsFacet, RefusesBadKeyRatesAndYearLimits) {
    TechniqueRecorder recorder;
    // 500 is clamped to 360 while the facet is built, which happens before the recorder listens
    // and so adds nothing to the notices below.
    PrimaryDirectionSettingsFacet facet(PrimaryOf(DirectionFrame::Zodiacal, DirectionKey::UserDefined, 1.5), 500,
                                        recorder.Owner());
    EXPECT_EQ(facet.MaxYears(), 360);
    recorder.Listen(facet);
    for (double refused : {0.0, -2.0, TechniqueNaN, TechniqueInfinity}) facet.SetUserKeyRate(refused);
    facet.SetMaxYears(0);
    facet.SetMaxYears(361);
    EXPECT_EQ(facet.UserKeyRate(), 1.5);
    EXPECT_EQ(facet.MaxYears(), 360);
    // Six refusals, four rates and two limits, give one notice each. None of them brings
    // "Settings" or an owner call.
    EXPECT_EQ(recorder.Notices, (std::vector<std::string>{"UserKeyRate", "UserKeyRate", "UserKeyRate", "UserKeyRate",
                                                          "MaxYears", "MaxYears"}));
    EXPECT_EQ(recorder.OwnerCalls, 0);
    recorder.Reset();
    facet.SetUserKeyRate(0.75);
    facet.SetMaxYears(12);
    // The accepted rate raises its own name and "Settings"; the accepted limit raises its name
    // alone. Both call the owner, hence two calls for three notices.
    EXPECT_EQ(recorder.Notices, (std::vector<std::string>{"UserKeyRate", "Settings", "MaxYears"}));
    EXPECT_EQ(recorder.OwnerCalls, 2);
    EXPECT_EQ(facet.Settings().UserKeyRate(), 0.75);
}

// The year limit passed to Load is 0, so this also covers the clamp to 1 for the primary
// technique.
TEST(PrimaryDirectionSettingsFacet, LoadRefreshesTheChoicesAndRaisesFiveNoticesWithoutTheOwner) {
    TechniqueRecorder recorder;
    PrimaryDirectionSettingsFacet facet(PrimaryOf(), 90, recorder.Owner());
    recorder.Listen(facet);
    const auto loaded = PrimaryOf(DirectionFrame::Mundane, DirectionKey::UserDefined, 0.9);
    facet.Load(loaded, 0);
    EXPECT_EQ(facet.Settings(), loaded);
    EXPECT_EQ(facet.MaxYears(), 1);
    EXPECT_EQ(facet.Frame().SelectedItem()->Value(), DirectionFrame::Mundane);
    // The name is derived from the selected value, so it shows that the key's choice moved from
    // Naibod along with the settings.
    EXPECT_EQ(facet.Key().Name(), "User-Defined Rate");
    EXPECT_EQ(recorder.Notices, (std::vector<std::string>{"UserKeyRate", "MaxYears", "IsLatitudeModeEnabled",
                                                          "IsUserKeyRateEnabled", "Settings"}));
    EXPECT_EQ(recorder.OwnerCalls, 0);
}

// Descriptors are how bound editors reach a facet by property name. The choices and the flags are
// read-only: a choice is changed through its own properties, a flag through the value it depends
// on.
TEST(TechniqueSettingsDescriptors, NameTheBoundPropertiesAndWriteOnlyTheEditableOnes) {
    TechniqueRecorder recorder;
    SolarArcSettingsFacet facet(SolarArcOf(SolarArcRate::TrueSolarArc), 90, recorder.Owner());
    // Carries a pointer to the facet, not a copy, so writes through a descriptor land in the local
    // object, which must outlive this variant.
    const QVariant source = QVariant::fromValue(&facet);
    struct Row {
        Lumo::PropertyDescriptorPtr descriptor;
        const char* name;
        bool writable;
    };
    for (const auto& row : std::vector<Row>{
             {SolarArcSettingsFacet::RateProperty(), "Rate", false},
             {SolarArcSettingsFacet::MultipleProperty(), "Multiple", false},
             {SolarArcSettingsFacet::IsDayTypeEnabledProperty(), "IsDayTypeEnabled", false},
             {SolarArcSettingsFacet::UserRateProperty(), "UserRate", true},
             {SolarArcSettingsFacet::MaxYearsProperty(), "MaxYears", true},
             {SecondaryProgressionSettingsFacet::AngleMethodProperty(), "AngleMethod", false},
             {PrimaryDirectionSettingsFacet::UserKeyRateProperty(), "UserKeyRate", true},
             {PrimaryDirectionSettingsFacet::IsLatitudeModeEnabledProperty(), "IsLatitudeModeEnabled", false}}) {
        EXPECT_EQ(row.descriptor->Name(), row.name);
        EXPECT_EQ(row.descriptor->CanSet(), row.writable) << row.name;
    }
    // A path through a choice: the drop-down's pick lands in the technique.
    using Choice = Lumo::Controls::SwissEph::ViewModels::EnumChoiceFacet<ArcMultiple>;
    // Reading the read-only property hands out the facet's own choice, so setting a property on
    // that choice changes the technique.
    const QVariant choice = SolarArcSettingsFacet::MultipleProperty()->GetValue(source);
    const auto* items = Choice::ItemsProperty()->GetValue(choice).value<const std::vector<Choice::Item>*>();
    // The variant gives a null pointer when the stored type does not match, and the lines below
    // would dereference it.
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->size(), 6u);
    // The selection is passed as a pointer into the item list, as a drop-down would do. Index 4 of
    // the six multiples is the negative half, so a new order of the items breaks this line.
    Choice::SelectedItemProperty()->SetValue(choice, QVariant::fromValue(&(*items)[4]));
    EXPECT_EQ(facet.Settings().ArcMultiple(), ArcMultiple::NegativeHalf);
    EXPECT_EQ(Choice::NameProperty()->GetValue(choice).toString(), QString::fromUtf8("\u00D7\u2212\u00BD (Negative Half Arc)"));
    // The pick through the descriptors counts as one ordinary change for the owner.
    EXPECT_EQ(recorder.OwnerCalls, 1);
    // A typed year limit goes through the same refusal as a direct write.
    SolarArcSettingsFacet::MaxYearsProperty()->SetValue(source, QVariant::fromValue<std::int32_t>(400));
    // 400 is above 360, so it is refused and not clamped, and the limit stays at the 90 the facet
    // was built with.
    EXPECT_EQ(facet.MaxYears(), 90);
}

// Every choice facet has an "Items" descriptor of the same name, but each enumeration gets its own
// object with its own property type. A lookup by name alone could therefore confuse two
// enumerations.
TEST(TechniqueSettingsDescriptors, OneSetPerEnumerationSharedByEveryTechnique) {
    using namespace Lumo::Controls::SwissEph::ViewModels;
    EXPECT_EQ(EnumChoiceFacet<DirectionMethod>::ItemsProperty()->Name(), EnumChoiceFacet<DirectionFrame>::ItemsProperty()->Name());
    EXPECT_NE(EnumChoiceFacet<DirectionMethod>::ItemsProperty(), EnumChoiceFacet<DirectionFrame>::ItemsProperty());
    EXPECT_NE(EnumChoiceFacet<DirectionMethod>::ItemsProperty()->PropertyType(),
              EnumChoiceFacet<DirectionFrame>::ItemsProperty()->PropertyType());
}

} // namespace
