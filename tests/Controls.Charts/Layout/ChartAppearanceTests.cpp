/*
 * Checks the path from user settings and theme resources to the colours, brushes and pens the
 * wheel is drawn with. The palette tests resolve theme resources into wheel colours, with
 * fallbacks and opacities that depend on the theme variant; the factory tests then combine such a
 * palette with chart settings into an appearance. A rule that recurs is that a bad colour text
 * costs no more than its own entry, which is replaced by a default or left out. Colours are mostly
 * compared as text, so a failure prints them in readable form.
 */
#include "Controls.Charts/Layout/ChartAppearanceFactory.h"
#include "Controls.Charts/Layout/ChartDisplayOptions.h"
#include "Controls.Charts/Layout/ChartThemePalette.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QLinearGradient>

#include <gtest/gtest.h>

#include <string>

using namespace Lumo::Controls::Charts::Layout;
using Lumo::AppServices::SwissEph::ChartSettings;
using Lumo::AppServices::SwissEph::ParallelAspectSettings;
using Lumo::AppServices::SwissEph::ResolvedAspect;
using Lumo::PresentationServices::ThemeManager;
using Lumo::PresentationServices::ThemeVariant;

namespace {

// A null brush gives 0, fully transparent black, so a missing brush fails a colour comparison here
// instead of crashing the test.
QRgb ColorOf(const BrushPtr& brush) { return brush ? brush->Argb() : 0; }

// The aspect colour map is empty and the palette is the default one, so two results can differ
// just through the settings and the parallels passed in.
AppearancePtr CreateFrom(const ChartSettings& settings, const ParallelAspectSettings& parallels = {}) {
    return ChartAppearanceFactory::Create(settings, std::make_shared<const std::map<double, QRgb>>(), parallels,
                                          ChartThemePalette::Default());
}

} // namespace

TEST(ChartThemePalette, DefaultIsBuiltFromTheSixFallbackColours) {
    const ChartThemePalette& p = ChartThemePalette::Default();
    struct Row {
        const char* name;
        QRgb actual;
        QRgb expected;
    };
    // The other rows follow from the base colours. AxisStroke is 14181E at opacity 0.85 (alpha D9)
    // and CuspLineStroke the same at 0.6 (99). ChartInfoBacking is white at 0.9 (E6) and
    // ChartInfoBorder is 747D8B at 0.4 (66). SegmentNumberText equals 3A4250 blended with the band
    // fill at 0.75, and ChartInfoText equals it blended with white at 0.85.
    const Row rows[] = {
        {"ChartBackground", p.ChartBackground, 0xFFFFFFFF},     {"OuterBandFill", p.OuterBandFill, 0xFFF1F3F6},
        {"WheelStroke", p.WheelStroke, 0xFF747D8B},             {"SeparatorStroke", p.SeparatorStroke, 0xFF747D8B},
        {"NotchFineStroke", p.NotchFineStroke, 0xFF747D8B},     {"ConnectorStroke", p.ConnectorStroke, 0xFF747D8B},
        {"AxisStroke", p.AxisStroke, 0xD914181E},               {"CuspLineStroke", p.CuspLineStroke, 0x9914181E},
        {"NotchMediumStroke", p.NotchMediumStroke, 0xFF586170}, {"DefaultAspectStroke", p.DefaultAspectStroke, 0xFF586170},
        {"NotchSignStroke", p.NotchSignStroke, 0xFF14181E},     {"HouseNumberText", p.HouseNumberText, 0xFF14181E},
        {"SegmentNumberText", p.SegmentNumberText, 0xFF686E7A}, {"CuspLabelText", p.CuspLabelText, 0xFF3A4250},
        {"ChartInfoText", p.ChartInfoText, 0xFF585E6A},         {"ChartInfoBacking", p.ChartInfoBacking, 0xE6FFFFFF},
        {"ChartInfoBorder", p.ChartInfoBorder, 0x66747D8B},
    };
    for (const Row& row : rows) EXPECT_EQ(ColorText(row.actual), ColorText(row.expected)) << row.name;
    EXPECT_EQ(ChartThemePalette::Resolve(nullptr), p);
}

