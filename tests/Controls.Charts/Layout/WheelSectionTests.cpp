/*
 * Checks what the layout engine puts into the wheel section of a scene: lines, circles, notches,
 * glyphs, texts and band segments, with their entities and places. Each test lays out a hand-built
 * chart, through LayWheel or an engine of its own, and reads the lists of the finished wheel by
 * index, so list order is part of what is pinned. Canvas angle 180 is on the left. In the horizon
 * tests a longitude is drawn at its value plus 180 minus the Ascendant, taken round the circle.
 */
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "HandBuiltCharts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;
using Lumo::ChartContracts::ChartOrientation;
using namespace HandBuilt;

namespace {

// The engine is static, so the tests that come through here share one. The null argument is the
// place of the previous scene, so each layout starts without one.
ScenePtr LayWheel(const ChartData& data, const ChartDisplayOptions& options, double size = 800) {
    static ChartLayoutEngine engine;
    return engine.Layout(data, ChartAppearance::Default(), options, size, size, 1, nullptr, ChartSceneSections::All);
}

ChartDisplayOptions Horizon(bool houses) {
    ChartDisplayOptions options;
    options.Orientation = ChartOrientation::Horizon;
    options.ShowHouses = houses;
    return options;
}

// The entity must not be null. A wrong kind makes std::get throw, which fails the test, and the
// returned reference is good for as long as the entity lives.
template <class T>
const T& As(const EntityPtr& entity) {
    return std::get<T>(*entity);
}

} // namespace

TEST(WheelSection, ZodiacWheelHasFourCrossLinesAndUnturnedNotches) {
    const ScenePtr scene = LayWheel(Chart({Point(0, 10)}), ChartDisplayOptions{});
    const auto& wheel = *scene->Wheel();
    EXPECT_EQ(scene->Rotation(), 0);
    ASSERT_EQ(wheel.NotchBands->size(), 4u);
    for (const auto& band : *wheel.NotchBands) EXPECT_FALSE(band.Transform.has_value());
    // Twelve sign boundaries give six lines across the wheel. The two at 0 to 180 and 90 to 270
    // are the axes, which leaves four.
    EXPECT_EQ(wheel.CuspCrossLines->size(), 4u);
    // The axes: 0 to 180 horizontal, 90 to 270 vertical.
    ASSERT_EQ(wheel.AxisLines->size(), 2u);
    EXPECT_NEAR((*wheel.AxisLines)[0].Start.y(), (*wheel.AxisLines)[0].End.y(), 1e-9);
    EXPECT_NEAR((*wheel.AxisLines)[1].Start.x(), (*wheel.AxisLines)[1].End.x(), 1e-9);
    EXPECT_LT((*wheel.AxisLines)[0].Start.x(), scene->Center().x()) << "0 degrees on the left";
    EXPECT_EQ(wheel.SignGlyphs->size(), 12u);
    EXPECT_TRUE(wheel.Texts->empty());
    ASSERT_EQ(wheel.BandSegments->size(), 12u);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(As<SignEntity>((*wheel.BandSegments)[static_cast<std::size_t>(k)].Entity).SignIndex, k);
        // Sign separators carry no entity, whereas the cusp lines of the house ring do.
        EXPECT_EQ((*wheel.SeparatorLines)[static_cast<std::size_t>(k)].Entity, nullptr);
    }
    // The notch classes hold 288, 36, 24 and 12 ticks.
    const int ticks[4] = {288, 36, 24, 12};
    // A tick is one moveTo and one lineTo, so a path has two elements for each: 288 ticks make
    // 576. The four classes add up to 360, one tick for each degree.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ((*wheel.NotchBands)[k].Geometry->elementCount(), 2 * ticks[k]) << k;
}

