/*
 * Checks how ThemeManager answers resource lookups and announces variant changes. A lookup that
 * names a widget climbs through the scopes attached to it and its ancestors, then continues in the
 * application's resources and last in the application styles; one without a widget starts at the
 * application. The variant in force selects the theme dictionary, so the same key can give another
 * colour after SetVariant. The final test follows which manager is current as managers are created
 * and destroyed.
 */
#include "PresentationServices/Styling/StyleCollection.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include "Common/Exceptions.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Lumo::PresentationServices;

namespace {

// A two-key palette, enough to see which variant answers.
class ThemeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto light = std::make_shared<ResourceDictionary>();
        light->Add("Background", QColor(0xFF, 0xFF, 0xFF));
        light->Add("Text", QColor(0x10, 0x10, 0x10));
        auto dark = std::make_shared<ResourceDictionary>();
        dark->Add("Background", QColor(0x18, 0x1C, 0x22));
        dark->Add("Text", QColor(0xD5, 0xDD, 0xE4));
        theme.ApplicationResources().SetThemeDictionary(ThemeVariant::Light, light);
        theme.ApplicationResources().SetThemeDictionary(ThemeVariant::Dark, dark);
    }
    ThemeManager theme{ThemeVariant::Light};
};

} // namespace

TEST_F(ThemeManagerTest, PaletteLookupsAnswerFromTheVariantInForce) {
    EXPECT_EQ(theme.Color("Background"), QColor(0xFF, 0xFF, 0xFF));
    theme.SetVariant(ThemeVariant::Dark);
    EXPECT_EQ(theme.Color("Background"), QColor(0x18, 0x1C, 0x22));
    EXPECT_TRUE(theme.IsDark());
}

TEST_F(ThemeManagerTest, VariantChangedIsEmittedOnlyOnARealChange) {
    QSignalSpy spy(&theme, &ThemeManager::VariantChanged);
    // The fixture already starts in Light, so this call changes nothing and must stay silent.
    theme.SetVariant(ThemeVariant::Light);
    EXPECT_EQ(spy.count(), 0);
    theme.SetVariant(ThemeVariant::Dark);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<ThemeVariant>(), ThemeVariant::Dark);
}

TEST_F(ThemeManagerTest, MissingKeysAndNonColoursAreReportedByName) {
    theme.ApplicationResources().Add("Height", 24.0);
    try {
        theme.Color("NoSuchKey");
        FAIL() << "expected KeyNotFoundException";
    } catch (const Lumo::KeyNotFoundException& e) {
        // The message has to contain the key, so that a failed lookup can be traced to the
        // resource that was asked for.
        EXPECT_NE(std::string(e.what()).find("NoSuchKey"), std::string::npos);
    }
    // "Height" exists but holds a number: a wrong type raises a different exception from a missing
    // key.
    EXPECT_THROW(theme.Color("Height"), Lumo::InvalidOperationException);
    EXPECT_FALSE(theme.TryFindResource("NoSuchKey").has_value());
}

TEST_F(ThemeManagerTest, ThemeBrushFollowsTheVariantWithoutBeingRebuilt) {
    int builds = 0;
    theme.ApplicationResources().AddDeferred("TextBrush", [&builds] {
        ++builds;
        // The brush stores the key "Text" and no colour. Color follows that key at each call, so
        // the one brush object gives the dark text colour after the switch.
        return QVariant::fromValue(std::shared_ptr<const ThemeBrush>(new ThemeBrush{"Text"}));
    });
    EXPECT_EQ(theme.Color("TextBrush"), QColor(0x10, 0x10, 0x10));
    theme.SetVariant(ThemeVariant::Dark);
    EXPECT_EQ(theme.Color("TextBrush"), QColor(0xD5, 0xDD, 0xE4));
    EXPECT_EQ(builds, 1);
}

