/*
 * Checks the application's colour palette against a table written out as text. The table is parsed
 * into rows, and each row becomes a separate test that compares its key in the Light and Dark
 * dictionaries. Two further tests compare the complete key sets and read a few colours through a
 * theme manager as its variant changes. A deliberate palette change therefore has to be made in
 * the table too, and sometimes in the literal values of the last tests.
 */
#include "App/Resources/AppPalette.h"
#include "App/Resources/AppResources.h"

#include <QColor>
#include <QMargins>

#include <gtest/gtest.h>

#include <set>

using namespace Lumo::PresentationServices;

namespace {

// The published palette, written out as text: key, Light, Dark (#AARRGGBB).
constexpr const char* kPublishedPalette = R"(
SystemAccentColor #FF2563EB #FFBF4800
SystemAccentBackgroundColor #FFE8EEF4 #FF1F3760
SystemAccentBackgroundColorLight1 #FFD8E4F0 #FF2F4978
SystemAccentColorLight1 #FF3B82F6 #FFD45C17
SystemAccentColorLight2 #FF60A5FA #FFE86F2D
SystemAccentColorLight3 #FF93C5FD #FFFC8243
SystemAccentColorDark1 #FF1D4ED8 #FF8B3500
SystemAccentColorDark2 #FF1E40AF #FF6B2800
SystemAccentColorDark3 #FF1E3A8A #FF4D1C00
SystemChromeLowColor #FFFFFFFF #FF181C22
SystemChromeMediumColor #FFF1F3F6 #FF212932
SystemChromeHighColor #FFFFFFFF #FF2A3542
SystemChromeGrayColor #FF5B6677 #FF6B7A9B
SystemChromeAltLowColor #FFE9EEF6 #FF1F242F
ControlFillColorDefault #FFF7F8FA #FF2A3542
ControlFillColorSecondary #FFEEF0F3 #FF2F3B4A
ControlFillColorTertiary #FFE4E7EC #FF252F3A
ControlFillColorDisabled #FFF2F3F5 #FF28323E
ContentBackgroundColor #FFFFFFFF #FF26303C
ControlStrokeColorDefault #FF747D8B #FF4C5A7A
ControlStrokeColorSecondary #FF586170 #FF7A8AB0
ControlStrokeColorDisabled #FFD9DDE3 #FF3B465F
TextFillColorPrimary #FF14181E #FFD5DDE4
TextFillColorSecondary #FF3A4250 #FFC2CBD5
TextFillColorTertiary #FF566070 #FFB1BECE
TextFillColorDisabled #FF8C94A1 #FFA5B0BA
ErrorText #FF14181E #FFD5DDE4
SystemFillColorCaution #FF8A5300 #FFFCE100
SystemFillColorCritical #FFC0271A #FFFF99A4
SystemFillColorSuccessBackground #FFDDF3E3 #FF006400
TextFillColorSuccess #FF17602D #FFDCE3EA
GlyphType1Color #FF0D9488 #FF12A8A8
GlyphType2Color #FF15930D #FF3FB338
GlyphType3Color #FF2563EB #FF3387C7
GlyphType4Color #FF0891B2 #FF4DBCC5
GlyphType5Color #FF9333EA #FFBB68C6
GlyphType6Color #FFC46C03 #FFB8860B
GlyphType7Color #FFDC2626 #FFCA595D
GlyphType8Color #FF6B7280 #FF9EA6AE
GlyphType9Color #FFEA580C #FFE07B39
GlyphType10Color #FFDB2777 #FFD4637A
GlyphType11Color #FFB8704B #FFD9B65D
GlyphType12Color #FF3F6FD0 #FF87A9FF
GlyphDisabledColor #FF9CA3AF #FF4C5A7A
SolidBackgroundFillColorBase #FFFFFFFF #FF181C22
SolidBackgroundFillColorSecondary #FFF7F8FA #FF1F242C
SolidBackgroundFillColorTertiary #FFF1F3F6 #FF2A3542
SubtleFillColorTransparent #00000000 #00FFFFFF
SubtleFillColor #FFEBEEF2 #FF404D66
SubtleFillColorSecondary #FFF1F3F6 #FF333F52
SubtleFillColorTertiary #FFF7F8FA #FF2A3542
SmokeFillColorDefault #40000000 #660A1626
DragGhostBackgroundColor #FFD3D8DF #20FFFFFF
MenuBackgroundColor #FFFFFFFF #FF1E252F
MenuFlyoutPresenterBackground #FFFFFFFF #FF1E252F
MenuFlyoutPresenterBorderBrush #FF747D8B #FF4C5A7A
ComboBoxDropDownBackground #FFFFFFFF #FF1E252F
ComboBoxDropDownBorderBrush #FF747D8B #FF4C5A7A
)";

