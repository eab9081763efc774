/*
 * Checks the chart library's icon outlines: from which widgets they can be found, how they relate
 * to the application's own icons, and when they are built. The fixture fills a theme manager as a
 * running application does and attaches the library's resources to one window, so a lookup
 * starting inside that window can be compared with one starting elsewhere. The last test works on
 * a bare dictionary without a theme.
 */
#include "Controls.Charts/ResourceDictionaries/ChartIconResources.h"

#include "App/Resources/AppResources.h"
#include "Common/Exceptions.h"
#include "PresentationServices/Theming/GeometryResource.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Lumo::Controls::Charts;
using namespace Lumo::PresentationServices;

namespace {

// The application's resources and style list, as a running application has them.
class ChartIconResourcesTest : public ::testing::Test {
protected:
    // The application's resources go into the theme, while the chart library's are attached to the
    // one window; that difference is what the lookups below rely on.
    void SetUp() override {
        Orrivel::AppResources::Populate(theme.ApplicationResources());
        Orrivel::AppResources::PopulateStyles(theme);
        AttachChartLibraryResources(chartWindow);
    }
    ThemeManager theme{ThemeVariant::Light};
    QWidget chartWindow;
};

TEST_F(ChartIconResourcesTest, ClockIsFoundOnlyFromInsideAChartLibraryWindow) {
    QWidget mainWindow;
    // A child of the chart window, so a lookup from it has to climb to its parent to find the
    // clock. The parent also owns and deletes it.
    auto* momentRow = new QWidget(&chartWindow);
    EXPECT_FALSE(theme.TryFindResource("ClockGeometry").has_value());
    EXPECT_FALSE(theme.TryFindResource(&mainWindow, "ClockGeometry").has_value());
    const Geometry clock = theme.FindGeometry(momentRow, "ClockGeometry");
    EXPECT_EQ(clock->fillRule(), Qt::WindingFill);
    EXPECT_EQ(clock->boundingRect().toRect(), QRect(1, 1, 22, 22));
    EXPECT_EQ(theme.FindGeometry(&chartWindow, "ClockGeometry"), clock);
    // Keys the chart library does not hold come from the application and its style list.
    for (const char* key : {"SaveGeometry", "ChevronPathDataRight"})
        EXPECT_EQ(theme.FindGeometry(momentRow, key), theme.FindGeometry(key)) << key;
}

TEST_F(ChartIconResourcesTest, SharedIconsHaveTheApplicationsOutlinesInObjectsOfTheirOwn) {
    ResourceDictionary icons;
    PopulateChartIcons(icons);
    const QStringList keys{"SettingsGeometry", "AspectSettingsGeometry", "NatalChartGeometry",
                           "MundaneChartGeometry", "TransitChartGeometry", "PrimaryDirectionsChartGeometry",
                           "SecondaryProgressionsChartGeometry", "SolarArcDirectionsChartGeometry", "ClockGeometry"};
    ASSERT_EQ(icons.Keys(), keys);
    // Takes the first eight keys and leaves out ClockGeometry, which the application does not
    // hold.
    for (const QString& key : keys.first(8)) {
        const Geometry chart = theme.FindGeometry(&chartWindow, key);
        const Geometry application = theme.FindGeometry(key);
        // Compares the pointers and then the outlines behind them: separate objects with equal
        // contents.
        EXPECT_NE(chart, application) << key.toStdString();
        EXPECT_EQ(*chart, *application) << key.toStdString();
        EXPECT_EQ(chart->fillRule(), Qt::OddEvenFill) << key.toStdString();
    }
}

TEST(ChartIconDictionary, NothingIsParsedBeforeItsFirstLookupAndItCannotBeFilledTwice) {
    ResourceDictionary icons;
    PopulateChartIcons(icons);
    // Listing the keys must not build anything, or this loop would spoil its own check.
    for (const QString& key : icons.Keys()) EXPECT_FALSE(icons.IsBuilt(key)) << key.toStdString();
    const Geometry clock = GetGeometry(icons, "ClockGeometry");
    EXPECT_TRUE(icons.IsBuilt("ClockGeometry"));
    EXPECT_FALSE(icons.IsBuilt("SettingsGeometry"));
    // The second lookup returns the object built by the first, so holders of an icon share it.
    EXPECT_EQ(GetGeometry(icons, "ClockGeometry"), clock);
    // The keys are already present, so filling again is an error and not a silent replacement.
    EXPECT_THROW(PopulateChartIcons(icons), Lumo::ArgumentException);
}

} // namespace
