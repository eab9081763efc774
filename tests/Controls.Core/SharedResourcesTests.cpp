/*
 * Checks the resource dictionaries that the controls share and the core style sheet put together
 * from them. Each test fills fresh dictionaries through Populate and reads them back by key, so no
 * state passes between tests. Key order is part of what is checked, so inserting or moving an
 * entry breaks these tests even when its value is right. Entries such as brushes and geometries
 * are built on first read, so a test that asks whether one is built must do so before fetching it.
 */
#include "Controls.Core/ResourceDictionaries/CheckBoxResourceDictionary.h"
#include "Controls.Core/ResourceDictionaries/ControlResourceDictionary.h"
#include "Controls.Core/Styles/CoreStyleSheet.h"
#include "PresentationServices/Styling/ToolkitTheme.h"
#include "PresentationServices/Theming/GeometryResource.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include "Common/Exceptions.h"

#include <QMargins>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

using namespace Lumo::Controls::Core;
using namespace Lumo::PresentationServices;

namespace {

using BrushPtr = std::shared_ptr<const ThemeBrush>;

// Reads a brush by key, giving null when the key is missing or its value is of another type.
// Asking for the Light variant is enough, because a brush carries the key of its colour and not
// the colour itself.
BrushPtr BrushOf(const ResourceDictionary& d, const QString& key) {
    auto found = d.TryGetResource(key, ThemeVariant::Light);
    return found ? found->value<BrushPtr>() : nullptr;
}

} // namespace

// The 49 keys are one height and 4 parts x 3 check states x 4 interaction states = 48 brushes. A
// brush sits at 1 + 12 x part + 4 x check state + interaction, so the second part starts at 13 and
// the last key is 1 + 36 + 8 + 3 = 48.
TEST(CheckBoxResourceDictionaryTest, BrushKeysRunPartThenCheckStateThenInteraction) {
    ResourceDictionary d;
    CheckBoxResourceDictionary::Populate(d);
    QStringList keys = d.Keys();
    ASSERT_EQ(keys.size(), 49);
    EXPECT_EQ(keys[0], "CheckBoxMinHeight");
    EXPECT_EQ(d.TryGetResource("CheckBoxMinHeight", ThemeVariant::Light)->toDouble(), 24.0);
    EXPECT_EQ(keys[1], "CheckBoxForegroundUnchecked");
    EXPECT_EQ(keys[2], "CheckBoxForegroundUncheckedPointerOver");
    EXPECT_EQ(keys[3], "CheckBoxForegroundUncheckedPressed");
    EXPECT_EQ(keys[4], "CheckBoxForegroundUncheckedDisabled");
    EXPECT_EQ(keys[5], "CheckBoxForegroundChecked");
    EXPECT_EQ(keys[13], "CheckBoxCheckBackgroundStrokeUnchecked");
    EXPECT_EQ(keys[48], "CheckBoxCheckGlyphForegroundIndeterminateDisabled");
    // removeDuplicates changes the list and returns how many entries it dropped, so it comes after
    // the checks by position.
    EXPECT_EQ(keys.removeDuplicates(), 0);
}

