/*
 * Lays out small hand-made charts, and one calculated transit wheel, and checks where the dots,
 * glyphs, connectors and labels of the bodies end up. Most tests go through LayBodies, which
 * returns a finished scene, and then turn drawn positions back into canvas angles or distances
 * from the centre, so they check the geometry and not the engine's inner steps. The overlap tests
 * call the engine themselves because they vary the wheel size, and they share one helper that
 * compares label boxes pair by pair.
 */
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "HandBuiltCharts.h"
#include "WheelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;
using namespace HandBuilt;

namespace {

// The engine is created on the first call and reused by every later one, so tests in the same
// process share it. The wheel is 800 by 800 with the default appearance; a test that needs another
// size has to call Layout itself.
ScenePtr LayBodies(const ChartData& data, ChartDisplayOptions options = {}) {
    static ChartLayoutEngine engine;
    return engine.Layout(data, ChartAppearance::Default(), options, 800, 800, 1, nullptr, ChartSceneSections::All);
}

// In these charts a longitude is drawn at 180 degrees plus its value, so 40 is expected at canvas
// angle 220 and 100 at 280.
double AngleOf(const ScenePtr& scene, QPointF p) { return ChartWheelMath::CanvasAngleFromPoint(scene->Center(), p); }

// Mapping the bounding box may enlarge it when the transform rotates, but its centre stays that of
// the glyph, which is the part the angle checks need.
QPointF GlyphCentre(const GlyphElement& glyph) { return glyph.Transform.mapRect(glyph.Geometry->boundingRect()).center(); }

// A position label's box as the wheel fills it (its backing), in wheel coordinates.
QPolygonF DrawnLabelBox(const LabelElement& label) { return label.Transform.map(QPolygonF(label.BackingRect)); }

// Every pair of position labels whose boxes intersect, named for the failure message.
std::vector<std::string> OverlappingLabels(const ScenePtr& scene) {
    std::vector<std::string> found;
    const auto& labels = *scene->Labels();
    // Starting at i + 1 tests each pair once and never a label against itself. The boxes are
    // compared as turned polygons: upright bounding boxes of slanted labels would also report
    // neighbours that do not touch.
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            if (DrawnLabelBox(labels[i]).intersects(DrawnLabelBox(labels[j])))
                found.push_back(labels[i].PlainText + " over " + labels[j].PlainText);
    return found;
}

} // namespace

TEST(BodySection, ASinglePointSitsAtItsLongitudeWithoutAConnector) {
    const ScenePtr scene = LayBodies(Chart({Point(0, 40)}));
    const auto& bodies = *scene->Bodies();
    ASSERT_EQ(bodies.Dots->size(), 1u);
    ASSERT_EQ(bodies.Glyphs->size(), 1u);
    EXPECT_TRUE(bodies.Connectors->empty());
    EXPECT_NEAR(AngleOf(scene, (*bodies.Dots)[0].Center), 220, 1e-9);
    EXPECT_NEAR(AngleOf(scene, GlyphCentre((*bodies.Glyphs)[0])), 220, 1e-6);
    const auto& label = (*scene->Labels())[0];
    EXPECT_EQ(label.PlainText, "10\u00B0Tau00'");
    // The local point (0, 0) is the start of the text on its middle line, so this holds when the
    // label runs along the ray through its longitude.
    EXPECT_NEAR(AngleOf(scene, label.Transform.map(QPointF(0, 0))), 220, 1e-6);
    // One entity shared by the dot, the glyph and the label.
    EXPECT_EQ((*bodies.Dots)[0].Entity, (*bodies.Glyphs)[0].Entity);
    EXPECT_EQ((*bodies.Dots)[0].Entity, label.Entity);
}

TEST(BodySection, EqualLongitudesAreSpreadAndTiedBackToTheirDots) {
    const ScenePtr scene = LayBodies(Chart({Point(0, 100), Point(1, 100), Point(2, 100)}));
    const auto& glyphs = *scene->Bodies()->Glyphs;
    ASSERT_EQ(glyphs.size(), 3u);
    // The angles are compared as plain numbers. That works because the cluster lies around 280,
    // far from the jump between 360 and 0; a cluster near longitude 180 would need a wrapped
    // difference.
    const double a0 = AngleOf(scene, GlyphCentre(glyphs[0]));
    const double a1 = AngleOf(scene, GlyphCentre(glyphs[1]));
    const double a2 = AngleOf(scene, GlyphCentre(glyphs[2]));
    EXPECT_NEAR(a1, 280, 1e-6) << "the middle one stays";
    EXPECT_LT(a0, a1);
    EXPECT_GT(a2, a1);
    EXPECT_EQ(scene->Bodies()->Connectors->size(), 2u) << "only the displaced glyphs get connectors";
}

