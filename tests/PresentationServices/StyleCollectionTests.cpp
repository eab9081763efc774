/*
 * Checks how a StyleCollection turns its rules into style sheet text. Rules hold either literal
 * strings or DynamicResource references, and Render looks the references up in the ThemeManager it
 * is given, so one collection gives different text after SetVariant. The fixture supplies an
 * accent colour per variant plus a size and margins common to both.
 */
#include "PresentationServices/Styling/StyleCollection.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include "Common/Exceptions.h"

#include <QMargins>

#include <gtest/gtest.h>

using namespace Lumo::PresentationServices;

namespace {

class StyleCollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto light = std::make_shared<ResourceDictionary>();
        // The value is in ARGB order: FF is alpha 255, and 25, 63, EB are 37, 99, 235. The dark
        // accent below has alpha 0x80, which is 128, so it is already half transparent.
        light->Add("Accent", QColor::fromRgba(0xFF2563EBu));
        auto dark = std::make_shared<ResourceDictionary>();
        dark->Add("Accent", QColor::fromRgba(0x80BF4800u));
        theme.ApplicationResources().SetThemeDictionary(ThemeVariant::Light, light);
        theme.ApplicationResources().SetThemeDictionary(ThemeVariant::Dark, dark);
        theme.ApplicationResources().Add("Size", 14.0);
        // QMargins takes left, top, right, bottom, while a style sheet lists top, right, bottom,
        // left. The margins 1, 2, 3, 4 are therefore expected as "2px 3px 4px 1px".
        theme.ApplicationResources().Add("Gap", QVariant::fromValue(QMargins(1, 2, 3, 4)));
    }
    ThemeManager theme{ThemeVariant::Light};
};

} // namespace

TEST_F(StyleCollectionTest, DynamicReferencesAreResolvedInTheVariantInForceAtEachRendering) {
    StyleCollection styles("Styles/Sample");
    styles.Add(StyleRule{".QLabel[classes~=\"x\"]",
                         {{"color", DynamicResource{"Accent", {}}},
                          {"font-size", DynamicResource{"Size", "px"}},
                          {"margin", DynamicResource{"Gap", {}}},
                          {"border-style", QString("solid")}}});
    const QString light = styles.Render(theme);
    EXPECT_TRUE(light.contains("/* Styles/Sample */")) << light.toStdString();
    EXPECT_TRUE(light.contains(".QLabel[classes~=\"x\"] {")) << light.toStdString();
    EXPECT_TRUE(light.contains("color: rgba(37, 99, 235, 255);")) << light.toStdString();
    EXPECT_TRUE(light.contains("font-size: 14px;")) << light.toStdString();
    EXPECT_TRUE(light.contains("margin: 2px 3px 4px 1px;")) << light.toStdString();
    EXPECT_TRUE(light.contains("border-style: solid;")) << light.toStdString();
    theme.SetVariant(ThemeVariant::Dark);
    EXPECT_TRUE(styles.Render(theme).contains("color: rgba(191, 72, 0, 128);"));
}

TEST_F(StyleCollectionTest, AColourAtPartialOpacityHasItsAlphaMultiplied) {
    StyleCollection styles;
    styles.Add(StyleRule{"QLabel", {{"color", DynamicResource{"Accent", {}, 0.5}}}});
    // The opacity scales the colour's own alpha: 255 × 0.5 = 127.5, rounded to 128. In the dark
    // variant 128 × 0.5 gives 64, so the factor does not replace the existing transparency.
    EXPECT_TRUE(styles.Render(theme).contains("color: rgba(37, 99, 235, 128);")) << styles.Render(theme).toStdString();
    theme.SetVariant(ThemeVariant::Dark);
    EXPECT_TRUE(styles.Render(theme).contains("color: rgba(191, 72, 0, 64);"));
}

TEST_F(StyleCollectionTest, NestedCollectionsRenderInInsertionOrder) {
    StyleCollection sheet;
    // A rule without declarations still renders its selector, which is enough to locate it in the
    // text.
    sheet.Add(StyleRule{"QA", {}});
    auto file = std::make_shared<StyleCollection>("file");
    file->Add(StyleRule{"QB", {}});
    sheet.Add(file);
    sheet.Add(StyleRule{"QC", {}});
    const QString text = sheet.Render(theme);
    EXPECT_LT(text.indexOf("QA {"), text.indexOf("QB {"));
    EXPECT_LT(text.indexOf("QB {"), text.indexOf("QC {"));
}

TEST_F(StyleCollectionTest, AReferenceToAMissingKeyFailsTheRendering) {
    StyleCollection styles;
    styles.Add(StyleRule{"QLabel", {{"color", DynamicResource{"NoSuchColour", {}}}}});
    // Add accepted the unknown key, because references are resolved only while rendering. A blank
    // selector, by contrast, is refused by Add itself.
    EXPECT_THROW(styles.Render(theme), Lumo::KeyNotFoundException);
    EXPECT_THROW(styles.Add(StyleRule{"  ", {}}), Lumo::ArgumentException);
}
