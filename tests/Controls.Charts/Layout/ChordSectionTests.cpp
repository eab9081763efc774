/*
 * Lays out small hand-built charts on an 800 by 800 wheel and checks the aspect chords and the
 * chart information box. Chord tests pair points with chosen hits and look at the pen, the
 * attached hit and the label computed from a finished chord. Box tests vary only the text and look
 * at how it is split into lines and rules, shrunk and cut. Both go through one helper that lays
 * out a complete scene each time.
 */
#include "Common/Exceptions.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "HandBuiltCharts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;
using namespace HandBuilt;

namespace {

ScenePtr LayChords(const ChartData& data, ChartDisplayOptions options = {},
                   AppearancePtr appearance = ChartAppearance::Default()) {
    // One engine serves all the calls in the process, so its caches carry over between tests. With
    // no previous scene and all sections stale, no section of an earlier chart is reused.
    static ChartLayoutEngine engine;
    return engine.Layout(data, appearance, options, 800, 800, 1, nullptr, ChartSceneSections::All);
}

ScenePtr WithInfo(const std::string& text) {
    ChartDisplayOptions options;
    options.ChartInfoText = text;
    return LayChords(Chart({Point(0, 10)}), options);
}

} // namespace

TEST(ChordSection, ConjunctionsHaveNoPenAndOtherAnglesTakeTheirColour) {
    const ChartPoint a = Point(0, 10), b = Point(1, 100);
    struct Case {
        double angle;
        bool drawn;
    };
    auto appearance = std::make_shared<ChartAppearance>(*ChartAppearance::Default());
    // Only 90 has a colour of its own, which leaves 1 and 72 to the default aspect colour.
    appearance->AspectColors = AspectColorMap(std::map<double, QRgb>{{90.0, 0xFFFF0000}});
    // Closeness to a conjunction is measured around the circle: 359.5 is half a degree from 0,
    // just as 0.5 is. Both go without a pen, while exactly 1 degree gets one.
    const Case cases[] = {{0, false}, {359.5, false}, {0.5, false}, {1, true}, {90, true}, {72, true}};
    for (const Case& c : cases) {
        const ScenePtr scene = LayChords(Chart({a, b}, {Hit(a, b, c.angle)}), {}, appearance);
        // A conjunction still has its chord entry with the hit attached; only the pen is null.
        // Code that uses the pen must check it first.
        ASSERT_EQ(scene->Chords()->size(), 1u) << c.angle;
        const auto& chord = (*scene->Chords())[0];
        EXPECT_EQ(chord.Pen != nullptr, c.drawn) << c.angle;
        EXPECT_EQ(std::get<AspectEntity>(*chord.Entity).Hit, Hit(a, b, c.angle)) << c.angle;
        if (chord.Pen) {
            EXPECT_EQ(chord.Pen->Brush->Argb(), c.angle == 90 ? 0xFFFF0000 : appearance->DefaultAspectColor) << c.angle;
            EXPECT_TRUE(chord.Pen->Dashes.empty());
            EXPECT_EQ(chord.Pen->Thickness, 1.4);
        }
    }
}

TEST(ChordSection, ParallelsAreDashedInTheirOwnColoursWithSymbolLabels) {
    const ChartPoint a = Point(0, 10), b = Point(1, 100);
    // Parallels have no angle, and here that is valid: the kind alone decides the colour, the
    // dashes and the label.
    const ScenePtr scene = LayChords(Chart({a, b}, {Hit(a, b, std::nullopt, ChartAspectKind::Parallel),
                                                    Hit(a, b, std::nullopt, ChartAspectKind::Contraparallel)}));
    ASSERT_EQ(scene->Chords()->size(), 2u);
    const auto& parallel = (*scene->Chords())[0];
    const auto& contra = (*scene->Chords())[1];
    EXPECT_EQ(parallel.Pen->Dashes, (std::vector<double>{4, 3}));
    EXPECT_EQ(parallel.Pen->Brush->Argb(), 0xFF2255CCu);
    EXPECT_EQ(contra.Pen->Brush->Argb(), 0xFFCC2222u);
    const auto label = ChartLayoutEngine::ChordLabel(parallel, scene->Radius(), *ChartAppearance::Default());
    EXPECT_EQ(label.PlainText, "=");
    EXPECT_NEAR(label.Text->FontSize(), 13 * 1.7, 1e-9);  // radius 394: 13, times 1.7 for a symbol
    EXPECT_EQ(ChartLayoutEngine::ChordLabel(contra, scene->Radius(), *ChartAppearance::Default()).PlainText, "\u2260");
}

TEST(ChordSection, ChordLabelsReadLeftToRight) {
    const ChartPoint a = Point(0, 0), b = Point(1, 180);  // from the left to the right of the wheel
    // The hit names the point at 180 first, so the chord starts at the right and ends at the left.
    // A label that simply followed the chord would stand upside down.
    const ScenePtr scene = LayChords(Chart({b, a}, {Hit(b, a, 180.0)}));
    const auto& chord = (*scene->Chords())[0];
    ASSERT_GT(chord.Start.x(), chord.End.x()) << "the chord runs right to left";
    const auto label = ChartLayoutEngine::ChordLabel(chord, scene->Radius(), *ChartAppearance::Default());
    EXPECT_EQ(label.PlainText, "180\u00B0");
    // Subtracting the mapped origin removes the translation and leaves the direction of the text.
    // It must be close to +1 in x; an unturned label would give about -1.
    const QPointF axis = label.Transform.map(QPointF(1, 0)) - label.Transform.map(QPointF(0, 0));
    EXPECT_GT(axis.x(), 0.99);
    EXPECT_NEAR(label.Text->FontSize(), 13, 1e-9);
}