TEST(BodySection, RetrogradeLabelsEndInRAndNatalPointsAreHollowAndMuted) {
    const ScenePtr scene = LayBodies(Chart({Point(4, 200, ChartPointGroup::Natal, true), Point(5, 20)}));
    EXPECT_EQ((*scene->Labels())[0].PlainText, "20\u00B0Lib00'R");
    const auto& natalDot = (*scene->Bodies()->Dots)[0];
    const auto& primaryDot = (*scene->Bodies()->Dots)[1];
    ASSERT_TRUE(natalDot.Stroke);
    EXPECT_EQ(natalDot.Stroke->Thickness, 1.2);
    // Hollow means filled with the chart background under a stroke in the body's colour, so lines
    // beneath the dot do not show through it.
    EXPECT_TRUE(SameBrush(natalDot.Fill, ChartAppearance::Default()->ChartBackground));
    EXPECT_FALSE(primaryDot.Stroke);
    const auto& natalGlyph = (*scene->Bodies()->Glyphs)[0];
    EXPECT_EQ(natalGlyph.Fill->Opacity(), 0.5);
    // The muting sits in the brush's opacity and not in the alpha of its colour, so the glyph and
    // the dot's outline still have equal Argb values.
    EXPECT_EQ(natalGlyph.Fill->Argb(), natalDot.Stroke->Brush->Argb());
    EXPECT_EQ((*scene->Labels())[0].Foreground->Opacity(), 1.0) << "labels keep the full colour";
}

TEST(BodySection, ABodyWithoutAGlyphShowsItsShortName) {
    const ScenePtr scene = LayBodies(Chart({Point(900, 10)}));
    ASSERT_TRUE(scene->Bodies()->Glyphs->empty());
    ASSERT_EQ(scene->Bodies()->TextGlyphs->size(), 1u);
    const auto& text = (*scene->Bodies()->TextGlyphs)[0];
    EXPECT_EQ(text.PlainText, "Xy");
    EXPECT_FALSE(text.Transform.has_value());
    // The size follows the wheel's radius, unlike the position labels, whose text keeps its size.
    EXPECT_NEAR(text.Text->FontSize(), 0.62 * scene->Radius() * 0.056, 1e-9);
    ASSERT_TRUE(text.BackingRect.has_value());
    EXPECT_NEAR(text.BackingRect->width(), text.Text->Width() + 4, 1e-9);
}

TEST(BodySection, LatitudeLabelsOnlyWithTheBandAndPointingOutward) {
    const ChartData data = Chart({Point(0, 10, ChartPointGroup::Primary, false, -1.5), Point(1, 200)});
    EXPECT_TRUE(LayBodies(data)->LatitudeLabels()->empty());
    ChartDisplayOptions options;
    options.ShowBodyLatitude = true;
    const ScenePtr scene = LayBodies(data, options);
    ASSERT_EQ(scene->LatitudeLabels()->size(), 2u);
    const auto& label = (*scene->LatitudeLabels())[0];
    EXPECT_EQ(label.PlainText, "-1\u00B030'");
    // The label's inner end is pinned just outside the body band.
    const QPointF c = scene->Center();
    const QPointF a = label.Transform.map(QPointF(0, 0));
    const QPointF b = label.Transform.map(QPointF(label.Text->Width(), 0));
    // The text may run towards the centre or away from it, depending on the side of the wheel.
    // Taking the smaller of the two end distances finds the inner end either way.
    const double inner = std::min(std::hypot(a.x() - c.x(), a.y() - c.y()), std::hypot(b.x() - c.x(), b.y() - c.y()));
    EXPECT_NEAR(inner, scene->Rings().LatitudeLabelPin, 1e-6);
}

TEST(BodySection, PositionLabelsReadInwardOnTheLeftAndOutwardOnTheRight) {
    // Longitude 0 is drawn on the left, 180 on the right.
    const ScenePtr scene = LayBodies(Chart({Point(0, 0), Point(1, 180)}));
    const QPointF c = scene->Center();
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& label = (*scene->Labels())[i];
        const QPointF start = label.Transform.map(QPointF(0, 0));
        const QPointF end = label.Transform.map(QPointF(label.Text->Width(), 0));
        const double rs = std::hypot(start.x() - c.x(), start.y() - c.y());
        const double re = std::hypot(end.x() - c.x(), end.y() - c.y());
        if (i == 0)
            EXPECT_GT(rs, re) << "left half: reads toward the centre";
        else
            EXPECT_LT(rs, re) << "right half: reads away from the centre";
        // Whichever way the text reads, the end farther from the centre has to lie on the ring,
        // hence the maximum of both distances.
        EXPECT_NEAR(std::max(rs, re), scene->Rings().PositionLabelOuter, 1e-6) << "outer end on the label ring";
    }
}