TEST(ChartThemePalette, WithOpacityAndBlendRoundHalfToEven) {
    // The last argument is the weight of the first colour. Red: 58 * 0.75 + 241 * 0.25 = 103.75,
    // which rounds to 104 (68). Blue: 80 * 0.75 + 246 * 0.25 = 121.5, a tie that goes to the even
    // 122 (7A).
    EXPECT_EQ(ColorText(ChartThemePalette::Blend(0xFF3A4250, 0xFFF1F3F6, 0.75)), "#FF686E7A");
    EXPECT_EQ(ColorText(ChartThemePalette::WithOpacity(0xFF14181E, 0.85)), "#D914181E");  // 216.75 -> 217
    EXPECT_EQ(qAlpha(ChartThemePalette::WithOpacity(0xFF000000, 0.5)), 128);               // 127.5 -> 128 (even)
    EXPECT_EQ(qAlpha(ChartThemePalette::WithOpacity(0x05000000, 0.5)), 2);                 // 2.5 -> 2 (even)
    // Not a number counts as fully transparent, and a huge opacity is capped at 255, so neither
    // can spill over into the colour channels.
    EXPECT_EQ(qAlpha(ChartThemePalette::WithOpacity(0xFF000000, std::nan(""))), 0);
    EXPECT_EQ(qAlpha(ChartThemePalette::WithOpacity(0xFF000000, 1e12)), 255);
    // Blend keeps the first colour's alpha.
    EXPECT_EQ(qAlpha(ChartThemePalette::Blend(0x80102030, 0xFFFFFFFF, 0.5)), 0x80);
}

TEST(ChartThemePalette, ResolveReadsColoursAndSolidBrushesAndFallsBackForAnythingElse) {
    ThemeManager theme(ThemeVariant::Light);
    auto& resources = theme.ApplicationResources();
    resources.Add("SystemChromeLowColor", QVariant::fromValue(QColor::fromRgba(0xFF101010)));
    // A resource may hold a plain colour or a solid brush, and both are read. The gradient further
    // down is a brush too, but it has no single colour to take.
    resources.Add("SystemChromeMediumColor", QVariant::fromValue(QBrush(QColor::fromRgba(0xFF202020))));
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setColorAt(0, Qt::red);
    resources.Add("ControlStrokeColorDefault", QVariant::fromValue(QBrush(gradient)));
    resources.Add("ControlStrokeColorSecondary", QVariant::fromValue(42));
    const ChartThemePalette p = ChartThemePalette::Resolve(&theme);
    EXPECT_EQ(ColorText(p.ChartBackground), "#FF101010");
    EXPECT_EQ(ColorText(p.OuterBandFill), "#FF202020");
    EXPECT_EQ(ColorText(p.WheelStroke), "#FF747D8B");        // gradient brush: fallback
    EXPECT_EQ(ColorText(p.NotchMediumStroke), "#FF586170");  // a number: fallback
    EXPECT_EQ(ColorText(p.HouseNumberText), "#FF14181E");    // missing: fallback
    // In the light variant the separator keeps the full opacity of the wheel stroke, so the two
    // are equal; the dark variant makes it fainter.
    EXPECT_EQ(p.SeparatorStroke, p.WheelStroke);             // light opacities
}

TEST(ChartThemePalette, DarkVariantTakesTheDarkOpacities) {
    ThemeManager theme(ThemeVariant::Dark);
    EXPECT_TRUE(ChartThemePalette::IsDark(ThemeVariant::Dark));
    EXPECT_FALSE(ChartThemePalette::IsDark(ThemeVariant::Light));
    EXPECT_FALSE(ChartThemePalette::IsDark(std::nullopt));
    const ChartThemePalette p = ChartThemePalette::Resolve(&theme);
    // This theme has no resources added, so the base colours are the fallbacks and the alphas come
    // from the dark opacities: 0.6 * 255 = 153, 0.55 * 255 = 140.25, giving 140, and 0.45 * 255 =
    // 114.75, giving 115.
    EXPECT_EQ(qAlpha(p.SeparatorStroke), 153);
    EXPECT_EQ(qAlpha(p.NotchFineStroke), 140);
    EXPECT_EQ(qAlpha(p.ConnectorStroke), 140);
    EXPECT_EQ(qAlpha(p.CuspLineStroke), 115);
    EXPECT_EQ(ChartThemePalette::DarkOpacities(), (ChartThemePalette::WheelOpacities{0.6, 0.55, 0.55, 0.85, 0.45, 0.9, 0.4}));
}

