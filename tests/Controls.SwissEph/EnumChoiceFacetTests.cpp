/*
 * Tests a facet that presents one enum setting as a list of choices while the value itself stays
 * with an owner. The facet reads and writes through callbacks, and the small owner below counts
 * those calls and records the property notices. Each test changes the value from the facet's side
 * or the owner's side and compares what was stored, counted and announced.
 */
#include "Controls.SwissEph/ViewModels/EnumChoiceFacet.h"
#include "SwissEphemeris/DirectionKey.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using Lumo::Controls::SwissEph::ViewModels::EnumChoiceFacet;
using Lumo::SwissEphemeris::DirectionKey;

namespace {

// An owner that keeps the setting in a field and may refuse changes.
struct Owner {
    DirectionKey Stored = DirectionKey::Naibod;
    bool Refuse = false;
    // Counts attempts, including refused ones, so a test can tell a refused write from one that
    // was never made.
    int Writes = 0;
    int Changes = 0;
    std::vector<std::string> Notices;

    // Leaving out the list offers all members, which is not the same as passing an empty list. The
    // callbacks capture this owner, so the tests declare it before the facet and it is destroyed
    // last.
    std::unique_ptr<EnumChoiceFacet<DirectionKey>> Build(std::optional<std::vector<DirectionKey>> offered = std::nullopt) {
        auto facet = std::make_unique<EnumChoiceFacet<DirectionKey>>(
            [this] { return Stored; },
            [this](DirectionKey v) {
                ++Writes;
                if (!Refuse) Stored = v;
            },
            [this] { ++Changes; }, std::move(offered));
        // Subscribed after construction, so `Notices` holds nothing from the constructor. `Writes`
        // and `Changes` do count from the start.
        facet->PropertyChanged().Subscribe([this](const std::string& name) { Notices.push_back(name); });
        return facet;
    }
};

TEST(EnumChoiceFacet, OffersEveryMemberInValueOrderAndSelectsTheOwnersValue) {
    Owner owner;
    auto facet = owner.Build();
    ASSERT_EQ(facet->Items().size(), 7u);
    EXPECT_EQ(facet->Items().front().Value(), DirectionKey::Ptolemy);
    EXPECT_EQ(facet->Items().back().Value(), DirectionKey::UserDefined);
    ASSERT_NE(facet->SelectedItem(), nullptr);
    EXPECT_EQ(facet->SelectedItem()->Value(), DirectionKey::Naibod);
    EXPECT_EQ(facet->Name(), "Naibod (59'08\" per Year)");
    // The owner's value is among the choices, so construction only reads it.
    EXPECT_EQ(owner.Writes, 0);
}

TEST(EnumChoiceFacet, SettingANewValueWritesNotifiesInOrderAndCallsBack) {
    Owner owner;
    auto facet = owner.Build();
    facet->SetValue(DirectionKey::Cardan);
    EXPECT_EQ(owner.Stored, DirectionKey::Cardan);
    EXPECT_EQ(facet->SelectedItem()->Value(), DirectionKey::Cardan);
    EXPECT_EQ(facet->Name(), "Cardan (59'12\" per Year)");
    // The sequence is part of the check, not just the three names. Compare the different order
    // after a refresh in the last test.
    EXPECT_EQ(owner.Notices, (std::vector<std::string>{"Value", "Name", "SelectedItem"}));
    EXPECT_EQ(owner.Changes, 1);
}

TEST(EnumChoiceFacet, SettingTheSameValueDoesNothing) {
    Owner owner;
    auto facet = owner.Build();
    facet->SetValue(DirectionKey::Naibod);
    EXPECT_TRUE(owner.Notices.empty());
    EXPECT_EQ(owner.Writes, 0);
    EXPECT_EQ(owner.Changes, 0);
}

TEST(EnumChoiceFacet, ARefusedValueStillNotifiesSoTheViewShowsTheStoredValueAgain) {
    Owner owner;
    auto facet = owner.Build();
    owner.Refuse = true;
    // The write is tried once and the owner keeps Naibod. The notices still go out, but the change
    // callback does not, because the stored value is the same as before.
    facet->SetSelectedItem(facet->FindItem(DirectionKey::Ptolemy));
    EXPECT_EQ(owner.Writes, 1);
    EXPECT_EQ(owner.Stored, DirectionKey::Naibod);
    EXPECT_EQ(facet->SelectedItem()->Value(), DirectionKey::Naibod);
    EXPECT_EQ(owner.Notices, (std::vector<std::string>{"Value", "Name", "SelectedItem"}));
    EXPECT_EQ(owner.Changes, 0);
}

TEST(EnumChoiceFacet, ChoosingNoItemLeavesEverythingAlone) {
    Owner owner;
    auto facet = owner.Build();
    facet->SetSelectedItem(nullptr);
    EXPECT_EQ(owner.Stored, DirectionKey::Naibod);
    EXPECT_TRUE(owner.Notices.empty());
    EXPECT_EQ(owner.Changes, 0);
}

TEST(EnumChoiceFacet, AnExplicitListOffersEachValueOnceInFirstOccurrenceOrder) {
    Owner owner;
    // The second Cardan is dropped and the first keeps its place, leaving Cardan, Naibod and not
    // the enum's own order.
    auto facet = owner.Build(std::vector{DirectionKey::Cardan, DirectionKey::Naibod, DirectionKey::Cardan});
    ASSERT_EQ(facet->Items().size(), 2u);
    EXPECT_EQ(facet->Items()[0].Value(), DirectionKey::Cardan);
    EXPECT_EQ(facet->Items()[1].Value(), DirectionKey::Naibod);
}

TEST(EnumChoiceFacet, AnOwnerValueOutsideTheListIsReplacedByTheFirstWithoutACallback) {
    Owner owner;
    owner.Stored = DirectionKey::UserDefined;
    // The correction happens during construction: UserDefined is not offered, so the first choice,
    // Cardan, is written to the owner.
    auto facet = owner.Build(std::vector{DirectionKey::Cardan, DirectionKey::Naibod});
    EXPECT_EQ(owner.Stored, DirectionKey::Cardan);
    EXPECT_EQ(facet->SelectedItem()->Value(), DirectionKey::Cardan);
    EXPECT_EQ(owner.Changes, 0);
}

TEST(EnumChoiceFacet, AnEmptyListIsRefusedWithTheTypesName) {
    Owner owner;
    try {
        // The exception comes from the constructor, so no facet exists afterwards. FAIL is reached
        // only if nothing was thrown.
        owner.Build(std::vector<DirectionKey>{});
        FAIL() << "an empty choice list was accepted";
    } catch (const Lumo::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "A DirectionKey setting must offer at least one value; a dropdown with no items cannot "
                               "present a choice.");
        EXPECT_EQ(e.ParamName(), "offered");
    }
}

TEST(EnumChoiceFacet, RefreshFollowsTheOwnerAndLeavesAnUnofferedValueUnselected) {
    Owner owner;
    auto facet = owner.Build(std::vector{DirectionKey::Cardan, DirectionKey::Naibod});
    owner.Notices.clear();
    owner.Stored = DirectionKey::Ptolemy;
    // Unlike construction, a refresh does not correct the owner. Ptolemy stays stored and gives
    // the name, but no item is selected because it is not on offer.
    facet->Refresh();
    EXPECT_EQ(facet->SelectedItem(), nullptr);
    EXPECT_EQ(facet->Name(), "Ptolemy (1\u00B0 per Year)");
    EXPECT_EQ(owner.Notices, (std::vector<std::string>{"Name", "SelectedItem", "Value"}));
    EXPECT_EQ(owner.Stored, DirectionKey::Ptolemy);

    owner.Notices.clear();
    facet->Refresh();  // nothing changed: only "Value" is raised
    EXPECT_EQ(owner.Notices, (std::vector<std::string>{"Value"}));
    EXPECT_EQ(owner.Changes, 0);
}

} // namespace