TEST(CheckBoxResourceDictionaryTest, EachBrushNamesTheColourOfItsPartAndInteractionWhateverTheCheckState) {
    // Part and interaction state -> colour key; the check state never changes it.
    const std::map<QString, QString> expected{
        {"Foreground", "TextFillColorPrimary"},
        {"ForegroundPointerOver", "TextFillColorPrimary"},
        {"ForegroundPressed", "TextFillColorPrimary"},
        {"ForegroundDisabled", "TextFillColorPrimary"},
        {"CheckBackgroundStroke", "ControlStrokeColorDefault"},
        {"CheckBackgroundStrokePointerOver", "ControlStrokeColorSecondary"},
        {"CheckBackgroundStrokePressed", "ControlStrokeColorSecondary"},
        {"CheckBackgroundStrokeDisabled", "ControlStrokeColorDisabled"},
        {"CheckBackgroundFill", "ControlFillColorDefault"},
        {"CheckBackgroundFillPointerOver", "ControlFillColorSecondary"},
        {"CheckBackgroundFillPressed", "ControlFillColorSecondary"},
        {"CheckBackgroundFillDisabled", "ControlFillColorDisabled"},
        {"CheckGlyphForeground", "TextFillColorTertiary"},
        {"CheckGlyphForegroundPointerOver", "TextFillColorSecondary"},
        {"CheckGlyphForegroundPressed", "TextFillColorSecondary"},
        {"CheckGlyphForegroundDisabled", "ControlStrokeColorSecondary"},
    };
    ResourceDictionary d;
    CheckBoxResourceDictionary::Populate(d);
    // The first group is lazy and ends at the first check state.
    // "CheckBoxCheckGlyphForegroundIndeterminateDisabled" splits into CheckGlyphForeground,
    // Indeterminate and Disabled. Matching is case-sensitive, so "Unchecked" is not mistaken for
    // "Checked".
    const QRegularExpression pattern("^CheckBox(\\w+?)(Unchecked|Checked|Indeterminate)(\\w*)$");
    int brushes = 0;
    // Skips the first key, CheckBoxMinHeight, which is a number and has no check state in its
    // name.
    for (const QString& key : d.Keys().mid(1)) {
        const auto m = pattern.match(key);
        ASSERT_TRUE(m.hasMatch()) << key.toStdString();
        // Dropping the check state leaves the key of the table above, for example
        // "CheckGlyphForegroundDisabled".
        const QString partAndState = m.captured(1) + m.captured(3);
        // Must come before the at call below, which throws on a missing key and would hide which
        // brush was unexpected.
        ASSERT_TRUE(expected.contains(partAndState)) << key.toStdString();
        auto brush = BrushOf(d, key);
        ASSERT_TRUE(brush) << key.toStdString();
        EXPECT_EQ(brush->ColorKey, expected.at(partAndState)) << key.toStdString();
        ++brushes;
    }
    // Makes sure that the loop really visited the whole set; with no brushes at all its checks
    // would pass unseen.
    EXPECT_EQ(brushes, 48);
}

TEST(CheckBoxResourceDictionaryTest, BrushesAreBuiltLazilyOncePerDictionaryAndFollowTheVariant) {
    auto d = std::make_shared<ResourceDictionary>();
    CheckBoxResourceDictionary::Populate(*d);
    // Asked before the first read, as Populate must only register the brush and not create it.
    EXPECT_FALSE(d->IsBuilt("CheckBoxForegroundChecked"));
    auto first = BrushOf(*d, "CheckBoxForegroundChecked");
    // Compares addresses: a second read returns the object built by the first.
    EXPECT_EQ(first.get(), BrushOf(*d, "CheckBoxForegroundChecked").get());
    ResourceDictionary other;
    CheckBoxResourceDictionary::Populate(other);
    auto elsewhere = BrushOf(other, "CheckBoxForegroundChecked");
    // Another dictionary builds its own brush, equal in colour key but not the same object.
    EXPECT_NE(first.get(), elsewhere.get());
    EXPECT_EQ(first->ColorKey, elsewhere->ColorKey);

    // The second half resolves a brush through a theme. Each variant defines TextFillColorPrimary
    // differently, and the check box dictionary is merged in beside them, so the brush's colour
    // key has to be looked up in the variant in force.
    ThemeManager theme(ThemeVariant::Light);
    auto light = std::make_shared<ResourceDictionary>();
    light->Add("TextFillColorPrimary", QColor::fromRgba(0xFF14181Eu));
    auto dark = std::make_shared<ResourceDictionary>();
    dark->Add("TextFillColorPrimary", QColor::fromRgba(0xFFD5DDE4u));
    theme.ApplicationResources().SetThemeDictionary(ThemeVariant::Light, light);
    theme.ApplicationResources().SetThemeDictionary(ThemeVariant::Dark, dark);
    theme.ApplicationResources().AddMergedDictionary(d);
    EXPECT_EQ(theme.Color("CheckBoxForegroundUncheckedDisabled"), QColor::fromRgba(0xFF14181Eu));
    theme.SetVariant(ThemeVariant::Dark);
    // The same brush key now gives the dark colour although it was already resolved under Light,
    // so the first answer must not be kept.
    EXPECT_EQ(theme.Color("CheckBoxForegroundUncheckedDisabled"), QColor::fromRgba(0xFFD5DDE4u));
}

