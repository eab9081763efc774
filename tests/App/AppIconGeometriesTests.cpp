/*
 * Tests the application's icon resources through a theme manager: which keys are published and in
 * what order, that an icon is built when first looked up and then shared by both variants, and
 * that the chevron icons match the outlines used by controls. The expected key list drives both
 * the order test and the lookup test.
 */
#include "App/Resources/AppResources.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <gtest/gtest.h>

using namespace Lumo::PresentationServices;

namespace {

// The application's icon keys as the application resources publish them, in their order.
const QStringList kPublishedIconKeys{
    "AppIconGeometry", "MundaneChartGeometry", "NatalChartGeometry", "TransitChartGeometry",
    "PrimaryDirectionsChartGeometry", "SolarArcDirectionsChartGeometry", "SecondaryProgressionsChartGeometry",
    "SettingsGeometry", "AspectSettingsGeometry", "LocationGeometry", "BirthGeometry", "ToggleGeometry",
    "InformationDialogGeometry", "QuestionGeometry", "DownloadGeometry", "CopyItemGeometry", "SaveGeometry",
    "SaveAsGeometry", "OpenFolderGeometry", "ExportGeometry", "ImportGeometry", "ExitApplicationGeometry",
    "ChevronLeftGeometry", "ChevronRightGeometry", "ChevronUpGeometry", "ChevronDownGeometry"};

// Each test gets a fresh manager in the Light variant, filled with the application resources but
// not the styles, so lookups in one test cannot affect another.
class AppIconGeometriesTest : public ::testing::Test {
protected:
    void SetUp() override { Orrivel::AppResources::Populate(theme.ApplicationResources()); }
    ThemeManager theme{ThemeVariant::Light};
};

} // namespace

TEST_F(AppIconGeometriesTest, TheIconsFollowTheMenuIconMarginInTheApplicationResources) {
    const QStringList keys = theme.ApplicationResources().Keys();
    // Stops the test here on an empty list, since first() needs at least one element.
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_EQ(keys.first(), "MenuIconPresenterMargin");
    // List equality compares order as well as content, so a moved, missing or extra key fails.
    EXPECT_EQ(keys.mid(1), kPublishedIconKeys);
}

TEST_F(AppIconGeometriesTest, EachIconIsParsedOnItsFirstLookupAndIsTheSameObjectInBothVariants) {
    for (const QString& key : kPublishedIconKeys) {
        // Has to come before FindGeometry, because that lookup is what builds the icon.
        EXPECT_FALSE(theme.ApplicationResources().IsBuilt(key)) << key.toStdString();
        theme.SetVariant(ThemeVariant::Light);
        const Geometry icon = theme.FindGeometry(key);
        EXPECT_TRUE(theme.ApplicationResources().IsBuilt(key)) << key.toStdString();
        EXPECT_FALSE(icon->isEmpty()) << key.toStdString();
        EXPECT_EQ(icon->fillRule(), Qt::OddEvenFill) << key.toStdString();
        theme.SetVariant(ThemeVariant::Dark);
        // Geometry is compared as a handle here, so equality means the same object, not just an
        // equal outline.
        EXPECT_EQ(theme.FindGeometry(key), icon) << key.toStdString();
    }
}

TEST_F(AppIconGeometriesTest, ChevronIconsAreTheControlChevronOutlines) {
    // Adds the style resources, which SetUp leaves out, before the control outlines are looked up.
    Orrivel::AppResources::PopulateStyles(theme);
    for (const char* direction : {"Left", "Right", "Up", "Down"}) {
        const Geometry icon = theme.FindGeometry(QStringLiteral("Chevron%1Geometry").arg(direction));
        const Geometry control = theme.FindGeometry(QStringLiteral("ChevronPathData%1").arg(direction));
        // The handles must differ while the paths they point to are equal: two separate objects
        // with one shape.
        EXPECT_NE(icon, control) << direction;
        EXPECT_EQ(*icon, *control) << direction;
    }
}
