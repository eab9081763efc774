#include "Controls.Charts/ResourceDictionaries/ChartIconResources.h"
#include "Controls.Core/ResourceDictionaries/ApplicationGeometryResources.h"
#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"
#include "Controls.Core/ResourceDictionaries/ControlGeometries.h"

#include "Common/Exceptions.h"

#include <gtest/gtest.h>

using namespace Lumo::Controls;
using Lumo::PresentationServices::GeometryDictionary;

namespace {

TEST(ApplicationGeometries, HoldTheIconsAndControlGeometriesAndParseThemAll) {
    auto resources = Core::ApplicationGeometryResources();
    EXPECT_EQ(Core::ApplicationIconKeys().size(), 26u);
    EXPECT_EQ(resources->Count(), 31u);
    for (const std::string& key : resources->Keys()) {
        const auto geometry = resources->Get(key);
        EXPECT_FALSE(geometry->isEmpty()) << key;
        EXPECT_EQ(geometry, resources->Get(key)) << key;
        EXPECT_EQ(geometry->fillRule(), Qt::OddEvenFill) << key;
    }
}

TEST(ApplicationGeometries, ChevronsHaveTheirStatedTipsAndExtents) {
    auto resources = Core::ApplicationGeometryResources();
    struct Case { const char* key; QRectF box; QPointF tip; };
    for (const Case& c : {Case{"ChevronPathDataRight", QRectF(0, 0, 10, 20), QPointF(10, 10)},
                          Case{"ChevronPathDataLeft", QRectF(-10, -20, 10, 20), QPointF(-10, -10)},
                          Case{"ChevronPathDataUp", QRectF(0, -10, 20, 10), QPointF(10, -10)},
                          Case{"ChevronPathDataDown", QRectF(-20, 0, 20, 10), QPointF(-10, 10)}}) {
        const auto path = resources->Get(c.key);
        EXPECT_EQ(path->boundingRect(), c.box) << c.key;
        bool tipFound = false;
        for (int i = 0; i < path->elementCount(); ++i) tipFound |= QPointF(path->elementAt(i)) == c.tip;
        EXPECT_TRUE(tipFound) << c.key;
    }
}

TEST(ApplicationGeometries, TimeSeparatorIsTwoDotsWithTheStatedExtents) {
    const auto path = Core::ApplicationGeometryResources()->Get("TimeSeparatorGeometry");
    const auto figures = path->toSubpathPolygons();
    ASSERT_EQ(figures.size(), 2);
    const QRectF lower = figures[0].boundingRect(), upper = figures[1].boundingRect();
    EXPECT_NEAR(lower.left(), 229.09, 0.3);
    EXPECT_NEAR(lower.right(), 282.78, 0.3);
    EXPECT_NEAR(lower.top(), 287.29, 0.3);
    EXPECT_NEAR(lower.bottom(), 341.17, 0.3);
    EXPECT_NEAR(upper.left(), 229.06, 0.3);
    EXPECT_NEAR(upper.top(), 178.86, 0.3);
    EXPECT_NEAR(upper.bottom(), 232.63, 0.3);
}

TEST(ControlGeometries, EachDictionaryBuildsItsOwnObjectsAndCannotBeFilledTwice) {
    GeometryDictionary first, second;
    Core::PopulateControlGeometries(first);
    Core::PopulateControlGeometries(second);
    EXPECT_NE(first.Get("ChevronPathDataDown"), second.Get("ChevronPathDataDown"));
    EXPECT_EQ(*first.Get("ChevronPathDataDown"), *second.Get("ChevronPathDataDown"));
    EXPECT_THROW(Core::PopulateControlGeometries(first), Lumo::ArgumentException);
}

TEST(ChartIconResources, ClockIsFoundOnlyInTheChartLibraryScope) {
    EXPECT_EQ(Core::ApplicationGeometryScope().TryFind("ClockGeometry"), nullptr);
    const auto clock = Charts::ChartLibraryGeometryScope().Find("ClockGeometry");
    EXPECT_EQ(clock->fillRule(), Qt::WindingFill);
    EXPECT_EQ(clock->boundingRect().toRect(), QRect(1, 1, 22, 22));
    // Keys the chart library does not hold come from the application.
    EXPECT_EQ(Charts::ChartLibraryGeometryScope().Find("SaveGeometry"),
              Core::ApplicationGeometryResources()->Get("SaveGeometry"));
}

TEST(ChartIconResources, SharedIconsHaveTheApplicationsOutlines) {
    auto icons = Charts::ChartIconResources();
    EXPECT_EQ(icons->Count(), 9u);
    for (const std::string& key : icons->Keys()) {
        if (key == "ClockGeometry") continue;
        EXPECT_EQ(icons->Markup(key), Core::ApplicationIconMarkup(key)) << key;
        // The chart library builds its own object, of the same shape.
        EXPECT_EQ(*Charts::ChartLibraryGeometryScope().Find(key), *Core::ApplicationGeometryResources()->Get(key));
    }
}

TEST(ChartIconResources, NothingIsParsedBeforeItsFirstLookup) {
    GeometryDictionary dictionary;
    Charts::PopulateChartIcons(dictionary);
    for (const std::string& key : dictionary.Keys()) EXPECT_FALSE(dictionary.IsBuilt(key)) << key;
    dictionary.Get("ClockGeometry");
    EXPECT_TRUE(dictionary.IsBuilt("ClockGeometry"));
    EXPECT_FALSE(dictionary.IsBuilt("SettingsGeometry"));
}

} // namespace