TEST(ChartAppearanceFactory, ParseColorAcceptsTheToolkitForms) {
    struct Case {
        const char* text;
        std::optional<QRgb> expected;
    };
    // Hex forms put alpha first, and short forms double each digit: #8F00 becomes 88 FF 00 00. In
    // rgba() the alpha comes last as a fraction, so 0.5 gives 127.5 and then 80 in hex. A channel
    // of 300 is rejected, not capped. The hsl() forms take percentages or fractions, and names and
    // functions ignore case.
    const Case cases[] = {
        {"#F00", 0xFFFF0000},          {"#8F00", 0x88FF0000},          {"#ff8000", 0xFFFF8000},
        {"#80FF8000", 0x80FF8000},     {"#12345", std::nullopt},       {"#GG0000", std::nullopt},
        {"rgb(255, 0, 0)", 0xFFFF0000}, {"RGB(0,128,255)", 0xFF0080FF}, {"rgba(0, 0, 255, 0.5)", 0x800000FF},
        {"rgb(100%, 0%, 0%)", 0xFFFF0000}, {"rgb(300, 0, 0)", std::nullopt}, {"rgb(1, 2)", std::nullopt},
        {"hsl(120, 100%, 50%)", 0xFF00FF00}, {"HSLA(240, 1, 0.5, 1)", 0xFF0000FF}, {"hsv(0, 100%, 100%)", 0xFFFF0000},
        {"red", 0xFFFF0000},           {"CornflowerBlue", 0xFF6495ED},   {"notacolour", std::nullopt},
        {"", std::nullopt},            {"   ", std::nullopt},           {"#", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = ChartAppearanceFactory::ParseColor(std::string_view(c.text));
        // Stops the test on a mismatch, so the expected colour can be dereferenced below whenever
        // a colour was parsed.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(ColorText(*parsed), ColorText(*c.expected)) << c.text;
        }
    }
    EXPECT_FALSE(ChartAppearanceFactory::ParseColor(std::nullopt));
}

