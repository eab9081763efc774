// Wheel entities and their context-menu items: equality by kind and members, the shared separator,
// and identity where the menu compares commands and submenus.
#include "Controls.Charts/Entities/ChartEntity.h"
#include "Controls.Charts/Entities/ChartEntityMenuItem.h"

#include "RecordPrinting.h"
#include "RecordTestValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts {
namespace {

using ChartEngine::AspectHit;
using ChartEngine::ChartPoint;

using RecordTestValues::NaN;

// Fills in only what the cases vary, plus a distance of 1.0 that is the same for all points. The
// other fields keep their defaults, so two points built from the same arguments are equal.
ChartPoint Point(int nbr, const char* name, double longitude) {
    ChartPoint point;
    point.Body.Nbr = nbr;
    point.Body.Name = name;
    point.Longitude = longitude;
    point.Distance = 1.0;
    return point;
}

// The numbers agree with each other: 100.5 - 10 = 90.5 of separation, 90 - 90.5 = -0.5 of offset,
// and 10 - 100.5 = -90.5, which on the circle is 269.5.
AspectHit SunMarsSquare() {
    AspectHit hit;
    hit.A = Point(0, "Sun", 10.0);
    hit.B = Point(4, "Mars", 100.5);
    hit.AspectAngle = 90.0;
    hit.Separation = 90.5;
    hit.OrbOffset = -0.5;
    hit.PhaseAngle = 269.5;
    return hit;
}

// Works on its own copy and leaves the separation and offset as they were, so a case built with it
// differs from the original hit in the angle alone.
AspectHit WithAngle(AspectHit hit, std::optional<double> angle) {
    hit.AspectAngle = angle;
    return hit;
}

// One row of the table: two entities, whether they must compare equal, and a name that becomes
// part of the test's name.
struct EntityCase {
    const char* Name;
    ChartEntity A;
    ChartEntity B;
    bool Equal;
};

class ChartEntityEqualityTest : public ::testing::TestWithParam<EntityCase> {};

TEST_P(ChartEntityEqualityTest, EqualOnlyForTheSameKindWithEqualMembers) {
    const auto& c = GetParam();
    EXPECT_EQ(c.A == c.B, c.Equal) << ToString(c.A) << "\n" << ToString(c.B);
    // Compares in the opposite order as well, so an equality that depends on which side an entity
    // stands is caught.
    EXPECT_EQ(c.B == c.A, c.Equal);
}

// Some rows fix choices that are easy to break. Two NaN longitudes count as equal, unlike with
// plain floating-point comparison. Bodies 0 named Sun and Sol are equal because the name is not
// compared, while their longitude is. House 3 and sign 3 differ although they hold the same
// number. Names must be unique and made of letters, digits or underscores, since gtest builds test
// names from them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartEntityEqualityTest,
    ::testing::Values(
        EntityCase{"CuspsWithSameHouseAndLongitude", CuspEntity{3, 123.5}, CuspEntity{3, 123.5}, true},
        EntityCase{"CuspsWithOtherLongitude", CuspEntity{3, 123.5}, CuspEntity{3, 123.25}, false},
        EntityCase{"CuspsOfOtherHouses", CuspEntity{3, 123.5}, CuspEntity{4, 123.5}, false},
        EntityCase{"CuspsWithNaNLongitude", CuspEntity{3, NaN}, CuspEntity{3, NaN}, true},
        EntityCase{"HouseAndCuspOfThatHouse", HouseEntity{3}, CuspEntity{3, 123.5}, false},
        EntityCase{"SameHouse", HouseEntity{3}, HouseEntity{3}, true},
        EntityCase{"OtherHouse", HouseEntity{3}, HouseEntity{9}, false},
        EntityCase{"HouseAndSignWithSameNumber", HouseEntity{3}, SignEntity{3}, false},
        EntityCase{"SameSign", SignEntity{0}, SignEntity{0}, true},
        EntityCase{"OtherSign", SignEntity{0}, SignEntity{11}, false},
        EntityCase{"BodiesWithSameNumberOtherName", BodyEntity{Point(0, "Sun", 10.0)},
                   BodyEntity{Point(0, "Sol", 10.0)}, true},
        EntityCase{"BodiesAtOtherLongitudes", BodyEntity{Point(0, "Sun", 10.0)}, BodyEntity{Point(0, "Sun", 11.0)},
                   false},
        EntityCase{"OtherBodies", BodyEntity{Point(0, "Sun", 10.0)}, BodyEntity{Point(1, "Moon", 10.0)}, false},
        EntityCase{"SameAspect", AspectEntity{SunMarsSquare()}, AspectEntity{SunMarsSquare()}, true},
        EntityCase{"AspectWithOtherAngle", AspectEntity{SunMarsSquare()},
                   AspectEntity{WithAngle(SunMarsSquare(), 120.0)}, false},
        EntityCase{"AspectAndParallel", AspectEntity{SunMarsSquare()},
                   AspectEntity{WithAngle(SunMarsSquare(), std::nullopt)}, false},
        EntityCase{"BodyAndAspectOfThatBody", BodyEntity{SunMarsSquare().A}, AspectEntity{SunMarsSquare()}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ChartEntityTest, TextFormsNameTheKindAndMembers) {
    EXPECT_EQ(ToString(CuspEntity{3, 123.5}), "CuspEntity { HouseNumber = 3, Longitude = 123.5 }");
    EXPECT_EQ(ToString(HouseEntity{12}), "HouseEntity { HouseNumber = 12 }");
    EXPECT_EQ(ToString(SignEntity{0}), "SignEntity { SignIndex = 0 }");
    // The nested point's text is taken from the point itself, so this test fixes only the wrapper
    // around it and does not fail when the point's own format changes.
    EXPECT_EQ(ToString(BodyEntity{Point(0, "Sun", 10.0)}),
              "BodyEntity { Point = " + Point(0, "Sun", 10.0).ToString() + " }");
    EXPECT_EQ(ToString(AspectEntity{SunMarsSquare()}), "AspectEntity { Hit = " + SunMarsSquare().ToString() + " }");
}

// ---- context-menu items ------------------------------------------------------------------------

std::shared_ptr<ChartMenuCommand> MakeCommand() {
    // Every call creates a new object that does nothing, so two results are never the same command
    // to a comparison by identity.
    return std::make_shared<RelayCommand<ChartMenuCommandParameter>>([](const ChartMenuCommandParameter&) {});
}

TEST(ChartEntityMenuItemTest, SeparatorIsOneSharedEnabledSeparatorWithNothingElse) {
    const ChartEntityMenuItem& separator = ChartEntityMenuItem::Separator();
    // Compares addresses: repeated calls must give back the same object and not equal copies.
    EXPECT_EQ(&separator, &ChartEntityMenuItem::Separator());
    EXPECT_TRUE(separator.IsSeparator);
    EXPECT_TRUE(separator.IsEnabled);
    EXPECT_EQ(separator.Header, "");
    EXPECT_EQ(separator.Command, nullptr);
    EXPECT_FALSE(separator.CommandParameter.HasValue());
    EXPECT_EQ(separator.AutomationId, std::nullopt);
    EXPECT_EQ(separator.Items, nullptr);
    // An item written out by hand equals the shared one, so equality rests on the members and not
    // on the address. Leaving out the separator flag is enough to make them differ.
    EXPECT_EQ(separator, (ChartEntityMenuItem{.Header = "", .IsEnabled = true, .IsSeparator = true}));
    EXPECT_NE(separator, (ChartEntityMenuItem{.Header = "", .IsEnabled = true}));
}

// The order of the members matters: they are initialised from top to bottom, and Base copies the
// pointers in Command and Items, which must therefore be set before it.
struct MenuFixture {
    std::shared_ptr<ChartMenuCommand> Command = MakeCommand();
    ChartEntityMenuItems Items = std::make_shared<const std::vector<ChartEntityMenuItem>>(
        std::vector{ChartEntityMenuItem{.Header = "Aspect", .IsEnabled = true}, ChartEntityMenuItem::Separator()});
    ChartEntityMenuItem Base{.Header = "Copy Position",
                             .Command = Command,
                             .CommandParameter = std::string("Sun 10°00' Aries"),
                             .AutomationId = "ChartEntityMenuItem_CopyPosition",
                             .Items = Items,
                             .IsEnabled = true};
};

struct MenuChange {
    const char* Name;
    bool StaysEqual;
    // Alters a copy of the base item. The fixture is passed as well, for changes that need to
    // start from the original submenu.
    std::function<void(ChartEntityMenuItem&, const MenuFixture&)> Apply;
};

class ChartEntityMenuItemEqualityTest : public ::testing::TestWithParam<MenuChange> {};

TEST_P(ChartEntityMenuItemEqualityTest, TextsByValueCommandAndSubmenuByIdentity) {
    const MenuFixture fixture;
    // Copying the item copies its pointers, so the command and submenu remain the same objects
    // until the change replaces them. This is why the row that changes nothing stays equal.
    ChartEntityMenuItem changed = fixture.Base;
    GetParam().Apply(changed, fixture);
    EXPECT_EQ(changed == fixture.Base, GetParam().StaysEqual) << changed.ToString() << "\n" << fixture.Base.ToString();
}

// Apart from the row without a change, only a parameter text rebuilt with the same characters
// stays equal. A missing automation id and an empty one are both different from the base, and the
// header is compared with regard to case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartEntityMenuItemEqualityTest,
    ::testing::Values(
        MenuChange{"Nothing", true, [](auto&, const auto&) {}},
        MenuChange{"EqualButDistinctParameterText", true,
                   [](auto& item, const auto&) { item.CommandParameter = std::string("Sun 10°00' Aries"); }},
        MenuChange{"OtherParameterText", false,
                   [](auto& item, const auto&) { item.CommandParameter = std::string("Sun 11°00' Aries"); }},
        MenuChange{"ParameterOfAnotherType", false,
                   [](auto& item, const auto&) { item.CommandParameter = Point(0, "Sun", 10.0); }},
        MenuChange{"NoParameter", false, [](auto& item, const auto&) { item.CommandParameter = {}; }},
        MenuChange{"AnotherCommandObject", false, [](auto& item, const auto&) { item.Command = MakeCommand(); }},
        MenuChange{"NoCommand", false, [](auto& item, const auto&) { item.Command = nullptr; }},
        MenuChange{"EqualButDistinctSubmenu", false,
                   [](auto& item, const auto& f) {
                       // The new list has the same entries but is another object, and the submenu
                       // is compared by pointer, so the items must come out unequal.
                       item.Items = std::make_shared<const std::vector<ChartEntityMenuItem>>(*f.Items);
                   }},
        MenuChange{"NoSubmenu", false, [](auto& item, const auto&) { item.Items = nullptr; }},
        MenuChange{"HeaderInOtherCase", false, [](auto& item, const auto&) { item.Header = "copy position"; }},
        MenuChange{"NoAutomationId", false, [](auto& item, const auto&) { item.AutomationId = std::nullopt; }},
        MenuChange{"EmptyAutomationId", false, [](auto& item, const auto&) { item.AutomationId = ""; }},
        MenuChange{"Disabled", false, [](auto& item, const auto&) { item.IsEnabled = false; }},
        MenuChange{"MadeSeparator", false, [](auto& item, const auto&) { item.IsSeparator = true; }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ChartMenuCommandParameterTest, GivesBackTheHeldValueOnlyAsItsOwnType) {
    const ChartMenuCommandParameter parameter = Point(4, "Mars", 100.5);
    ASSERT_TRUE(parameter.HasValue());
    // Checked before the dereference on the next line. Asking for a type other than the one held
    // gives null and no conversion, and an empty parameter gives null as well.
    ASSERT_NE(parameter.TryGet<ChartPoint>(), nullptr);
    EXPECT_EQ(*parameter.TryGet<ChartPoint>(), Point(4, "Mars", 100.5));
    EXPECT_EQ(parameter.TryGet<std::string>(), nullptr);
    EXPECT_EQ(parameter.ToString(), Point(4, "Mars", 100.5).ToString());
    EXPECT_EQ(ChartMenuCommandParameter().TryGet<ChartPoint>(), nullptr);
    EXPECT_EQ(ChartMenuCommandParameter(), ChartMenuCommandParameter());
}

TEST(ChartMenuCommandParameterTest, CommandReceivesTheEntrysParameter) {
    std::optional<ChartPoint> received;
    // Dereferences the result without a check, so this command works only with a parameter that
    // holds a point. The optional also shows whether the command ran at all.
    const auto command = std::make_shared<RelayCommand<ChartMenuCommandParameter>>(
        [&](const ChartMenuCommandParameter& p) { received = *p.TryGet<ChartPoint>(); });
    const ChartEntityMenuItem item{.Header = "Metrics",
                                   .Command = command,
                                   .CommandParameter = Point(1, "Moon", 200.0),
                                   .AutomationId = "ChartEntityMenuItem_Metrics",
                                   .IsEnabled = true};
    // The item does not pass its parameter on by itself: whoever runs the command hands it over,
    // as here.
    item.Command->Execute(item.CommandParameter);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->Body.Nbr, 1);
    EXPECT_DOUBLE_EQ(received->Longitude, 200.0);
}

} // namespace
} // namespace Lumo::Controls::Charts
