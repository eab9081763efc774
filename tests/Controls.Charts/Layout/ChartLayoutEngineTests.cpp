/*
 * Tests the wheel layout at two levels: the geometry and sizing functions against numbers worked
 * out by hand, and whole layouts of fixture charts. A layout takes chart data, an appearance,
 * display options, a size and, if there is one, the previous scene with a set of stale sections,
 * and returns a new scene. Tests of reuse feed one scene into the next call and compare section
 * pointers. Tests of fit measure the boxes of glyphs and labels against the circle of the wheel or
 * against each other.
 */
#include "Controls.Charts/Layout/ChartInfoComposer.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "WheelFixtures.h"

#include <gtest/gtest.h>

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <string>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;
using Lumo::ChartContracts::ChartOrientation;
using Lumo::ChartEngine::ChartData;

namespace {

// GoogleTest constructs a new fixture object for each test, so the engine starts with an empty
// text cache and shaping can be counted inside one test. Only the static transit chart outlives a
// test.
class LayoutEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WheelFixtures::StartPool();
        // The null check keeps a single chart when the suite setup runs more than once in a
        // process, as it does with repeated runs. The chart is handed out as const; a test that
        // needs other data changes a copy.
        if (!s_transit) s_transit = new ChartData(WheelFixtures::Transit());
    }
    static const ChartData& TransitData() { return *s_transit; }

    // The defaults describe a first layout: no previous scene and all sections stale. A reuse test
    // passes the scene it got before and narrows the stale set. Successive calls in a test go
    // through the same engine, so shaped text carries over between them.
    ScenePtr Lay(const ChartData& data, const ChartDisplayOptions& options, double w = 800, double h = 800,
                 double scaling = 1, ScenePtr previous = nullptr, ChartSceneSections stale = ChartSceneSections::All,
                 AppearancePtr appearance = ChartAppearance::Default()) {
        return engine.Layout(data, appearance, options, w, h, scaling, previous, stale);
    }

    // The horizon orientation turns the wheel by the Ascendant when the chart has angles. Without
    // a text the optional stays empty and the layout has no information box.
    static ChartDisplayOptions Houses(std::optional<std::string> info = std::nullopt) {
        ChartDisplayOptions options;
        options.Orientation = ChartOrientation::Horizon;
        options.ShowHouses = true;
        options.ChartInfoText = std::move(info);
        return options;
    }

    ChartLayoutEngine engine;
    static inline ChartData* s_transit = nullptr;
};

double Distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

} // namespace

