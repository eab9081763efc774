/*
 * Pins how the scene records compare, hash and print, and how a shaped text measures and draws
 * itself on and off the thread that made it. The comparison tests build equal values as separate
 * objects, so a comparison by pointer shows up as a failure, then swap in an equal but distinct
 * text, geometry or list to show where identity decides. The threading test draws one text into
 * small images and compares their pixels. Its steps must keep their order, because preparing the
 * outline changes what other threads draw from then on.
 */
#include "Controls.Charts/Layout/ChartAppearance.h"
#include "Controls.Charts/Layout/ChartScene.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;

TEST(EquatableCollections, ListsCompareInOrderAndDictionariesWhateverTheOrder) {
    const BrushPtr red = MakeBrush(0xFFFF0000), blue = MakeBrush(0xFF0000FF);
    const SignBrushList a({red, blue});
    // New brush objects with the same colours, so equality holds only when the brushes behind the
    // pointers are compared.
    const SignBrushList b({MakeBrush(0xFFFF0000), MakeBrush(0xFF0000FF)});
    const SignBrushList c({blue, red});
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.HashCode(), b.HashCode());
    EXPECT_FALSE(a == c);

    std::map<std::int32_t, BrushPtr> first, second;
    first[0] = red;
    first[1] = blue;
    second[1] = MakeBrush(0xFF0000FF);
    second[0] = MakeBrush(0xFFFF0000);
    const BodyBrushMap d(first), e(second);
    EXPECT_EQ(d, e);
    EXPECT_EQ(d.HashCode(), e.HashCode());
    // Key 1 now holds red where the first map holds blue. Size and keys still match, so the
    // difference must come from the values.
    second[1] = red;
    EXPECT_FALSE(d == BodyBrushMap(second));
}

TEST(SceneElements, BrushesAndEntitiesCompareByValueTextsAndGeometriesByIdentity) {
    const auto families = ChartAppearance::Default()->FontFamily;
    const TextPtr text = std::make_shared<const ShapedText>("1", families, 12, MakeBrush(0xFF000000));
    const TextPtr sameWords = std::make_shared<const ShapedText>("1", families, 12, MakeBrush(0xFF000000));
    TextElement a{text, MakeBrush(0xFF000000), "1", {1, 2}, std::nullopt,
                  std::make_shared<const ChartEntity>(HouseEntity{1}), std::nullopt, nullptr};
    // The copy shares every pointer with a. Putting equal new objects in for the brush and the
    // entity keeps the two equal; putting an equal new text in does not.
    TextElement b = a;
    b.Foreground = MakeBrush(0xFF000000);
    b.Entity = std::make_shared<const ChartEntity>(HouseEntity{1});
    EXPECT_EQ(a, b);
    b.Text = sameWords;
    EXPECT_FALSE(a == b);

    // Both paths are empty and so equal as QPainterPath values. The pointer alone tells them
    // apart, which spares the comparison from walking the path elements.
    const auto geometry = std::make_shared<const QPainterPath>();
    NotchBandElement n1{geometry, MakePen(0xFF000000, 1), std::nullopt};
    NotchBandElement n2{std::make_shared<const QPainterPath>(), MakePen(0xFF000000, 1), std::nullopt};
    EXPECT_FALSE(n1 == n2);
    n2.Geometry = geometry;
    EXPECT_EQ(n1, n2);
    n2.Transform = QTransform().rotate(10);
    EXPECT_FALSE(n1 == n2);
}