TEST(ControlResourceDictionaryTest, GeometriesComeFirstThenTheNumbers) {
    ResourceDictionary d;
    ControlResourceDictionary::Populate(d);
    EXPECT_EQ(d.Keys(), (QStringList{"ChevronPathDataRight", "ChevronPathDataLeft", "ChevronPathDataUp",
                                     "ChevronPathDataDown", "TimeSeparatorGeometry", "ControlContentThemeFontSize",
                                     "DataEntryControlHeight"}));
    EXPECT_EQ(d.TryGetResource("ControlContentThemeFontSize", ThemeVariant::Light)->toDouble(), 12.0);
    EXPECT_EQ(d.TryGetResource("DataEntryControlHeight", ThemeVariant::Dark)->toDouble(), 24.0);
    // The first five keys are the geometries; the two after them are plain numbers.
    for (const QString& key : d.Keys().first(5)) {
        // Neither listing the keys nor reading the numbers may have built a geometry, so this has
        // to stand before GetGeometry.
        EXPECT_FALSE(d.IsBuilt(key)) << key.toStdString();
        const Geometry geometry = GetGeometry(d, key);
        EXPECT_EQ(geometry->fillRule(), Qt::OddEvenFill) << key.toStdString();
        // Geometry is compared as a pointer here, so this asks for the same object and not just
        // the same shape.
        EXPECT_EQ(geometry, GetGeometry(d, key)) << key.toStdString();
    }
}

// The bounding box alone cannot tell the direction: a chevron pointing left could fill the box
// from (0, 0) to (10, 20) as well, but its tip would be at (0, 10) and not (10, 10). Hence the
// search for the tip among the path's points.
TEST(ControlResourceDictionaryTest, ChevronsHaveTheirStatedTipsAndExtents) {
    ResourceDictionary d;
    ControlResourceDictionary::Populate(d);
    struct Case { const char* key; QRectF box; QPointF tip; };
    // QRectF takes x, y, width and height, so the left chevron runs from (-10, -20) to (0, 0).
    // Left and up reach into negative coordinates, and code that places them must allow for that.
    for (const Case& c : {Case{"ChevronPathDataRight", QRectF(0, 0, 10, 20), QPointF(10, 10)},
                          Case{"ChevronPathDataLeft", QRectF(-10, -20, 10, 20), QPointF(-10, -10)},
                          Case{"ChevronPathDataUp", QRectF(0, -10, 20, 10), QPointF(10, -10)},
                          Case{"ChevronPathDataDown", QRectF(-20, 0, 20, 10), QPointF(-10, 10)}}) {
        const Geometry path = GetGeometry(d, c.key);
        EXPECT_EQ(path->boundingRect(), c.box) << c.key;
        bool tipFound = false;
        for (int i = 0; i < path->elementCount(); ++i) tipFound |= QPointF(path->elementAt(i)) == c.tip;
        EXPECT_TRUE(tipFound) << c.key;
    }
}

TEST(ControlResourceDictionaryTest, TimeSeparatorIsTwoDotsWithTheStatedExtents) {
    ResourceDictionary d;
    ControlResourceDictionary::Populate(d);
    // Gives one polygon per closed figure, in path order. The curves become short straight lines,
    // which is why the extents below are compared with a tolerance of 0.3.
    const auto figures = GetGeometry(d, "TimeSeparatorGeometry")->toSubpathPolygons();
    ASSERT_EQ(figures.size(), 2);
    // The lower dot is drawn first. Since y grows downwards, its top at 287.29 lies below the
    // upper dot's bottom at 232.63.
    const QRectF lower = figures[0].boundingRect(), upper = figures[1].boundingRect();
    EXPECT_NEAR(lower.left(), 229.09, 0.3);
    EXPECT_NEAR(lower.right(), 282.78, 0.3);
    EXPECT_NEAR(lower.top(), 287.29, 0.3);
    EXPECT_NEAR(lower.bottom(), 341.17, 0.3);
    EXPECT_NEAR(upper.left(), 229.06, 0.3);
    EXPECT_NEAR(upper.top(), 178.86, 0.3);
    EXPECT_NEAR(upper.bottom(), 232.63, 0.3);
}