TEST(ChartAppearanceFactory, SignColoursFallBackAsAWholeForTheWrongLengthAndPerSignForBadTexts) {
    const ChartAppearance& defaults = *ChartAppearance::Default();
    ChartSettings settings;
    // Eleven texts cannot be matched to twelve signs, so even the valid ones are ignored and the
    // default list is used.
    settings.SignColors = std::vector<std::string>(11, "#FF000000");
    EXPECT_EQ(ChartAppearanceFactory::BuildSignBrushes(settings, defaults), defaults.SignBrushes);
    settings.SignColors = std::vector<std::string>(12, "#FF010203");
    // Index 4 falls back to its own default, which is the first element colour because the
    // defaults repeat every four signs (4 % 4 = 0).
    settings.SignColors[4] = "no colour";
    const SignBrushList brushes = ChartAppearanceFactory::BuildSignBrushes(settings, defaults);
    ASSERT_EQ(brushes.Count(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(ColorText(ColorOf(brushes[i])), i == 4 ? "#FFC0392B" : "#FF010203") << i;
}

TEST(ChartAppearanceFactory, DefaultBodyColourParsesOrFallsBack) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {{"", "#FF6B7280"}, {"  ", "#FF6B7280"}, {"#F00", "#FFFF0000"}, {"#8F00", "#88FF0000"}};
    for (const auto& c : cases) {
        ChartSettings settings;
        settings.DefaultBodyColor = c.text;
        // Runs the whole factory, not just the parser, so it also shows that an alpha given in the
        // setting reaches the brush: #8F00 arrives as #88FF0000.
        EXPECT_EQ(ColorText(ColorOf(CreateFrom(settings)->DefaultBodyBrush)), c.expected) << '"' << c.text << '"';
    }
}

TEST(ChartAppearanceFactory, BodyColoursThatDoNotParseAreLeftOut) {
    ChartSettings settings;
    settings.BodyColors = {{0, "#FFFFAA00"}, {1, "moonlight"}};
    const BodyBrushMap brushes = ChartAppearanceFactory::BuildBodyBrushes(settings);
    // The bad entry is absent, not stored as a null or default brush, so a lookup must check the
    // result of TryGetValue.
    EXPECT_EQ(brushes.Count(), 1u);
    BrushPtr sun;
    ASSERT_TRUE(brushes.TryGetValue(0, sun));
    EXPECT_EQ(ColorText(sun->Argb()), "#FFFFAA00");
    BrushPtr moon;
    EXPECT_FALSE(brushes.TryGetValue(1, moon));
}

TEST(ChartAppearanceFactory, AspectColoursKeepTheLastListedEntryPerAngle) {
    std::vector<ResolvedAspect> aspects(4);
    // The two entries for 90 compete, and the later one wins. The entry for 72 has no name and is
    // skipped despite its valid colour, and the one for 120 is skipped because its colour does not
    // parse, which leaves one entry.
    aspects[0] = {90, 6, "Square", "#FF0000FF"};
    aspects[1] = {90, 6, "Square", "#FF00FF00"};
    aspects[2] = {72, 2, std::nullopt, "#FFFF0000"};  // not listed
    aspects[3] = {120, 6, "Trine", "not a colour"};
    const auto colors = ChartAppearanceFactory::BuildAspectColors(aspects);
    ASSERT_EQ(colors->size(), 1u);
    EXPECT_EQ(ColorText(colors->at(90)), "#FF00FF00");
}

TEST(ChartAppearanceFactory, EqualInputsGiveEqualAppearancesAndParallelColoursFallBack) {
    ChartSettings settings;
    const auto a = CreateFrom(settings);
    const auto b = CreateFrom(settings);
    // The pointers differ because each call builds a new object; equality is a matter of the
    // contents, compared in the next line.
    EXPECT_NE(a, b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(ColorText(a->ParallelAspectColor), "#FF2255CC");
    ParallelAspectSettings parallels;
    parallels.ParallelColor = "bad";
    parallels.ContraparallelColor = "#FF00FF00";
    const auto c = CreateFrom(settings, parallels);
    EXPECT_EQ(ColorText(c->ParallelAspectColor), "#FF2255CC");
    EXPECT_EQ(ColorText(c->ContraparallelAspectColor), "#FF00FF00");
    // The bad parallel colour fell back to the value that a already has, so the difference rests
    // on the contraparallel colour alone.
    EXPECT_FALSE(*a == *c);
    // Palette-derived pens: 2 px axis, 1.6 px sign notch, the two middle notches from the medium stroke.
    EXPECT_EQ(a->AxisStroke->Thickness, 2.0);
    EXPECT_EQ(a->Notch30Stroke->Thickness, 1.6);
    EXPECT_EQ(*a->Notch5Stroke, *a->Notch10Stroke);
    EXPECT_EQ(a->FontFamily, ChartAppearance::Default()->FontFamily);
}

TEST(ChartAppearance, DefaultHoldsTheElementColoursAndTheConstructorDefaults) {
    const ChartAppearance& d = *ChartAppearance::Default();
    ASSERT_EQ(d.SignBrushes.Count(), 12u);
    // One colour per element, repeated around the zodiac: signs 0, 4 and 8 share the first, 1, 5
    // and 9 the second, and so on.
    const char* elements[4] = {"#FFC0392B", "#FF2E7D32", "#FFB8960B", "#FF1E64B4"};
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(ColorText(ColorOf(d.SignBrushes[i])), elements[i % 4]) << i;
        EXPECT_EQ(d.SignBrushes[i], d.SignBrushes[i % 4]) << "the same brush object per element";
    }
    EXPECT_EQ(ColorText(ColorOf(d.DefaultBodyBrush)), "#FF6B7280");
    EXPECT_EQ(d.AspectColors.Count(), 0u);
    // The default appearance takes its body brushes from default settings, so changing the colours
    // there changes both sides of this comparison.
    EXPECT_EQ(d.BodyBrushes, ChartAppearanceFactory::BuildBodyBrushes(ChartSettings()));
    EXPECT_GT(d.BodyBrushes.Count(), 0u);
    EXPECT_EQ(d.HouseNumberFontSize, 13);
    EXPECT_EQ(d.AspectLineThickness, 1.4);
    EXPECT_EQ(d.DotRadius, 2.6);
    EXPECT_EQ(d.OuterMargin, 6);
    EXPECT_EQ(ColorText(d.ContraparallelAspectColor), "#FFCC2222");
    EXPECT_EQ(ColorText(ColorOf(d.ChartInfoBackingBrush)), "#E6FFFFFF");
}

TEST(ChartDisplayOptions, DefaultHoldsTheInitialValues) {
    const ChartDisplayOptions& o = ChartDisplayOptions::Default();
    EXPECT_EQ(o.Orientation, Lumo::ChartContracts::ChartOrientation::Zodiac);
    EXPECT_EQ(o.CoordinateFormat, Lumo::ChartContracts::CoordinateDisplayFormat::SignCoordinates);
    EXPECT_FALSE(o.ShowHouses);
    EXPECT_FALSE(o.ShowBodyLatitude);
    EXPECT_FALSE(o.ChartInfoText.has_value());
    ChartDisplayOptions other;
    // Setting this one field must be enough to make the options unequal, even though the text is
    // optional and starts out unset.
    other.ChartInfoText = "a";
    EXPECT_FALSE(other == o);
}