TEST(SceneElements, TextFormsNameTheRecordAndItsFieldsInOrder) {
    LineElement line{{1, 2}, {3, 4.5}, MakePen(0xFF747D8B, 1),
                     std::make_shared<const ChartEntity>(CuspEntity{1, 123.5})};
    const std::string text = line.ToString();
    // rfind with position 0 can match at the very start and nowhere else, so this is a starts-with
    // test. It also shows that whole doubles print without decimals: 3 stays "3" beside "4.5".
    EXPECT_EQ(text.rfind("LineElement { Start = 1, 2, End = 3, 4.5, Pen = ChartPen { Brush = ChartBrush { Color = #FF747D8B", 0),
              0u)
        << text;
    EXPECT_NE(text.find("Entity = CuspEntity { HouseNumber = 1, Longitude = 123.5 }"), std::string::npos) << text;
    BandSegmentElement segment{350, 30, 10, 20, nullptr};
    // A null entity prints as an empty string between "Entity = " and " }", which is why two
    // spaces stand before the closing brace.
    EXPECT_EQ(segment.ToString(),
              "BandSegmentElement { StartCanvasAngle = 350, SweepDegrees = 30, InnerRadius = 10, OuterRadius = 20, "
              "Entity =  }");
}

TEST(ChartScene, SectionsCompareByValueAndListsByIdentity) {
    auto circles = MakeSceneList<CircleElement>({});
    auto lines = MakeSceneList<LineElement>({});
    auto wheel = std::make_shared<const WheelSceneContent>(WheelSceneContent{
        circles, lines, lines, lines, MakeSceneList<NotchBandElement>({}), MakeSceneList<GlyphElement>({}),
        MakeSceneList<TextElement>({}), MakeSceneList<BandSegmentElement>({})});
    // Copying the content copies its list pointers, so this is a second section object holding the
    // very same lists. Scenes a and b are equal because of that sharing.
    auto sameWheel = std::make_shared<const WheelSceneContent>(*wheel);
    auto bodies = std::make_shared<const BodySceneContent>(BodySceneContent{
        MakeSceneList<DotElement>({}), lines, MakeSceneList<GlyphElement>({}), MakeSceneList<TextElement>({})});
    auto chords = MakeSceneList<ChordElement>({});
    auto labels = MakeSceneList<LabelElement>({});
    const ChartScene a({100, 100}, {50.5, 50.5}, 44, 1, WheelRings{}, 0, MakeBrush(0xFFFFFFFF), wheel, chords, labels,
                       labels, bodies, nullptr);
    const ChartScene b({100, 100}, {50.5, 50.5}, 44, 1, WheelRings{}, 0, MakeBrush(0xFFFFFFFF), sameWheel, chords,
                       labels, labels, bodies, nullptr);
    EXPECT_EQ(a, b);
    const ChartScene c({100, 100}, {50.5, 50.5}, 44, 1, WheelRings{}, 0, MakeBrush(0xFFFFFFFF), wheel,
                       MakeSceneList<ChordElement>({}), labels, labels, bodies, nullptr);
    EXPECT_FALSE(a == c) << "an equal but distinct chord list";
    EXPECT_EQ(a.ToString().rfind("ChartScene { Size = 100, 100, Center = 50.5, 50.5, Radius = 44", 0), 0u);
}

TEST(ShapedText, ReportsItsExtentsAndHonoursFractionalSizes) {
    const auto families = ChartAppearance::Default()->FontFamily;
    const ShapedText small("Mercury 12\u00B0", families, 12, MakeBrush(0xFF000000));
    const ShapedText between("Mercury 12\u00B0", families, 12.5, MakeBrush(0xFF000000));
    const ShapedText large("Mercury 12\u00B0", families, 13, MakeBrush(0xFF000000));
    EXPECT_GT(small.Width(), 40);
    EXPECT_GT(small.Height(), 12);
    EXPECT_GT(small.Baseline(), 8);
    EXPECT_LT(small.Baseline(), small.Height());
    // The strict order fails if sizes are rounded to whole numbers: 12.5 would then be as wide as
    // 12 or 13.
    EXPECT_LT(small.Width(), between.Width());
    EXPECT_LT(between.Width(), large.Width());
    const QRectF ink = small.Outline().boundingRect();
    EXPECT_GT(ink.width(), 30);
    EXPECT_LE(ink.bottom(), small.Height() + 1);
    const ShapedText twoLines("a\nb", families, 12, MakeBrush(0xFF000000));
    // The line break adds exactly one more line height, with no extra spacing between the lines.
    EXPECT_NEAR(twoLines.Height(), 2 * ShapedText("a", families, 12, MakeBrush(0xFF000000)).Height(), 1e-9);
}