TEST(WheelSection, HorizonWheelTurnsTheSameNotchGeometries) {
    ChartLayoutEngine engine;
    const ChartData data = WithEqualHouses({Point(0, 10)}, 123.0);
    const ScenePtr zodiac = engine.Layout(data, ChartAppearance::Default(), ChartDisplayOptions{}, 800, 800, 1, nullptr,
                                          ChartSceneSections::All);
    // The zodiac scene goes in as the previous one. The geometries are compared as pointers below,
    // so the horizon wheel must take over the same path objects and differ in their transform
    // alone.
    const ScenePtr horizon = engine.Layout(data, ChartAppearance::Default(), Horizon(false), 800, 800, 1, zodiac,
                                           ChartSceneSections::All);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ((*horizon->Wheel()->NotchBands)[k].Geometry, (*zodiac->Wheel()->NotchBands)[k].Geometry);
        ASSERT_TRUE((*horizon->Wheel()->NotchBands)[k].Transform.has_value());
    }
    // The 0-degree tick, built on the left, is turned to where longitude 0 is drawn.
    const QTransform& turn = *(*horizon->Wheel()->NotchBands)[3].Transform;
    const QPointF c = horizon->Center();
    // A turn about the centre keeps the radius, so any radius would do. The point at canvas angle
    // 180 has to land at 180 - 123 = 57.
    const QPointF built = ChartWheelMath::PointOnCircle(c, 100, 180);
    const QPointF expected = ChartWheelMath::PointOnCircle(c, 100, 180 - 123.0);
    EXPECT_NEAR(turn.map(built).x(), expected.x(), 1e-9);
    EXPECT_NEAR(turn.map(built).y(), expected.y(), 1e-9);
}

TEST(WheelSection, LatitudeBandAddsTwoCircles) {
    ChartDisplayOptions options;
    EXPECT_EQ(LayWheel(Chart({Point(0, 10)}), options)->Wheel()->Circles->size(), 6u);
    options.ShowBodyLatitude = true;
    const ScenePtr scene = LayWheel(Chart({Point(0, 10)}), options);
    ASSERT_EQ(scene->Wheel()->Circles->size(), 8u);
    // The eight circles are four filled ones without a stroke, then four stroked ones without a
    // fill. Fills come first because a disc painted after an outline would cover it.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE((*scene->Wheel()->Circles)[i].Fill && !(*scene->Wheel()->Circles)[i].Stroke);
    for (std::size_t i = 4; i < 8; ++i) EXPECT_TRUE(!(*scene->Wheel()->Circles)[i].Fill && (*scene->Wheel()->Circles)[i].Stroke);
}

TEST(WheelSection, EquatorialFrameNumbersItsSegments) {
    ChartData data = Chart({Point(0, 10)});
    // The reference plane is the one thing changed from the plain zodiac chart, so the switch from
    // glyphs to numbers comes from the frame and not from the options.
    data.Frame.ReferencePlane = Lumo::SwissEphemeris::ReferencePlane::Equatorial;
    const ScenePtr scene = LayWheel(data, ChartDisplayOptions{});
    const auto& wheel = *scene->Wheel();
    EXPECT_TRUE(wheel.SignGlyphs->empty());
    ASSERT_EQ(wheel.Texts->size(), 12u);
    for (int k = 0; k < 12; ++k) {
        const auto& text = (*wheel.Texts)[static_cast<std::size_t>(k)];
        // The text counts from 1 and the entity from 0: the segment that reads "1" has SignIndex
        // 0.
        EXPECT_EQ(text.PlainText, std::to_string(k + 1));
        EXPECT_EQ(As<SignEntity>(text.Entity).SignIndex, k);
        EXPECT_FALSE(text.Transform.has_value());
    }
}