TEST(ControlResourceDictionaryTest, EachDictionaryBuildsItsOwnGeometryObjects) {
    ResourceDictionary first, second;
    ControlResourceDictionary::Populate(first);
    ControlResourceDictionary::Populate(second);
    const Geometry down = GetGeometry(first, "ChevronPathDataDown");
    EXPECT_NE(down, GetGeometry(second, "ChevronPathDataDown"));
    // Dereferenced, so this compares the shapes: they are equal although the line above finds two
    // separate objects.
    EXPECT_EQ(*down, *GetGeometry(second, "ChevronPathDataDown"));
}

// After one Populate the keys are all present, so a second one on the same dictionary must throw
// instead of replacing entries. Callers have to fill each dictionary once.
TEST(SharedResourcesTest, ADictionaryThatAlreadyHoldsAKeyCannotBeFilledAgain) {
    ResourceDictionary controls;
    ControlResourceDictionary::Populate(controls);
    EXPECT_THROW(ControlResourceDictionary::Populate(controls), Lumo::ArgumentException);
    ResourceDictionary checkBoxes;
    CheckBoxResourceDictionary::Populate(checkBoxes);
    EXPECT_THROW(CheckBoxResourceDictionary::Populate(checkBoxes), Lumo::ArgumentException);
}

TEST(CoreStyleSheetTest, ResourcesAreTheSharedDictionariesAroundTheFocusEntriesInOrder) {
    StyleCollection sheet(CoreStyleSheet::Name);
    CoreStyleSheet::Populate(sheet);
    ResourceDictionary controls, checkBoxes;
    ControlResourceDictionary::Populate(controls);
    CheckBoxResourceDictionary::Populate(checkBoxes);
    // The expected order is 7 control keys, 4 focus keys and 49 check box keys, 60 in all. The
    // shared parts are read from freshly filled dictionaries, so a key added to one of those needs
    // no change here.
    const QStringList expected = controls.Keys() +
                                 QStringList{"SystemControlFocusVisualMargin", "SystemControlFocusVisualPrimaryThickness",
                                             "SystemControlFocusVisualSecondaryThickness", "AdornerLayer"} +
                                 checkBoxes.Keys();
    EXPECT_EQ(sheet.Resources().Keys(), expected);

    // Reads through the sheet and not its dictionary, and under Dark, where these numbers must be
    // the same as under Light.
    auto number = [&sheet](const char* key) { return sheet.TryGetResource(key, ThemeVariant::Dark)->toDouble(); };
    EXPECT_EQ(number("ControlContentThemeFontSize"), 12.0);
    EXPECT_EQ(number("DataEntryControlHeight"), 24.0);
    EXPECT_EQ(number("CheckBoxMinHeight"), 24.0);
    for (const char* key : {"SystemControlFocusVisualMargin", "SystemControlFocusVisualPrimaryThickness",
                            "SystemControlFocusVisualSecondaryThickness"}) {
        EXPECT_EQ(sheet.TryGetResource(key, ThemeVariant::Light)->value<QMargins>(), QMargins(0, 0, 0, 0)) << key;
    }
    // Must precede the lookup on the next line, which builds the entry.
    EXPECT_FALSE(sheet.Resources().IsBuilt("AdornerLayer"));
    const auto adorner = sheet.TryGetResource("AdornerLayer", ThemeVariant::Light)->value<FocusAdornerTheme>();
    EXPECT_EQ(adorner.OuterThickness, QMargins());
    EXPECT_EQ(adorner.InnerThickness, QMargins());
    // Alpha is 0, so the colour is fully transparent white. Together with the zero margins this
    // leaves the shared focus adorner with nothing visible to draw.
    EXPECT_EQ(adorner.OuterColor.rgba(), 0x00FFFFFFu);
    EXPECT_EQ(adorner.InnerColor.rgba(), 0x00FFFFFFu);
}
