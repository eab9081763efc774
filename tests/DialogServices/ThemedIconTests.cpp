/*
 * Renders vector geometries into window icons and reads single pixels back to check scale, padding
 * and colour, then checks that ThemedIcon keeps a dialog's icon in step with its settings and the
 * theme. IconHelper is not handed a theme: it uses the application's current one, which the
 * fixture creates, and searches a window's own dictionary only when given that window. The tests
 * at the end use no fixture, because assets need no theme and the last test requires that none
 * exists.
 */
#include "DialogServices/IconHelper.h"
#include "DialogServices/ThemedIcon.h"

#include "PresentationServices/Theming/GeometryResource.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo::DialogServices;
using namespace Lumo::PresentationServices;

namespace {

// Two different opaque greys, so that one pixel tells which theme's dictionary supplied the
// colour.
const QColor LightSecondary = QColor::fromRgba(0xFF404040u);
const QColor DarkSecondary = QColor::fromRgba(0xFFC0C0C0u);

class ThemedIconTest : public ::testing::Test {
protected:
    // Constructing it makes it the application's current theme, which is how the icon calls below
    // find it without an argument.
    ThemeManager theme{ThemeVariant::Light};

    void SetUp() override {
        auto light = std::make_shared<ResourceDictionary>();
        light->Add("TextFillColorSecondary", LightSecondary);
        auto dark = std::make_shared<ResourceDictionary>();
        dark->Add("TextFillColorSecondary", DarkSecondary);
        theme.ApplicationResources().SetThemeDictionary(ThemeVariant::Light, light);
        theme.ApplicationResources().SetThemeDictionary(ThemeVariant::Dark, dark);
        // The shapes cover the sizing cases: equal sides, height as the larger side, and bounds
        // without any height. The last entry is a key that exists but holds a number.
        AddGeometry(theme.ApplicationResources(), "Square", "M 0,0 L 50,0 50,50 0,50 Z");
        AddGeometry(theme.ApplicationResources(), "TallBar", "M 0,0 L 10,0 10,100 0,100 Z");
        AddGeometry(theme.ApplicationResources(), "FlatLine", "M 0,5 L 40,5");
        theme.ApplicationResources().Add("NotAGeometry", 12.0);
    }

    // The centre pixel is covered by a filled square at any padding used here, so it gives the
    // pure fill colour without edge blending.
    static QColor IconColour(const QWidget& window) {
        const QImage image = window.windowIcon().pixmap(32, 32).toImage();
        return image.pixelColor(16, 16);
    }
};

} // namespace