TEST(WheelSection, HouseRingCarriesCuspsLabelsNumbersAndHouseSegments) {
    const ScenePtr scene = LayWheel(WithEqualHouses({Point(0, 10)}, 100.0), Horizon(true));
    const auto& wheel = *scene->Wheel();
    EXPECT_TRUE(wheel.SignGlyphs->empty());
    ASSERT_EQ(wheel.SeparatorLines->size(), 12u);
    ASSERT_EQ(wheel.Texts->size(), 24u);
    // The texts alternate between cusp label and house number, so house h has its label at 2(h -
    // 1) and its number right after it. For house 3 these are 4 and 5.
    for (int h = 1; h <= 12; ++h) {
        const auto& line = (*wheel.SeparatorLines)[static_cast<std::size_t>(h - 1)];
        EXPECT_EQ(As<CuspEntity>(line.Entity).HouseNumber, h);
        const auto& label = (*wheel.Texts)[static_cast<std::size_t>(2 * (h - 1))];
        EXPECT_EQ(label.Entity, line.Entity) << "a cusp line and its label share one entity";
        EXPECT_TRUE(label.Transform.has_value());
        const auto& number = (*wheel.Texts)[static_cast<std::size_t>(2 * (h - 1) + 1)];
        EXPECT_EQ(number.PlainText, std::to_string(h));
        EXPECT_EQ(As<HouseEntity>(number.Entity).HouseNumber, h);
        EXPECT_EQ(As<HouseEntity>((*wheel.BandSegments)[static_cast<std::size_t>(h - 1)].Entity).HouseNumber, h);
    }
    // Cusp 1 is at 100 degrees. Cancer begins at 90, so the label reads 10 degrees of Cancer.
    EXPECT_EQ((*wheel.Texts)[0].PlainText, "10\u00B0Can00'");
    // The Ascendant sits on the left.
    EXPECT_LT((*wheel.SeparatorLines)[0].End.x(), scene->Center().x());
    // Cusp cross lines that coincide with the axes are dropped: equal houses lose 1-7 and 4-10.
    EXPECT_EQ(wheel.CuspCrossLines->size(), 4u);
}

TEST(WheelSection, ACuspWithinAHundredthOfADegreeOfTheMidheavenDropsItsCrossLine) {
    std::vector<double> cusps{0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330};
    ChartAngles angles;
    angles.Ascendant = 0;
    angles.Midheaven = 60.005;  // near cusp 3 but no axis sits on cusps 4 and 10
    const ScenePtr nearScene = LayWheel(Chart({Point(0, 10)}, {}, cusps, angles), Horizon(true));
    const auto& near = *nearScene->Wheel();
    EXPECT_EQ(near.CuspCrossLines->size(), 4u);  // drops 1-7 (Ascendant) and 3-9 (Midheaven)
    // Now 0.02 from cusp 3, where 60.005 was 0.005 away. That is past the limit, so the 3-9 line
    // returns and just the 1-7 line is dropped from the six.
    angles.Midheaven = 60.02;
    const ScenePtr farScene = LayWheel(Chart({Point(0, 10)}, {}, cusps, angles), Horizon(true));
    const auto& far = *farScene->Wheel();
    EXPECT_EQ(far.CuspCrossLines->size(), 5u);
}

TEST(WheelSection, AHouseRunningClockwiseLabelsAndSegmentsOnItsClockwiseSide) {
    // House 12 runs from 330 to 10 (40 degrees) and house 1 from 10 back to 300: more than 180 ahead.
    std::vector<double> cusps{10, 300, 310, 320, 330, 340, 190, 120, 130, 140, 150, 330};
    ChartAngles angles;
    angles.Ascendant = 10;
    angles.Midheaven = 140;
    const ScenePtr scene = LayWheel(Chart({Point(0, 5)}, {}, cusps, angles), Horizon(true));
    const auto& segment = (*scene->Wheel()->BandSegments)[0];
    // 300 + 180 - 10 + 360 = 830, which comes to 110 on the circle. The added 360 keeps the
    // argument of fmod from going negative. From 110 a sweep of 70 ends at 180, where cusp 1 is
    // drawn.
    const double kappaNext = std::fmod(300 + 180 - 10 + 360, 360.0);
    EXPECT_NEAR(segment.StartCanvasAngle, kappaNext, 1e-9) << "starts at the next cusp";
    EXPECT_NEAR(segment.SweepDegrees, 70, 1e-9);
    // The label sits clockwise of its cusp line: at a smaller canvas angle.
    const auto& label = (*scene->Wheel()->Texts)[0];
    // The transform takes the text's own origin to the canvas, so this is where the label begins.
    const QPointF at = label.Transform->map(QPointF(0, 0));
    const double labelAngle = ChartWheelMath::CanvasAngleFromPoint(scene->Center(), at);
    EXPECT_LT(labelAngle, 180.0) << "the cusp is drawn at 180";
    EXPECT_GT(labelAngle, 170.0);
}