TEST(BodySection, PlaceAlongReadsLeftToRightOrUpward) {
    const ShapedText text("90\u00B0", ChartAppearance::Default()->FontFamily, 12, MakeBrush(0xFF000000));
    struct Case {
        QPointF direction;
        QPointF expectedAxis;
    };
    // Canvas y grows downwards. A direction to the left is reversed, so (-1, -1) gives the axis
    // (1, 1), or about (0.707, 0.707) after scaling to length one. Straight down, (0, 1), turns
    // into straight up, (0, -1).
    const Case cases[] = {{{1, 0}, {1, 0}}, {{-1, 0}, {1, 0}}, {{0, 1}, {0, -1}}, {{0, -1}, {0, -1}}, {{-1, -1}, {1, 1}}};
    for (const Case& c : cases) {
        const auto placement = ChartLayoutEngine::PlaceAlong(text, {50, 50}, c.direction, std::nullopt);
        const QPointF axis = placement.Transform.map(QPointF(1, 0)) - placement.Transform.map(QPointF(0, 0));
        const double n = std::hypot(c.expectedAxis.x(), c.expectedAxis.y());
        EXPECT_NEAR(axis.x(), c.expectedAxis.x() / n, 1e-9) << c.direction.x() << "," << c.direction.y();
        EXPECT_NEAR(axis.y(), c.expectedAxis.y() / n, 1e-9) << c.direction.x() << "," << c.direction.y();
        const QPointF middle = placement.Transform.map(QPointF(text.Width() / 2, 0));
        EXPECT_NEAR(middle.x(), 50, 1e-9);
        EXPECT_NEAR(middle.y(), 50, 1e-9);
    }
}

// A natal and a transiting body 20' apart: one cluster of two labels, spread apart together. Their
// labels run inward from the same ring and must not meet anywhere along it, on small wheels too
// (the label text keeps its size while the ring shrinks) and with the latitude band, which moves the
// ring inward.
TEST(BodySection, TheLabelsOfTwoPointsTwentyMinutesApartDoNotOverlap) {
    static ChartLayoutEngine engine;
    for (const bool band : {false, true}) {
        for (const int size : {400, 500, 800}) {
            ChartDisplayOptions options;
            options.ShowBodyLatitude = band;
            // With 180 added, these longitudes land at canvas angles 187, 277, 337, 7 and 97,
            // rounded down: near the left, bottom, right and top of the wheel and once in between,
            // so labels are tried in both reading directions and at steep and flat slopes.
            for (const double at : {7.37, 97.37, 157.37, 187.37, 277.37}) {
                SCOPED_TRACE("wheel " + std::to_string(size) + (band ? " with" : " without") +
                             " the latitude band, transiting body at " + std::to_string(at));
                const ChartData data =
                    Chart({Point(1, at + 20.0 / 60, ChartPointGroup::Natal), Point(4, at, ChartPointGroup::Primary)});
                const ScenePtr scene =
                    engine.Layout(data, ChartAppearance::Default(), options, size, size, 1, nullptr, ChartSceneSections::All);
                // Without this count a wheel that dropped one of the labels would pass, since a
                // single label overlaps nothing.
                ASSERT_EQ(scene->Labels()->size(), 2u);
                for (const auto& pair : OverlappingLabels(scene)) ADD_FAILURE() << pair;
            }
        }
    }
}

// The crowded transit wheel (twenty natal and twenty transiting bodies, calculated): no position
// label covers another.
TEST(BodySection, NoPositionLabelOfACrowdedTransitWheelCoversAnother) {
    WheelFixtures::StartPool();
    const ChartData transit = WheelFixtures::Transit();
    static ChartLayoutEngine engine;
    for (const int size : {600, 800}) {
        SCOPED_TRACE("wheel " + std::to_string(size));
        const ScenePtr scene =
            engine.Layout(transit, ChartAppearance::Default(), {}, size, size, 1, nullptr, ChartSceneSections::All);
        // All 40 labels must be there before the overlap check means anything; leaving labels out
        // would be an easy way to avoid collisions. The check then covers 40 * 39 / 2 = 780 pairs.
        ASSERT_EQ(scene->Labels()->size(), 40u);
        for (const auto& pair : OverlappingLabels(scene)) ADD_FAILURE() << pair;
    }
}