namespace {

// Draws on a transparent 120 by 120 image around its centre. The translation comes before the
// rotation, so the text turns about (60, 60) and stays in the picture; at angle 0 it is placed at
// (20, 50).
QImage DrawnText(const ShapedText& text, double angle) {
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without this fill both the pixel count and the image
    // comparisons would be random.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.translate(60, 60);
    painter.rotate(angle);
    text.Draw(painter, QPointF(-40, -10));
    return image;
}

// A pixel counts as soon as its alpha is above 0, so a faint antialiased edge weighs as much as a
// solid stroke.
int InkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return inked;
}

} // namespace

TEST(ShapedText, OffItsOwnThreadATextOnlyEverFillsThePreparedOutline) {
    const auto families = ChartAppearance::Default()->FontFamily;
    const ShapedText text("12\u00B034'", families, 14, MakeBrush(0xFF000000));
    // Taken on the text's own thread before any outline is prepared; the last check of the test
    // draws again and expects these same pixels.
    const QImage glyphs = DrawnText(text, 0);
    for (const bool scoped : {true, false}) {
        // Another thread may not make the outline, asked to or not: it needs this thread's font.
        QImage unprepared;
        QPainterPath outline;
        std::thread([&] {
            // The optional lets the scope be opened on a condition and still last to the end of
            // the thread's function.
            std::optional<ShapedText::OutlinesOnly> outlinesOnly;
            if (scoped) outlinesOnly.emplace();
            text.PrepareOutline();
            outline = text.Outline();
            unprepared = DrawnText(text, 0);
        }).join();
        EXPECT_EQ(InkedPixels(unprepared), 0) << "an outline not prepared is left out, scoped " << scoped;
        EXPECT_TRUE(outline.isEmpty()) << scoped;
    }
    EXPECT_GT(InkedPixels(glyphs), 50);
    // This has to run on the thread that made the text and before the others start, since the loop
    // above shows that the same call elsewhere leaves the outline empty.
    text.PrepareOutline();
    // Two threads drawing the same text at once get what this thread draws in outlines only, whether
    // they ask for outlines or not: the upright text from its outline comes close to the glyph cache's
    // drawing, the rotated one is the same fill exactly.
    QImage upright[2], turned[2];
    std::thread others[2];
    // Each thread takes i by value and writes its own array elements, so the two need no lock. The
    // images are read after both joins.
    for (int i = 0; i < 2; ++i)
        others[i] = std::thread([&, i] {
            std::optional<ShapedText::OutlinesOnly> outlinesOnly;
            if (i == 0) outlinesOnly.emplace();
            upright[i] = DrawnText(text, 0);
            turned[i] = DrawnText(text, 30);
        });
    for (auto& other : others) other.join();
    const QImage rotated = DrawnText(text, 30);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(turned[i], rotated);
        EXPECT_EQ(upright[i], upright[0]);
        // Outline fills and cached glyphs differ at their edges, so the counts may differ by 15
        // percent: with 400 inked glyph pixels, by 60 at most.
        EXPECT_NEAR(InkedPixels(upright[i]), InkedPixels(glyphs), InkedPixels(glyphs) * 0.15);
        EXPECT_GT(InkedPixels(upright[i]), 50);
    }
    {
        const ShapedText::OutlinesOnly outlinesOnly;
        EXPECT_EQ(DrawnText(text, 0), upright[0]) << "on its own thread in outlines only";
    }
    // The scope ends with the thread's drawing back to the glyph cache.
    EXPECT_EQ(DrawnText(text, 0), glyphs);
}