// One table row. The colours stay as text, so the expected side of a comparison is exactly what
// the table says.
struct PublishedEntry {
    QString key;
    QString light;
    QString dark;
};

std::vector<PublishedEntry> PublishedPalette() {
    std::vector<PublishedEntry> rows;
    // Skipping empty parts drops the empty line that follows the opening of the raw string.
    for (const QString& line : QString::fromLatin1(kPublishedPalette).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        // Each row must have three fields separated by spaces, because the indexes are used
        // without a check.
        rows.push_back({f[0], f[1], f[2]});
    }
    return rows;
}

// HexArgb writes alpha first but in lower-case digits; upper-casing matches the table's spelling,
// as in #20FFFFFF.
QString Hex(const QColor& c) { return c.name(QColor::HexArgb).toUpper(); }

// Carries one table row as the parameter of each test and needs no set-up of its own.
class AppPaletteTest : public ::testing::TestWithParam<PublishedEntry> {};

} // namespace

TEST_P(AppPaletteTest, EachVariantHoldsThePublishedColour) {
    const PublishedEntry& row = GetParam();
    const auto light = Orrivel::AppResources::PaletteDictionary(ThemeVariant::Light);
    const auto dark = Orrivel::AppResources::PaletteDictionary(ThemeVariant::Dark);
    // These two checks end the test when a key is missing, before the lookups below are
    // dereferenced.
    ASSERT_TRUE(light->ContainsKey(row.key));
    ASSERT_TRUE(dark->ContainsKey(row.key));
    // mid(1) removes the leading # and the literal puts it back, so the compared text has the
    // table's form, such as #FF2563EB.
    EXPECT_EQ("#" + Hex(light->TryGetResource(row.key, ThemeVariant::Light)->value<QColor>()).mid(1), row.light);
    EXPECT_EQ("#" + Hex(dark->TryGetResource(row.key, ThemeVariant::Dark)->value<QColor>()).mid(1), row.dark);
}

// The key becomes the test's name, so a failure names its colour. GoogleTest needs such names to
// be unique and made of letters, digits or underscores, which limits the keys the table can hold.
INSTANTIATE_TEST_SUITE_P(PublishedPalette, AppPaletteTest, ::testing::ValuesIn(PublishedPalette()),
                         [](const auto& info) { return info.param.key.toStdString(); });

TEST(AppPaletteKeysTest, BothVariantsHoldExactlyTheSame58Keys) {
    const auto light = Orrivel::AppResources::PaletteDictionary(ThemeVariant::Light)->Keys();
    const auto dark = Orrivel::AppResources::PaletteDictionary(ThemeVariant::Dark)->Keys();
    // Compares the keys as Keys() returns them, before they are put into sets, so a difference in
    // order between the variants would show here too.
    EXPECT_EQ(light, dark);
    EXPECT_EQ(light.size(), 58);
    // A set drops duplicates, so a key written twice in the table would leave fewer than 58
    // entries.
    std::set<QString> published;
    for (const auto& row : PublishedPalette()) published.insert(row.key);
    EXPECT_EQ(published.size(), 58u);
    // Comparing sets ignores order: the dictionaries may list keys differently from the table, but
    // a missing, extra or renamed key fails.
    EXPECT_EQ(std::set<QString>(light.begin(), light.end()), published);
}

TEST(AppPaletteKeysTest, TransparencyAndAccentDifferAsPublished) {
    ThemeManager theme(ThemeVariant::Light);
    Orrivel::AppResources::Populate(theme.ApplicationResources());
    // Only alpha is checked, because the colour beneath differs: the table has #00000000 for Light
    // and #00FFFFFF for Dark, both fully transparent.
    EXPECT_EQ(theme.Color("SubtleFillColorTransparent").alpha(), 0);
    EXPECT_EQ(theme.Color("DragGhostBackgroundColor").alpha(), 255);
    EXPECT_EQ(theme.Color("SystemAccentColor").rgba(), 0xFF2563EBu);
    // The same manager is switched without filling it again, so the lookups below must follow the
    // variant.
    theme.SetVariant(ThemeVariant::Dark);
    EXPECT_EQ(theme.Color("SubtleFillColorTransparent").alpha(), 0);
    // rgba() packs the colour as 0xAARRGGBB, so alpha is 0x20, or 32 of 255, where the Light value
    // was fully opaque.
    EXPECT_EQ(theme.Color("DragGhostBackgroundColor").rgba(), 0x20FFFFFFu);
    EXPECT_EQ(theme.Color("SystemAccentColor").rgba(), 0xFFBF4800u);
    // The menu icon margin is the same in both variants.
    EXPECT_EQ(theme.FindResource("MenuIconPresenterMargin").value<QMargins>(), QMargins(0, 0, 10, 0));
}
