/*
 * Pins the category numbers and the built-in presets offered for chart aspects and chart bodies.
 * The expected tables are written out here as plain numbers and names, so a change in the
 * production tables shows up as a difference instead of being followed silently. Several tests
 * call CreateBaselinePresets and compare the result by position, which makes the order of the
 * presets part of what is checked. The last test takes the body numbers from those presets to the
 * ephemeris catalogue, to prove that they can be looked up there.
 */
#include "AppServices.SwissEph/AspectListCategoryExtensions.h"
#include "AppServices.SwissEph/ChartAspectPresetCategories.h"
#include "AppServices.SwissEph/ChartBodyPresetCategories.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace Lumo::AppServices::SwissEph;

namespace {

TEST(AspectListCategoryTest, EachChartKindHasItsCategory) {
    // Raw numbers instead of enumerators, so renumbering the enumeration fails here. The same
    // numbers stand under "Category" in the preset files, where a renumbering would move stored
    // presets to another category.
    const std::pair<ChartType, int> expected[] = {{ChartType::Mundane, 6},           {ChartType::Natal, 7},
                                                  {ChartType::Transit, 8},           {ChartType::PrimaryDirections, 12},
                                                  {ChartType::SolarArcDirections, 13}, {ChartType::SecondaryProgressions, 14}};
    for (auto [chartType, category] : expected)
        EXPECT_EQ(static_cast<int>(AspectListCategoryExtensions::ToAspectListCategory(chartType)), category);
}

TEST(AspectListCategoryTest, AnUnknownChartKindIsRefused) {
    for (int raw : {6, -1, 100}) {
        try {
            AspectListCategoryExtensions::ToAspectListCategory(static_cast<ChartType>(raw));
            // Reached only when the call returns normally. An exception of another type is not
            // caught below and fails the test by itself.
            ADD_FAILURE() << raw;
        } catch (const Lumo::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.Message(), "The chart type has no aspect list category.");
            EXPECT_EQ(e.ParamName(), "chartType");
        }
    }
}

TEST(ChartAspectPresetCategoriesTest, CategoriesAndTheirDescriptions) {
    std::vector<int> numbers;
    for (auto c : ChartAspectPresetCategories::Categories()) numbers.push_back(static_cast<int>(c));
    EXPECT_EQ(numbers, (std::vector<int>{6, 7, 8, 12, 13, 14}));
    EXPECT_EQ(ChartAspectPresetCategories::CategoryFanOut()->CategoryIds(), (std::vector<std::int32_t>{6, 7, 8, 12, 13, 14}));
    EXPECT_EQ(ChartAspectPresetCategories::CategoryBaselines()->CategoryIds(), (std::vector<std::int32_t>{6, 7, 8, 12, 13, 14}));
    // The second pair of parentheses calls the factory that BuiltInPresets hands out. It yields 24
    // presets: 8 for each of the categories 12, 13 and 14, and none for 6, 7 and 8.
    EXPECT_EQ(ChartAspectPresetCategories::CategoryFanOut()->BuiltInPresets()().size(), 24u);
}

TEST(ChartAspectPresetCategoriesTest, BuiltInPresetsAreEightPerDirectedCategory) {
    // The table as published, written out independently of the code under test.
    const std::vector<std::pair<std::string, std::vector<double>>> table{
        {"101 Conjunctions", {0}},
        {"102 Ptolemaic (Major Aspects)", {0, 60, 90, 120, 180, 240, 270, 300}},
        {"103 Keplerian (Minor Aspects)", {30, 45, 72, 135, 144, 150, 210, 216, 225}},
        {"2nd Harmonic", {0, 180}},
        {"3rd & 4th Harmonic", {0, 90, 120, 180, 240, 270}},
        {"3rd Harmonic", {0, 120, 240}},
        {"4th Harmonic", {0, 90, 180, 270}},
        {"8th Harmonic", {0, 45, 90, 135, 180, 225, 270, 315}},
    };
    const std::map<int, std::string> defaults{{12, "102 Ptolemaic (Major Aspects)"},
                                              {13, "8th Harmonic"},
                                              {14, "102 Ptolemaic (Major Aspects)"}};
    auto presets = ChartAspectPresetCategories::CreateBaselinePresets();
    // Has to stop the test on a wrong count: a 25th preset would give category 15 below, and
    // defaults.at would throw for it.
    ASSERT_EQ(presets.size(), 24u);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        // Presets come in blocks of eight, one block per category. Index 15 gives 12 + 15 / 8 = 13
        // and table row 15 % 8 = 7, the "8th Harmonic" of category 13.
        int category = 12 + static_cast<int>(i / 8);
        const auto& [name, items] = table[i % 8];
        EXPECT_EQ(presets[i]->CategoryId(), category);
        EXPECT_EQ(presets[i]->Name(), name);
        EXPECT_EQ(presets[i]->Items(), items);
        EXPECT_EQ(presets[i]->IsDefault(), defaults.at(category) == name) << name << " in " << category;
    }
    // Every call builds new objects with their own lists.
    auto again = ChartAspectPresetCategories::CreateBaselinePresets();
    EXPECT_NE(again[0], presets[0]);
    // Entry 1 is the Ptolemaic preset with eight angles. Growing it in the second set must leave
    // the first set at eight, or editing one preset would alter the built-in values of another.
    again[1]->Items().push_back(1);
    EXPECT_EQ(presets[1]->Items().size(), 8u);
}