TEST_F(ThemeManagerTest, ElementScopesAreSearchedInnermostFirstThenTheApplication) {
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* leaf = new QWidget(panel);
    auto windowScope = std::make_shared<ResourceDictionary>();
    windowScope->Add("Background", QColor(Qt::red));
    // The path runs from (1,1) to x = 23, down to y = 23, back to x = 1 and closes, so its bounds
    // are 22 by 22 starting at (1,1).
    AddGeometry(*windowScope, "ClockGeometry", "M1,1 H23 V23 H1 Z");
    auto panelScope = std::make_shared<ResourceDictionary>();
    panelScope->Add("Background", QColor(Qt::green));
    ThemeManager::SetResourceScope(&window, windowScope);
    ThemeManager::SetResourceScope(panel, panelScope);

    // The leaf has no scope of its own. The search climbs to the panel and stops at green, before
    // it reaches the window's red.
    EXPECT_EQ(theme.Color(leaf, "Background"), QColor(Qt::green));
    EXPECT_EQ(theme.Color(&window, "Background"), QColor(Qt::red));
    EXPECT_EQ(theme.Color(leaf, "Text"), QColor(0x10, 0x10, 0x10)); // falls through to the application
    // Geometries live in scopes too: the clock is found inside the window only, one object for all.
    const Geometry clock = theme.FindGeometry(leaf, "ClockGeometry");
    EXPECT_EQ(clock->boundingRect(), QRectF(1, 1, 22, 22));
    // Comparing the two handles checks that both lookups share one geometry object.
    EXPECT_EQ(theme.FindGeometry(&window, "ClockGeometry"), clock);
    // Without an element the search starts at the application, so the window's scope is not
    // consulted.
    EXPECT_FALSE(theme.TryFindResource("ClockGeometry").has_value());
    EXPECT_THROW(theme.FindGeometry("ClockGeometry"), Lumo::KeyNotFoundException);
    EXPECT_THROW(theme.FindGeometry(leaf, "Background"), Lumo::InvalidOperationException);

    // A null scope detaches the panel's dictionary, and the same lookup now climbs on to the
    // window.
    ThemeManager::SetResourceScope(panel, nullptr);
    EXPECT_EQ(theme.Color(leaf, "Background"), QColor(Qt::red));
}

TEST_F(ThemeManagerTest, StyleResourcesAreFoundAfterApplicationResourcesLatestStylesFirst) {
    auto first = std::make_shared<StyleCollection>("first");
    first->Resources().Add("Height", 24.0);
    first->Resources().Add("Text", QColor(Qt::blue)); // the application's palette wins
    auto nested = std::make_shared<StyleCollection>("nested");
    nested->Resources().Add("Width", 7.0);
    auto second = std::make_shared<StyleCollection>("second");
    // Resources of a nested collection are reachable through its parent, so "Width" is found
    // although only second is registered.
    second->Add(nested);
    second->Resources().Add("Height", 30.0);
    // The order of registration decides: second comes later, so its "Height" of 30 hides the 24
    // from first.
    theme.AddApplicationStyles(first);
    theme.AddApplicationStyles(second);

    EXPECT_EQ(theme.FindResource("Height").toDouble(), 30.0);
    EXPECT_EQ(theme.FindResource("Width").toDouble(), 7.0);
    EXPECT_EQ(theme.Color("Text"), QColor(0x10, 0x10, 0x10));
}

// Uses TEST without the fixture, whose own ThemeManager member would already be current when the
// first check expects null.
TEST(ThemeManagerCurrent, IsTheLatestThemeManagerThatStillExists) {
    EXPECT_EQ(ThemeManager::Current(), nullptr);
    {
        ThemeManager first(ThemeVariant::Light);
        EXPECT_EQ(ThemeManager::Current(), &first);
        {
            ThemeManager second(ThemeVariant::Dark);
            EXPECT_EQ(ThemeManager::Current(), &second);
        }
        EXPECT_EQ(ThemeManager::Current(), &first);
    }
    EXPECT_EQ(ThemeManager::Current(), nullptr);
}
