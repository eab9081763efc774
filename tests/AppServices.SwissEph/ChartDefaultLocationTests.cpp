/*
 * Checks the lookup of a chart location by its name in a sequence of shared locations. One
 * parameterised test runs a table of names against a fixed list, and two plain tests cover an
 * empty vector and an ObservableList. Results are compared as shared pointers, so a match has to
 * be the very object held by the sequence.
 */
#include "AppServices.SwissEph/ChartDefaultLocation.h"
#include "Common/ObservableList.h"

#include <gtest/gtest.h>

namespace {

using Lumo::AppServices::SwissEph::ChartDefaultLocation;
using Lumo::SwissEphemeris::Location;

std::shared_ptr<Location> Place(const std::string& name, double latitude = 0) {
    return std::make_shared<Location>(name, "Etc/UTC", latitude, 0, 0);
}

struct FindCase {
    const char* Label;
    std::optional<std::string> Name;
    // Index into the vector built in MatchesNamesOrdinally, so reordering that list means
    // renumbering the cases.
    int ExpectedIndex; // -1: nothing found
};

class ChartDefaultLocationFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(ChartDefaultLocationFind, MatchesNamesOrdinally) {
    // Two "Berlin" entries: the first in sequence order wins.
    const std::vector<std::shared_ptr<Location>> locations{Place("London"), Place("Berlin", 1), Place("Berlin", 2),
                                                           Place(""), Place("Zürich")};
    const auto found = ChartDefaultLocation::Find(GetParam().Name, locations);
    // The sign is tested before the cast, because -1 as std::size_t would index far past the end.
    if (GetParam().ExpectedIndex < 0)
        EXPECT_EQ(found, nullptr);
    else
        EXPECT_EQ(found, locations[static_cast<std::size_t>(GetParam().ExpectedIndex)]);
}

// The decomposed case spells ü as u plus a combining mark. It looks the same but has other bytes,
// so it must not match. An empty name finds the empty entry at 3, while an absent name finds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartDefaultLocationFind,
    ::testing::Values(FindCase{"FirstOfTwoEqualNames", "Berlin", 1}, FindCase{"OnlyMatch", "London", 0},
                      FindCase{"OtherLetterCase", "berlin", -1}, FindCase{"TrailingSpace", "Berlin ", -1},
                      FindCase{"LeadingSpace", " Berlin", -1}, FindCase{"UnknownName", "Paris", -1},
                      FindCase{"EmptyNameFindsEmptyName", "", 3}, FindCase{"NonAsciiExact", "Zürich", 4},
                      FindCase{"NonAsciiDecomposed", "Zu\xCC\x88rich", -1}, FindCase{"AbsentName", std::nullopt, -1}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(ChartDefaultLocation, EmptySequenceFindsNothing) {
    EXPECT_EQ(ChartDefaultLocation::Find(std::optional<std::string>("Berlin"), std::vector<std::shared_ptr<Location>>{}),
              nullptr);
}

TEST(ChartDefaultLocation, LooksUpTheLiveCollection) {
    Lumo::ObservableList<std::shared_ptr<Location>> items;
    items.Add(Place("A"));
    items.Add(Place("B"));
    EXPECT_EQ(ChartDefaultLocation::Find(std::optional<std::string>("B"), items), items[1]);
}

} // namespace