TEST(WheelSection, CuspLabelsReadOutwardOnTheRightAndInwardOnTheLeft) {
    const ScenePtr scene = LayWheel(WithEqualHouses({Point(0, 10)}, 0.0), Horizon(true));
    for (std::size_t h = 0; h < 12; ++h) {
        const auto& label = (*scene->Wheel()->Texts)[2 * h];
        // Both ends of the label's top edge are taken to the canvas. Whichever lies further from
        // the centre tells the direction in which the label reads.
        const QPointF start = label.Transform->map(QPointF(0, 0));
        const QPointF end = label.Transform->map(QPointF(label.Text->Width(), 0));
        const double startRadius = std::hypot(start.x() - scene->Center().x(), start.y() - scene->Center().y());
        const double endRadius = std::hypot(end.x() - scene->Center().x(), end.y() - scene->Center().y());
        // The margin of one pixel counts a label that runs straight up or down as one on the
        // right, so rounding cannot move it from one side to the other.
        const bool left = end.x() < scene->Center().x() - 1;
        if (left)
            EXPECT_GT(startRadius, endRadius) << "inward on the left, house " << h + 1;
        else
            EXPECT_LT(startRadius, endRadius) << "outward on the right, house " << h + 1;
        // The two ends of a vertical label have the same x apart from rounding, which the
        // tolerance lets through.
        EXPECT_GE(end.x() - start.x(), -1e-9) << "never upside down (reads left to right), house " << h + 1;
    }
}

TEST(WheelSection, CuspLabelsShrinkToFitTheBandButNeverBelowEight) {
    ChartLayoutEngine engine;
    const ChartData data = WithEqualHouses({Point(0, 10)}, 0.0);
    // Lays the same chart out with another band edge, given as a fraction of the wheel radius. The
    // default appearance is copied first, because the shared one must stay as it is for the other
    // tests.
    auto lay = [&](double outerBand) {
        auto appearance = std::make_shared<ChartAppearance>(*ChartAppearance::Default());
        appearance->OuterBandInnerRadius = outerBand;
        return engine.Layout(data, appearance, Horizon(true), 1000, 1000, 1, nullptr, ChartSceneSections::All);
    };
    // R = 494: labels start at 14. A band of 0.16 R (79 px) holds them at 14.
    const ScenePtr roomy = lay(0.84);
    const double widest14 = (*roomy->Wheel()->Texts)[0].Text->Width();
    EXPECT_EQ((*roomy->Wheel()->Texts)[0].Text->FontSize(), 14);
    // A band just too narrow for 14 shrinks them; the widest label then fits.
    const double band = (widest14 + 4) * 0.9;
    const ScenePtr tight = lay(1.0 - band / 494.0);
    const auto& texts = *tight->Wheel()->Texts;
    const double size = texts[0].Text->FontSize();
    EXPECT_LT(size, 14);
    EXPECT_GE(size, 8);
    double widest = 0;
    // Steps by two to measure the cusp labels and pass over the house numbers between them.
    for (std::size_t i = 0; i < texts.size(); i += 2) widest = std::max(widest, texts[i].Text->Width());
    EXPECT_LE(widest, band - 4 + 1e-9);
    // A band that nothing fits keeps size 8 and lets the labels overflow.
    const ScenePtr none = lay(0.995);
    // At 0.995 the band is 494 * 0.005 = 2.47 pixels, less than the 4 pixel margin by itself, so
    // no size could fit and the lower limit decides.
    EXPECT_EQ((*none->Wheel()->Texts)[0].Text->FontSize(), 8);
}