TEST_F(ThemedIconTest, ATallGeometryIsScaledByItsHeightAndCentredSideways) {
    // The padding factor is the share of the whole side left free, both margins together: 0.1 of
    // 32 is 3.2, so 1.6 on each side. The scale is 28.8 / 100 = 0.288.
    const QImage image = IconHelper::RenderGeometryIcon("TallBar", 0.1, nullptr);
    ASSERT_EQ(image.size(), QSize(32, 32));
    // 100 high becomes 28.8: rows 1.6 to 30.4, so rows 2..29 are covered and rows 1 and 30 by 0.4.
    for (int y = 2; y <= 29; ++y)
        EXPECT_EQ(image.pixelColor(15, y).alpha(), 255) << y;
    EXPECT_EQ(image.pixelColor(15, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(15, 31).alpha(), 0);
    // Partly covered pixels get their coverage as alpha; the tolerance leaves room for the
    // rounding of antialiasing.
    EXPECT_NEAR(image.pixelColor(15, 1).alphaF(), 0.4, 0.08);
    EXPECT_NEAR(image.pixelColor(15, 30).alphaF(), 0.4, 0.08);
    // 10 wide becomes 2.88, centred: columns 14.56 to 17.44.
    EXPECT_EQ(image.pixelColor(15, 16).alpha(), 255);
    EXPECT_EQ(image.pixelColor(16, 16).alpha(), 255);
    EXPECT_NEAR(image.pixelColor(14, 16).alphaF(), 0.44, 0.08);
    EXPECT_NEAR(image.pixelColor(17, 16).alphaF(), 0.44, 0.08);
    EXPECT_EQ(image.pixelColor(13, 16).alpha(), 0);
    EXPECT_EQ(image.pixelColor(18, 16).alpha(), 0);
    // Filled in the secondary text colour, without an outline.
    EXPECT_EQ(image.pixelColor(15, 16).rgb(), LightSecondary.rgb());
}

TEST_F(ThemedIconTest, ThePaddingFactorLeavesItsShareOfTheSideFree) {
    const QImage none = IconHelper::RenderGeometryIcon("Square", 0.0, nullptr);
    EXPECT_EQ(none.pixelColor(0, 0).alpha(), 255);
    EXPECT_EQ(none.pixelColor(31, 31).alpha(), 255);
    const QImage half = IconHelper::RenderGeometryIcon("Square", 0.5, nullptr);
    // Half of 32 is 16, so 8 pixels stay free on each side and the square covers pixels 8 to 23.
    EXPECT_EQ(half.pixelColor(7, 7).alpha(), 0);
    EXPECT_EQ(half.pixelColor(8, 8).alpha(), 255);
    EXPECT_EQ(half.pixelColor(23, 23).alpha(), 255);
    EXPECT_EQ(half.pixelColor(24, 24).alpha(), 0);
}

TEST_F(ThemedIconTest, NothingDrawableGivesNoIcon) {
    // A line without height, an unknown key and a value of another type all end in an empty
    // optional. The last call, with the same arguments but a usable key, shows that the key alone
    // makes the difference.
    EXPECT_FALSE(IconHelper::CreateWindowIconFromStreamGeometry("FlatLine", 0.1, nullptr));
    EXPECT_FALSE(IconHelper::CreateWindowIconFromStreamGeometry("Missing", 0.1, nullptr));
    EXPECT_FALSE(IconHelper::CreateWindowIconFromStreamGeometry("NotAGeometry", 0.1, nullptr));
    EXPECT_TRUE(IconHelper::CreateWindowIconFromStreamGeometry("Square", 0.1, nullptr));
}

TEST_F(ThemedIconTest, AWindowsOwnDictionaryIsFoundAfterTheApplications) {
    QDialog dialog;
    auto own = std::make_shared<ResourceDictionary>();
    AddGeometry(*own, "OwnGeometry", "M 0,0 L 10,0 10,10 Z");
    AddGeometry(*own, "Square", "M 0,0 L 1,0 1,100 0,100 Z"); // the application's copy wins
    ThemeManager::SetResourceScope(&dialog, own);
    // Without a window only the application's resources are searched, so the dialog's own key
    // stays unknown.
    EXPECT_FALSE(IconHelper::CreateWindowIconFromStreamGeometry("OwnGeometry", 0.1, nullptr));
    EXPECT_TRUE(IconHelper::CreateWindowIconFromStreamGeometry("OwnGeometry", 0.1, &dialog));
    const QImage square = IconHelper::RenderGeometryIcon("Square", 0.1, &dialog);
    // The application's square starts at 1.6 and covers this pixel. The dialog's 1 by 100 bar
    // would be only 0.288 wide, in the middle, and leave it clear.
    EXPECT_EQ(square.pixelColor(4, 4).alpha(), 255);
}

TEST_F(ThemedIconTest, AMissingColourKeyFillsInOpaqueBlack) {
    ThemeManager bare{ThemeVariant::Dark}; // now the application's theme, without the colour key
    AddGeometry(bare.ApplicationResources(), "Square", "M 0,0 L 50,0 50,50 0,50 Z");
    const QImage image = IconHelper::RenderGeometryIcon("Square", 0.1, nullptr);
    // A missing colour falls back to a default, unlike a missing geometry, which gives no icon.
    EXPECT_EQ(image.pixelColor(16, 16), QColor::fromRgba(0xFF000000u));
}

TEST_F(ThemedIconTest, TheHighDensityBitmapIsTheSameDrawingAtTwiceTheResolution) {
    const QImage sharp = IconHelper::RenderGeometryIcon("TallBar", 0.1, nullptr, 2.0);
    EXPECT_EQ(sharp.size(), QSize(64, 64));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    // All measures double: the bar spans rows 3.2 to 60.8 and columns 29.12 to 34.88, so row 5 is
    // covered and row 2 is clear.
    EXPECT_EQ(sharp.pixelColor(31, 32).alpha(), 255);
    EXPECT_EQ(sharp.pixelColor(31, 5).alpha(), 255);
    EXPECT_EQ(sharp.pixelColor(31, 2).alpha(), 0);
}

TEST_F(ThemedIconTest, SettingTheGeometryAppliesAtOnceAndWiresTheWindowOnce) {
    QDialog dialog;
    EXPECT_FALSE(ThemedIcon::GetIsWired(&dialog));
    ThemedIcon::ApplyIcon(&dialog); // no key: the icon stays as it is
    EXPECT_TRUE(dialog.windowIcon().isNull());
    ThemedIcon::SetGeometry(&dialog, "Square");
    EXPECT_TRUE(ThemedIcon::GetIsWired(&dialog));
    EXPECT_EQ(IconColour(dialog).rgb(), LightSecondary.rgb());
    // A second key must reuse the watcher child; another one would redraw the icon twice on each
    // change.
    ThemedIcon::SetGeometry(&dialog, "TallBar");
    EXPECT_EQ(dialog.findChildren<QObject*>("themedIconWatcher").size(), 1);
    EXPECT_EQ(ThemedIcon::GetPaddingFactor(&dialog), 0.1);
    ThemedIcon::SetPaddingFactor(&dialog, 0.5);
    // At 0.5 the bar is 16 high and starts at row 8, so row 4 is clear; at 0.1 it was covered. The
    // new factor therefore took effect without another call.
    EXPECT_EQ(dialog.windowIcon().pixmap(32, 32).toImage().pixelColor(16, 4).alpha(), 0);
    // A key that resolves to nothing removes the icon.
    ThemedIcon::SetGeometry(&dialog, "FlatLine");
    EXPECT_TRUE(dialog.windowIcon().isNull());
}

TEST_F(ThemedIconTest, ASwitchWhileOpenRedrawsAndAWindowOpenedAfterItStartsInTheNewColour) {
    QDialog open;
    ThemedIcon::SetGeometry(&open, "Square");
    open.show();
    EXPECT_EQ(IconColour(open).rgb(), LightSecondary.rgb());
    // Nothing is called on the dialog itself: the switch alone must redraw the icon of an open
    // window.
    theme.SetVariant(ThemeVariant::Dark);
    EXPECT_EQ(IconColour(open).rgb(), DarkSecondary.rgb());

    QDialog later;
    ThemedIcon::SetGeometry(&later, "Square");
    later.show();
    EXPECT_EQ(IconColour(later).rgb(), DarkSecondary.rgb());

    // A closed window no longer follows the theme; it is redrawn when it opens again.
    open.close();
    // One switch tests both sides: the closed dialog keeps its dark icon while the open one turns
    // light.
    theme.SetVariant(ThemeVariant::Light);
    EXPECT_EQ(IconColour(open).rgb(), DarkSecondary.rgb());
    EXPECT_EQ(IconColour(later).rgb(), LightSecondary.rgb());
    open.show();
    EXPECT_EQ(IconColour(open).rgb(), LightSecondary.rgb());
}

TEST(IconHelperAsset, AnAssetBecomesTheWindowIcon) {
    // The resource prefix is optional, and both spellings must lead to the same picture.
    for (const QString& address : {QString(":/Assets/Test/icon.png"), QString("Assets/Test/icon.png")}) {
        const auto icon = IconHelper::CreateWindowIconFromAsset(address);
        ASSERT_TRUE(icon) << address.toStdString();
        const QImage image = icon->pixmap(16, 16).toImage();
        EXPECT_EQ(image.pixelColor(8, 8), QColor(0, 128, 255)) << address.toStdString();
    }
    EXPECT_FALSE(IconHelper::CreateWindowIconFromAsset(":/Assets/Test/broken.png"));
}

TEST(IconHelperAsset, BlankOrMissingAssetsGiveNoIcon) {
    EXPECT_FALSE(IconHelper::CreateWindowIconFromAsset(""));
    EXPECT_FALSE(IconHelper::CreateWindowIconFromAsset("   "));
    EXPECT_FALSE(IconHelper::CreateWindowIconFromAsset("Assets/Images/none.png"));
    EXPECT_FALSE(IconHelper::CreateWindowIconFromAsset(":/Assets/Images/none.png"));
}

TEST(IconHelperNoTheme, WithoutAnApplicationThemeThereIsNoIcon) {
    // Guards the premise: with a theme left over from an earlier test, the unknown key alone would
    // give the same result and the check would prove nothing.
    ASSERT_EQ(ThemeManager::Current(), nullptr);
    EXPECT_FALSE(IconHelper::CreateWindowIconFromStreamGeometry("Square", 0.1, nullptr));
}