// The angle is required for the longitude kind. Both the full layout and the label text on its own
// throw rather than choose a default.
TEST(ChordSection, ALongitudeHitWithoutItsAngleIsRefused) {
    const ChartPoint a = Point(0, 10), b = Point(1, 100);
    EXPECT_THROW(LayChords(Chart({a, b}, {Hit(a, b, std::nullopt)})), Lumo::InvalidOperationException);
    EXPECT_THROW(ChartLayoutEngine::ChordLabelText(Hit(a, b, std::nullopt)), Lumo::InvalidOperationException);
}

TEST(ChordSection, HitsOfPointsWithoutDotsAreSkipped) {
    const ChartPoint a = Point(0, 10), b = Point(1, 100), stranger = Point(7, 50);
    // The first hit ends at a point that is not in the chart, so it has no dot to reach. It is
    // left out without an exception and the second hit still gets its chord.
    const ScenePtr scene = LayChords(Chart({a, b}, {Hit(a, stranger, 90.0), Hit(a, b, 90.0)}));
    EXPECT_EQ(scene->Chords()->size(), 1u);
}

TEST(ChartInfoSection, EmptyLinesBecomeRulesAndTheBoxWrapsTheText) {
    const ScenePtr scene = WithInfo("a\n\nb");
    // The section is a reference into the scene, so the scene is kept in a variable for as long as
    // the section is read.
    const auto& info = *scene->ChartInfo();
    EXPECT_EQ(info.Lines->size(), 2u);
    ASSERT_EQ(info.Rules->size(), 1u);
    EXPECT_EQ(info.PlainText, "a\n\nb");
    EXPECT_EQ(info.FontSize, 12);
    EXPECT_EQ(info.CornerRadius, 7);
    const auto& rule = (*info.Rules)[0];
    EXPECT_GT(rule.Start.y(), (*info.Lines)[0].Origin.y());
    EXPECT_LT(rule.Start.y(), (*info.Lines)[1].Origin.y() + (*info.Lines)[1].Text->Height());
    EXPECT_TRUE(info.BackingRect.contains(scene->Center()));

    // Carriage returns do not end up in the shown text. The break at the end opens one more, empty
    // line, which gives two lines and one rule.
    const ScenePtr trailingScene = WithInfo("Title\r\nPlace\r\n");
    const auto& trailing = *trailingScene->ChartInfo();
    EXPECT_EQ(trailing.Lines->size(), 2u);
    EXPECT_EQ(trailing.Rules->size(), 1u) << "the empty last line is a rule";
    EXPECT_EQ((*trailing.Lines)[0].Text->Text(), "Title");
}

TEST(ChartInfoSection, ALineTooLongForTheRoomEvenAtEightIsCutWithAnEllipsis) {
    const std::string text = "Title\n" + std::string(400, 'W') + "\n\nLast";
    const ScenePtr scene = WithInfo(text);
    const auto& info = *scene->ChartInfo();
    // The size stops at 8 although the long line still does not fit, and only then is the line
    // cut. The full text stays available in PlainText.
    EXPECT_EQ(info.FontSize, 8);
    // The lines that show the most of the text: a taller box would leave the long line less width
    // than the short lines after it add.
    ASSERT_EQ(info.Lines->size(), 2u);
    EXPECT_EQ((*info.Lines)[0].Text->Text(), "Title");
    EXPECT_TRUE((*info.Lines)[1].Text->Text().endsWith(QStringLiteral("\u2026")));
    EXPECT_EQ(info.PlainText, text) << "the whole text";

    const ScenePtr single = WithInfo(std::string(400, 'W'));
    const auto& cut = *single->ChartInfo();
    EXPECT_EQ(cut.FontSize, 8);
    ASSERT_EQ(cut.Lines->size(), 1u);
    const QString line = (*cut.Lines)[0].Text->Text();
    EXPECT_TRUE(line.endsWith(QStringLiteral("\u2026"))) << line.toStdString();
    EXPECT_GT(line.size(), 20) << "cut at the room's edge, not to nothing";
    const QRectF& box = cut.BackingRect;
    // The distance to the wheel's centre is measured at the corners, the farthest points of the
    // box. The small tolerance is for rounding, since a cut line may fill the room right up to the
    // limit.
    for (const QPointF corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        EXPECT_LE(std::hypot(corner.x() - single->Center().x(), corner.y() - single->Center().y()),
                  single->Rings().ChartInfoLimit + 1e-9);

    // An empty text and an absent one both give a null section rather than an empty box, so
    // readers have to check for null.
    EXPECT_EQ(WithInfo("")->ChartInfo(), nullptr);
    EXPECT_EQ(LayChords(Chart({Point(0, 10)}))->ChartInfo(), nullptr);
}