TEST(ChartAspectPresetCategoriesTest, CopyingIntoACategoryKeepsTheDefaultAndCopiesTheList) {
    auto source = ChartAspectPresetCategories::CreateBaselinePresets()[15];  // "8th Harmonic", category 13
    ASSERT_EQ(source->Name(), "8th Harmonic");
    ASSERT_TRUE(source->IsDefault());
    auto copy = ChartAspectPresetCategories::WithCategory(*source, 7);
    EXPECT_EQ(copy->Category(), AspectListCategory::ChartNatal);
    EXPECT_EQ(copy->Name(), "8th Harmonic");
    EXPECT_TRUE(copy->IsDefault());
    EXPECT_EQ(copy->Items(), source->Items());
    // The contents are equal, so only the addresses can show that the copy has a list of its own.
    EXPECT_NE(&copy->Items(), &source->Items());
}

TEST(ChartBodyPresetCategoriesTest, BuiltInPresetsAreOneDefaultPerDirectedBodyList) {
    std::vector<int> numbers;
    for (auto c : ChartBodyPresetCategories::Categories()) numbers.push_back(static_cast<int>(c));
    // 11 and 12 are valid body categories too, but they have no built-in preset; the expected
    // table below starts at 23.
    EXPECT_EQ(numbers, (std::vector<int>{11, 12, 23, 24, 25, 26, 27, 28}));
    EXPECT_EQ(ChartBodyPresetCategories::CategoryBaselines()->CategoryIds(),
              (std::vector<std::int32_t>{11, 12, 23, 24, 25, 26, 27, 28}));

    const std::vector<std::int32_t> pluto{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000, 1001};
    const std::vector<std::tuple<int, std::string, std::vector<std::int32_t>>> expected{
        {23, "Moon -> Saturn", {0, 1, 2, 3, 4, 5, 6}},
        {24, "Luminaries & Angles", {0, 1, 1000, 1001}},
        {25, "Moon -> Pluto & Angles", pluto},
        {26, "Moon -> Pluto & Angles", pluto},
        {27, "Moon -> Mars & Angles", {0, 1, 2, 3, 4, 1000, 1001}},
        {28, "Moon -> Pluto & Angles", pluto},
    };
    auto presets = ChartBodyPresetCategories::CreateBaselinePresets();
    ASSERT_EQ(presets.size(), expected.size());
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const auto& [category, name, bodies] = expected[i];
        EXPECT_EQ(presets[i]->CategoryId(), category);
        EXPECT_EQ(presets[i]->Name(), name);
        EXPECT_EQ(presets[i]->BodyNumbers(), bodies);
        EXPECT_TRUE(presets[i]->IsDefault());
    }
    EXPECT_EQ(presets[0]->BodyNumbers().size(), 7u);  // the Sun included
    EXPECT_EQ(presets[1]->BodyNumbers().size(), 4u);
    // Presets 2 and 3 hold the same bodies, so a list shared between them would pass the value
    // checks above and only shows in the address.
    EXPECT_NE(&presets[2]->BodyNumbers(), &presets[3]->BodyNumbers());
}

TEST(ChartPresetTest, CategoryChangesAreNotified) {
    ChartAspectsPreset preset("A", {0}, AspectListCategory::ChartNatal);
    std::vector<std::string> changed;
    preset.PropertyChanged().Subscribe([&](const std::string& n) { changed.push_back(n); });
    // Sets the value the preset already has, which must raise nothing. Only the change to
    // ChartTransit below is recorded, hence a single "Category" entry after two calls.
    preset.SetCategory(AspectListCategory::ChartNatal);
    preset.SetCategory(AspectListCategory::ChartTransit);
    EXPECT_EQ(changed, std::vector<std::string>{"Category"});
    EXPECT_EQ(preset.CategoryId(), 8);
    EXPECT_FALSE(preset.IsDefault());
}

} // namespace

#include "SwissEphemeris/GeoEphemerisBodies.h"

namespace {

TEST(ChartBodyPresetCategoriesTest, BuiltInBodiesAreChartPointsOfTheGeocentricCatalogue) {
    Lumo::SwissEphemeris::GeoEphemerisBodies catalogue;
    // Looks each number up and compares it with the number of the body that comes back, so a
    // lookup that answers with some other body is caught as well.
    for (const auto& preset : ChartBodyPresetCategories::CreateBaselinePresets())
        for (auto nbr : preset->BodyNumbers())
            EXPECT_EQ(catalogue.GetBody(nbr).Nbr, nbr) << preset->Name() << " holds " << nbr;
    std::vector<std::string> names;
    auto presets = ChartBodyPresetCategories::CreateBaselinePresets();
    for (auto nbr : presets[1]->BodyNumbers())
        names.push_back(catalogue.GetBody(nbr).Name);
    // The names follow the order of the numbers 0, 1, 1000, 1001 in the "Luminaries & Angles"
    // preset.
    EXPECT_EQ(names, (std::vector<std::string>{"Sun", "Moon", "Ascendant", "Medium Coeli"}));
}

} // namespace