TEST(ChartLayoutEngineMath, SnapPutsLinesOnTheDevicePixelGrid) {
    struct Case {
        double value, thickness, scaling, expected;
    };
    // The thickness becomes whole device pixels first, at least one. An odd count centres the line
    // on a half pixel, an even count on a pixel edge. Thickness 1 at scaling 2 is 2 pixels: 100.3
    // becomes 200.6, rounds to 201 and comes back as 100.5. At scaling 3 it is 3 pixels: 300.9
    // moves to 300.5 and is divided by 3 again.
    const Case cases[] = {
        {100.3, 1, 1, 100.5}, {100.3, 2, 1, 100}, {100.3, 0.2, 1, 100.5}, {100.3, 1, 2, 100.5},
        {100.3, 1.6, 1, 100}, {100.3, 1, 1.5, 100}, {100.3, 1, 3, 300.5 / 3}, {99.9, 3, 1, 99.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ChartLayoutEngine::Snap(c.value, c.thickness, c.scaling), c.expected, 1e-9)
            << c.value << " " << c.thickness << " " << c.scaling;
}

TEST(ChartLayoutEngineMath, WheelGeometryFunctions) {
    // The sizes follow the radius divided by 30 and rounded down, but not below 8: 419.99 gives 13
    // and 420 gives 14. Several radii sit right at a step, so rounding to the nearest size would
    // fail here.
    const struct {
        double radius, size;
    } sizes[] = {{419.99, 13}, {420, 14}, {390, 13}, {389.9, 12}, {360, 12}, {330, 11}, {300, 10}, {270, 9}, {269.99, 8}, {1, 8}};
    for (const auto& c : sizes) EXPECT_EQ(ChartWheelMath::CuspLabelFontSize(c.radius), c.size) << c.radius;
    // Both ends are excluded from the left half: straight up at 90 and straight down at 270 count
    // as not left.
    EXPECT_FALSE(ChartWheelMath::IsLeftSemicircle(90));
    EXPECT_FALSE(ChartWheelMath::IsLeftSemicircle(270));
    EXPECT_TRUE(ChartWheelMath::IsLeftSemicircle(90.001));
    EXPECT_TRUE(ChartWheelMath::IsLeftSemicircle(269.999));
    EXPECT_FALSE(ChartWheelMath::IsLeftSemicircle(0));
    // Angles run anticlockwise while y grows downwards, so 90 degrees lies above the centre at y =
    // 100 - 10. The inverse function below reads a point under the centre as 270.
    const QPointF top = ChartWheelMath::PointOnCircle({100, 100}, 10, 90);
    EXPECT_NEAR(top.x(), 100, 1e-12);
    EXPECT_NEAR(top.y(), 90, 1e-12);
    EXPECT_NEAR(ChartWheelMath::CanvasAngleFromPoint({100, 100}, {100, 110}), 270, 1e-12);
    // The class falls with the coarseness of the step that divides the degree: 0 is a multiple of
    // 30, 40 of 10, 45 of 5, and 47 of none of them.
    EXPECT_EQ(ChartWheelMath::NotchWeightClass(0), 3);
    EXPECT_EQ(ChartWheelMath::NotchWeightClass(40), 2);
    EXPECT_EQ(ChartWheelMath::NotchWeightClass(45), 1);
    EXPECT_EQ(ChartWheelMath::NotchWeightClass(47), 0);
}

TEST(ChartLayoutEngineMath, RingsOpenALatitudeBandWhenAsked) {
    const ChartAppearance& a = *ChartAppearance::Default();
    ChartDisplayOptions options;
    // A radius of 100 lets ring fractions be read as percentages. The positions are chained: the
    // dot centre is 69 - 2.6 - 1.5 = 64.9, and the labels start at 64.9 - 2.6 - 8 = 54.3, so
    // moving the dots moves the labels too.
    const WheelRings plain = ChartLayoutEngine::ComputeRings(a, options, 100);
    EXPECT_NEAR(plain.BodyGlyphCenter, 78, 1e-9);
    EXPECT_EQ(plain.BodyBandOuter, plain.OuterBandInner);
    EXPECT_NEAR(plain.DotCenter, 69 - 2.6 - 1.5, 1e-9);
    EXPECT_NEAR(plain.PositionLabelOuter, plain.DotCenter - 2.6 - 8, 1e-9);
    EXPECT_FALSE(plain.HasLatitudeBand);
    // The band takes its room from the inside: the glyph centres move from 78 to 64, and the
    // latitude labels are pinned at 74, outside the body band that now ends at 70.
    options.ShowBodyLatitude = true;
    const WheelRings band = ChartLayoutEngine::ComputeRings(a, options, 100);
    EXPECT_NEAR(band.BodyGlyphCenter, 64, 1e-9);
    EXPECT_NEAR(band.InnerBandInner, 55, 1e-9);
    EXPECT_NEAR(band.BodyBandOuter, 70, 1e-9);
    EXPECT_NEAR(band.LatitudeLabelPin, 74, 1e-9);
    EXPECT_TRUE(band.HasLatitudeBand);
}

TEST(ChartLayoutEngineMath, ShrinkToFitDropsAtLeastOnePerStepAndNeverBelowEight) {
    std::vector<double> tried;
    // The callback returns how many times too large the content is at a size, and 1 or less fits.
    // Size 14 gives 1.4, so the next try is 14 / 1.4 = 10, which gives exactly 1 and ends the
    // search without trying 13, 12 or 11.
    const double last = ChartLayoutEngine::ShrinkToFit(14, [&](double s) {
        tried.push_back(s);
        return s / 10.0;  // fits from 10 down
    });
    EXPECT_EQ(last, 10);
    EXPECT_EQ(tried, (std::vector<double>{14, 10}));
    tried.clear();
    // A ratio of 1.05 asks for 12 / 1.05 = 11.4, and 11 is tried next. The search returns 8 even
    // when the content does not fit there, so a caller must be ready to cut it.
    EXPECT_EQ(ChartLayoutEngine::ShrinkToFit(12, [&](double s) {
                  tried.push_back(s);
                  return 1.05 + 0 * s;  // never fits: one size at a time down to 8
              }),
              8);
    EXPECT_EQ(tried, (std::vector<double>{12, 11, 10, 9, 8}));
}

TEST_F(LayoutEngineTest, TextCacheShapesOnceAndAgesOutAfterTwoUnusedLayouts) {
    engine.RefreshAppearanceMemos(ChartAppearance::Default());
    const BrushPtr brush = MakeBrush(0xFF000000);
    engine.SweepTextCache();
    const TextPtr first = engine.GetText("x", 12, brush);
    EXPECT_EQ(engine.GetText("x", 12, MakeBrush(0xFF000000)), first) << "brushes are keys by value";
    EXPECT_NE(engine.GetText("x", 12.5, brush), first) << "fractional sizes are keys of their own";
    engine.SweepTextCache();
    engine.SweepTextCache();
    EXPECT_EQ(engine.GetText("x", 12, brush), first) << "unused for two layouts, still cached";
    // The request just above counts as a use and starts the age again. Two sweeps without a use
    // leave the entry in place and the third drops it, so three are needed before a new object
    // comes back.
    engine.SweepTextCache();
    engine.SweepTextCache();
    engine.SweepTextCache();
    EXPECT_NE(engine.GetText("x", 12, brush), first) << "asked for again in the fourth";
}

TEST_F(LayoutEngineTest, ARepeatedLayoutShapesNothingAndANewAppearanceShapesAgain) {
    const auto options = Houses("Paris\n\nZodiac: Tropical");
    Lay(TransitData(), options);
    const long long shaped = engine.ShapedTextCount();
    EXPECT_GT(shaped, 0);
    // An equal count means that each string of the second layout came from the cache. Sizes and
    // brush values have to come out identical for that, because both are part of the key.
    Lay(TransitData(), options);
    EXPECT_EQ(engine.ShapedTextCount(), shaped);
    // The copy has equal values at another address, so it is the identity of the appearance object
    // that counts here, not its contents.
    const auto copy = std::make_shared<const ChartAppearance>(*ChartAppearance::Default());
    Lay(TransitData(), options, 800, 800, 1, nullptr, ChartSceneSections::All, copy);
    EXPECT_GT(engine.ShapedTextCount(), shaped) << "another appearance object empties the text cache";
}

TEST_F(LayoutEngineTest, FirstLayoutAndGeometryChangesLayOutEverySection) {
    const auto options = Houses("info");
    // An empty stale set does not hold back a first layout: with no previous scene there is
    // nothing to reuse.
    const ScenePtr first = Lay(TransitData(), options, 800, 800, 1, nullptr, ChartSceneSections::None);
    ASSERT_TRUE(first->Wheel() && first->Bodies() && first->ChartInfo());
    EXPECT_EQ(first->Bodies()->Dots->size(), TransitData().Points->size());

    struct Change {
        const char* name;
        double w, h, scaling;
        bool latitude;
        AppearancePtr appearance;
    };
    // Each variant copies the default appearance before changing one field, because the default
    // object is shared with the other tests.
    auto longerNotch = std::make_shared<ChartAppearance>(*ChartAppearance::Default());
    longerNotch->Notch30Length = 0.04;  // the longest notch places the body glyphs
    auto biggerDot = std::make_shared<ChartAppearance>(*ChartAppearance::Default());
    biggerDot->DotRadius = 3;
    auto ringFraction = std::make_shared<ChartAppearance>(*ChartAppearance::Default());
    ringFraction->InnerBandInnerRadius = 0.6;
    const Change changes[] = {
        {"resize", 900, 800, 1, false, ChartAppearance::Default()},
        {"scaling", 800, 800, 2, false, ChartAppearance::Default()},
        {"latitude band", 800, 800, 1, true, ChartAppearance::Default()},
        {"notch length", 800, 800, 1, false, longerNotch},
        {"dot radius", 800, 800, 1, false, biggerDot},
        {"ring fraction", 800, 800, 1, false, ringFraction},
    };
    for (const Change& c : changes) {
        auto changed = options;
        changed.ShowBodyLatitude = c.latitude;
        // Nothing is marked stale, so the engine itself has to notice the changed geometry and
        // give up all the previous sections. Each round starts from the first scene again, which
        // keeps the changes from building on one another.
        const ScenePtr next = Lay(TransitData(), changed, c.w, c.h, c.scaling, first, ChartSceneSections::None, c.appearance);
        EXPECT_NE(next->Wheel().get(), first->Wheel().get()) << c.name;
        EXPECT_NE(next->Bodies().get(), first->Bodies().get()) << c.name;
        EXPECT_NE(next->Chords().get(), first->Chords().get()) << c.name;
        EXPECT_NE(next->Labels().get(), first->Labels().get()) << c.name;
        EXPECT_NE(next->ChartInfo().get(), first->ChartInfo().get()) << c.name;
    }
}

TEST_F(LayoutEngineTest, StaleSectionsAreLaidOutAndTheOthersReusedByPointer) {
    auto options = Houses("info");
    // The band is switched on so that there are latitude labels whose reuse can be compared.
    options.ShowBodyLatitude = true;
    const ScenePtr first = Lay(TransitData(), options);

    const ScenePtr bodies = Lay(TransitData(), options, 800, 800, 1, first, ChartSceneSections::Bodies);
    EXPECT_EQ(bodies->Wheel().get(), first->Wheel().get());
    EXPECT_EQ(bodies->ChartInfo().get(), first->ChartInfo().get());
    EXPECT_NE(bodies->Bodies().get(), first->Bodies().get());
    EXPECT_NE(bodies->Chords().get(), first->Chords().get()) << "stale bodies make the chords stale";
    EXPECT_NE(bodies->LatitudeLabels().get(), first->LatitudeLabels().get()) << "and the latitude labels";

    // Staleness runs one way: new bodies renew the chords, but new chords leave the bodies alone.
    // The previous scene is now the second one, because its dots are the ones the chords must
    // meet.
    const ScenePtr chords = Lay(TransitData(), options, 800, 800, 1, bodies, ChartSceneSections::Chords);
    EXPECT_EQ(chords->Bodies().get(), bodies->Bodies().get());
    EXPECT_EQ(chords->Labels().get(), bodies->Labels().get());
    EXPECT_EQ(chords->LatitudeLabels().get(), bodies->LatitudeLabels().get());
    ASSERT_NE(chords->Chords().get(), bodies->Chords().get());
    EXPECT_EQ(*chords->Chords(), *bodies->Chords()) << "chords rebuilt from the reused dots land on the same dots";

    const ScenePtr none = Lay(TransitData(), options, 800, 800, 1, chords, ChartSceneSections::None);
    EXPECT_EQ(none->Wheel().get(), chords->Wheel().get());
    EXPECT_EQ(none->Chords().get(), chords->Chords().get());
    EXPECT_EQ(none->ChartInfo().get(), chords->ChartInfo().get());
    EXPECT_NE(none.get(), chords.get()) << "a new scene object every time";
}

TEST_F(LayoutEngineTest, ChordsOnlyFindDotsOfTheSamePoints) {
    const auto options = Houses();
    const ScenePtr first = Lay(TransitData(), options);
    ChartData moved = TransitData();
    // The list is copied before the edit, so the shared transit chart keeps its aspects. One end
    // of the first aspect then has a longitude that its dot in the reused body section does not
    // have; that chord drops out and the others stay.
    auto aspects = *moved.Aspects;
    ASSERT_FALSE(aspects.empty());
    aspects.front().A.Longitude += 1.0;  // a point of another calculation
    moved.Aspects = Lumo::ChartEngine::MakeList(std::move(aspects));
    const ScenePtr next = Lay(moved, options, 800, 800, 1, first, ChartSceneSections::Chords);
    EXPECT_EQ(next->Chords()->size(), first->Chords()->size() - 1);
}

TEST_F(LayoutEngineTest, RotationFollowsTheOrientationAndTheAngles) {
    ChartDisplayOptions zodiac;
    EXPECT_EQ(Lay(TransitData(), zodiac)->Rotation(), 0.0);
    const ScenePtr horizon = Lay(TransitData(), Houses());
    // The horizon wheel turns by exactly the Ascendant's longitude, while the default options
    // above leave the zodiac unturned.
    EXPECT_EQ(horizon->Rotation(), TransitData().Angles->Ascendant);
    const ChartData helio = WheelFixtures::Heliocentric();
    EXPECT_FALSE(helio.Angles.has_value());
    EXPECT_EQ(Lay(helio, Houses())->Rotation(), 0.0) << "no angles: the wheel turns with the zodiac";
}

TEST_F(LayoutEngineTest, FixtureChartsOfEveryKindKeepTheirGlyphsInsideTheWheel) {
    for (const auto& fixture : WheelFixtures::AllKinds()) {
        for (const QSizeF size : {QSizeF(400, 400), QSizeF(1600, 1200)}) {
            for (const bool houses : {false, true}) {
                // Houses, information text and latitude band are switched on together, so the loop
                // covers the plain wheel and the fullest one rather than each combination.
                ChartDisplayOptions options = houses ? Houses("Line one\n\nLine two") : ChartDisplayOptions{};
                options.ShowBodyLatitude = houses;
                const ScenePtr scene = Lay(fixture.Data, options, size.width(), size.height());
                const std::string where = fixture.Name + " " + std::to_string(size.width()) + (houses ? " houses" : "");
                ASSERT_TRUE(scene->Bodies()) << where;
                EXPECT_EQ(scene->Bodies()->Dots->size(), fixture.Data.Points->size()) << where;
                // A point is shown either by a drawn glyph or by a text glyph, so the two lists
                // together must be as long as the list of points.
                EXPECT_EQ(scene->Bodies()->Glyphs->size() + scene->Bodies()->TextGlyphs->size(),
                          fixture.Data.Points->size())
                    << where;
                // A circle is convex, so four corners inside it put the whole box inside. The
                // mapped rectangle of a turned glyph is upright and can be larger than the glyph
                // itself, which makes the check stricter, not looser.
                auto inside = [&](const QRectF& box, const char* what) {
                    for (const QPointF corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                        EXPECT_LE(Distance(corner, scene->Center()), scene->Radius()) << where << " " << what;
                };
                for (const auto& glyph : *scene->Bodies()->Glyphs)
                    inside(glyph.Transform.mapRect(glyph.Geometry->boundingRect()), "body glyph");
                for (const auto& text : *scene->Bodies()->TextGlyphs)
                    inside(QRectF(text.Origin, QSizeF(text.Text->Width(), text.Text->Height())), "text glyph");
                for (const auto& glyph : *scene->Wheel()->SignGlyphs)
                    inside(glyph.Transform.mapRect(glyph.Geometry->boundingRect()), "sign glyph");
            }
        }
    }
}

TEST_F(LayoutEngineTest, TheChartInformationBoxCoversNoPositionLabel) {
    // Crowded wheels with their real information texts, at the sizes a chart window gives its wheel:
    // the box stays inside the ring the position labels leave free.
    using namespace WheelFixtures;
    const auto record = London1990();
    const Lumo::ChartEngine::ChartMoment natalMoment(record->NatalDateTime(), record);
    const Lumo::ChartEngine::ChartMoment transitMoment(WallClockDateTime(2025, 3, 1, 9, 0), Paris());
    const std::string natalInfo = ChartInfoComposer::ComposeNatal(record->Name(), record->LocationName(), natalMoment,
                                                                  {}, HouseSystem::Placidus);
    const std::string transitInfo = ChartInfoComposer::ComposeTransit(
        "Paris", transitMoment, record->Name(), record->LocationName(), natalMoment, {}, HouseSystem::Placidus);
    struct Case {
        const char* Name;
        ChartData Data;
        // This is a reference, so the two strings above must outlive the cases. Both transit rows
        // share one text and differ only in how crowded the wheel is.
        const std::string& Info;
    };
    const Case cases[] = {{"natal", Natal(), natalInfo},
                          {"transit, 40 points", TransitData(), transitInfo},
                          {"transit, 66 points", CrowdedTransit(), transitInfo}};
    for (const Case& c : cases) {
        for (const bool latitude : {false, true}) {
            for (const double side : {560.0, 600.0, 900.0}) {
                SCOPED_TRACE(std::string(c.Name) + (latitude ? ", latitude band, " : ", ") + std::to_string(side));
                auto options = Houses(c.Info);
                options.ShowBodyLatitude = latitude;
                const ScenePtr scene = Lay(c.Data, options, side, side);
                ASSERT_TRUE(scene->ChartInfo());
                const QPolygonF box(scene->ChartInfo()->BackingRect);
                int covered = 0;
                // Labels carry a transform and may be turned, so they are compared as polygons.
                // Upright bounding rectangles would report overlaps in the empty corners of a
                // turned label.
                for (const LabelElement& label : *scene->Labels())
                    if (box.intersects(label.Transform.map(QPolygonF(label.BackingRect)))) ++covered;
                EXPECT_EQ(covered, 0) << "font size " << scene->ChartInfo()->FontSize;
                // A small wheel with the latitude band shows less of the text, never nothing of it.
                const auto& lines = *scene->ChartInfo()->Lines;
                ASSERT_GE(lines.size(), 3u);
                EXPECT_EQ(lines[0].Text->Text().toStdString(), c.Info.substr(0, c.Info.find('\n')));
                // With the latitude band on, the smaller wheels may cut the text, so the whole of
                // it is demanded only without the band or at 900.
                if (!latitude || side >= 900) {
                    // The whole text, larger than the smallest size.
                    EXPECT_GT(scene->ChartInfo()->FontSize, 8);
                    // Each line of the text becomes a shown line or, when empty, a rule. Two line
                    // breaks with nothing between them make three lines: two shown and one rule.
                    EXPECT_EQ(lines.size() + scene->ChartInfo()->Rules->size(),
                              static_cast<std::size_t>(std::count(c.Info.begin(), c.Info.end(), '\n') + 1));
                }
            }
        }
    }
}
