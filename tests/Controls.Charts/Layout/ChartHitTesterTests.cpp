/*
 * Checks which entity of a scene lies under a point and which box a body's mark occupies. Most
 * tests assemble a scene by hand through Build, with simple shapes at round coordinates, so the
 * exact edge of each tolerance can be probed; one runs the real layout engine to cover transformed
 * texts. Together they pin the order of precedence: glyphs win over dots, dots and labels block
 * the chords beneath them, and in the outer band a line without an entity lets the segment below
 * answer. Entities are compared by pointer, so a hit must return the very object put into the
 * scene.
 */
#include "Controls.Charts/Layout/ChartHitTester.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "HandBuiltCharts.h"

#include <gtest/gtest.h>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;
using namespace HandBuilt;

namespace {

EntityPtr Entity(ChartEntity entity) { return std::make_shared<const ChartEntity>(std::move(entity)); }

// The square is 10 units wide, not 1; the box edges and centres in the tests below rely on that
// size.
Geometry UnitSquare() {
    QPainterPath path;
    path.addRect(0, 0, 10, 10);
    return std::make_shared<const QPainterPath>(path);
}

// A glyph whose box is the 10 x 10 square at (x, y).
GlyphElement GlyphAt(double x, double y, EntityPtr entity) {
    return {UnitSquare(), QTransform::fromTranslate(x, y), MakeBrush(0xFF000000), std::move(entity), std::nullopt,
            nullptr};
}

// Holds the parts a test wants to set, and whatever is left out stays empty. Designated
// initialisers must name members in declaration order, so moving a field can stop the tests below
// from compiling.
struct SceneParts {
    std::vector<GlyphElement> Glyphs{};
    std::vector<TextElement> TextGlyphs{};
    std::vector<DotElement> Dots{};
    std::vector<ChordElement> Chords{};
    std::vector<LabelElement> Labels{};
    std::vector<LineElement> Separators{};
    std::vector<BandSegmentElement> Segments{};
};

// Spreads the parts over the wheel, the bodies and the scene itself, with empty lists for
// everything else. The canvas is 400 by 400 with its centre at (200, 200) and a radius of 194; the
// coordinates in the outer band test depend on these numbers.
ScenePtr Build(SceneParts parts) {
    auto wheel = std::make_shared<const WheelSceneContent>(WheelSceneContent{
        MakeSceneList<CircleElement>({}), MakeSceneList(std::move(parts.Separators)), MakeSceneList<LineElement>({}),
        MakeSceneList<LineElement>({}), MakeSceneList<NotchBandElement>({}), MakeSceneList<GlyphElement>({}),
        MakeSceneList<TextElement>({}), MakeSceneList(std::move(parts.Segments))});
    auto bodies = std::make_shared<const BodySceneContent>(
        BodySceneContent{MakeSceneList(std::move(parts.Dots)), MakeSceneList<LineElement>({}),
                         MakeSceneList(std::move(parts.Glyphs)), MakeSceneList(std::move(parts.TextGlyphs))});
    return std::make_shared<const ChartScene>(QSizeF(400, 400), QPointF(200, 200), 194, 1, WheelRings{}, 0, nullptr,
                                              wheel, MakeSceneList(std::move(parts.Chords)),
                                              MakeSceneList(std::move(parts.Labels)), MakeSceneList<LabelElement>({}),
                                              bodies, nullptr);
}

PenPtr PenOf(double thickness) { return MakePen(0xFF000000, thickness); }

} // namespace

TEST(ChartHitTester, GlyphBoxesHitWithinTwoPixels) {
    const EntityPtr sun = Entity(BodyEntity{Point(0, 10)});
    const ScenePtr scene = Build({.Glyphs = {GlyphAt(100, 100, sun)}});
    // The glyph covers 100 to 110 on both axes, so its grown box runs from 98 to 112. The edges
    // count as inside: 98 and 112 hit, while 97.99 and 112.01 miss.
    const struct {
        QPointF point;
        bool hit;
    } cases[] = {{{105, 105}, true}, {{98, 105}, true}, {{97.99, 105}, false}, {{112, 112}, true},
                 {{112.01, 105}, false}, {{105, 97.99}, false}};
    for (const auto& c : cases) {
        const EntityPtr hit = ChartHitTester::HitTest(*scene, c.point);
        EXPECT_EQ(hit == sun, c.hit) << c.point.x() << "," << c.point.y();
    }
}

TEST(ChartHitTester, OverlappingGlyphsGoToTheNearestCentreThenToTheFirst) {
    const EntityPtr first = Entity(BodyEntity{Point(0, 10)});
    const EntityPtr second = Entity(BodyEntity{Point(1, 11)});
    // The centres are at x = 105 and x = 111. The point at 108 is 3 away from both, so list order
    // decides. At 110 the distances are 5 and 1, and at 104, the very edge of the second grown
    // box, they are 1 and 7.
    const ScenePtr scene = Build({.Glyphs = {GlyphAt(100, 100, first), GlyphAt(106, 100, second)}});
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {108, 105}), first) << "tie at equal distance goes to the first";
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {110, 105}), second);
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {104, 105}), first);
}

TEST(ChartHitTester, DotsAndLabelsBlockWhatLiesBeneath) {
    const auto a = Point(0, 10), b = Point(1, 100);
    const EntityPtr aspect = Entity(AspectEntity{Hit(a, b, 90.0)});
    const EntityPtr moon = Entity(BodyEntity{b});
    const auto text = std::make_shared<const ShapedText>("Label", ChartAppearance::Default()->FontFamily, 12,
                                                         MakeBrush(0xFF000000));
    SceneParts parts;
    parts.Chords = {{{0, 200}, {400, 200}, PenOf(1.4), aspect}};
    parts.Dots = {{{50, 200}, 2.6, MakeBrush(0xFF000000), nullptr, moon}};
    // The backing box spans x from 248.5 to 288.5 and y from 191 to 209, so the point (260, 200)
    // is inside it and also right on the chord, which must not answer.
    parts.Labels = {{text, text->Foreground(), "Label", QTransform::fromTranslate(250, 200), QRectF(-1.5, -9, 40, 18),
                     QPointF(0, -8), nullptr, moon}};
    parts.Glyphs = {GlyphAt(45, 186, Entity(BodyEntity{a}))};  // grown box reaches down to y = 198
    const ScenePtr scene = Build(parts);
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {150, 200}), aspect);
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {260, 200}), nullptr) << "over a label";
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {50, 202}), nullptr) << "over a dot, outside every glyph";
    // The point is 2.2 from the dot's centre, inside its radius of 2.6, and also inside the grown
    // glyph box. The glyph's entity was created in place, so the check below identifies it by its
    // body number.
    const EntityPtr overDot = ChartHitTester::HitTest(*scene, {50, 197.8});
    ASSERT_TRUE(overDot);
    EXPECT_EQ(std::get<BodyEntity>(*overDot).Point.Body.Nbr, 0) << "a glyph over another body's dot wins";
}

TEST(ChartHitTester, ChordToleranceFollowsThePen) {
    const auto a = Point(0, 10), b = Point(1, 100);
    const EntityPtr thin = Entity(AspectEntity{Hit(a, b, 90.0)});
    const EntityPtr thick = Entity(AspectEntity{Hit(a, b, 120.0)});
    const EntityPtr none = Entity(AspectEntity{Hit(a, b, 0.0)});
    // The thin pen is hit up to 3 pixels from the line and the pen of 4 up to 3.5, so the reach
    // has a lower limit and grows for thick pens. The vertical chord is probed right on its line,
    // so the missing pen is what rules it out.
    const ScenePtr scene = Build({.Chords = {{{0, 100}, {400, 100}, PenOf(1.4), thin},
                                             {{0, 300}, {400, 300}, PenOf(4), thick},
                                             {{200, 0}, {200, 400}, nullptr, none}}});
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {50, 103}), thin);
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {50, 103.01}), nullptr);
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {50, 303.5}), thick);
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {50, 303.51}), nullptr);
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {200, 50}), nullptr) << "a chord without a pen is never hit";
}

TEST(ChartHitTester, TheOuterBandFallsThroughToItsSegments) {
    const EntityPtr aries = Entity(SignEntity{0});
    const EntityPtr taurus = Entity(SignEntity{1});
    const EntityPtr cusp = Entity(CuspEntity{1, 15.0});
    SceneParts parts;
    // A sign boundary (no entity) at canvas angle 180, a cusp line at canvas angle 90.
    parts.Separators = {{{40, 200}, {6, 200}, PenOf(1), nullptr}, {{200, 40}, {200, 6}, PenOf(1), cusp}};
    // Each segment gives its start angle, its sweep and its inner and outer radius. The first
    // covers 180 to 210 and the second 150 to 180, both between radius 160 and 194.
    parts.Segments = {{180, 30, 160, 194, aries}, {150, 30, 160, 194, taurus}};
    const ScenePtr scene = Build(parts);
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {20, 200}), aries) << "the boundary falls through to the segment at its start";
    // Canvas angles grow anticlockwise on the screen, with 90 at the top, so a point slightly
    // above the left end of the horizontal axis is just below 180 and falls into the second
    // segment.
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {20, 199.99}), taurus) << "just before it belongs to the previous one";
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {202.5, 20}), cusp);
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {200, 200}), nullptr) << "the centre";
    // The point is 197 from the centre, beyond the outer radius of 194.
    EXPECT_EQ(ChartHitTester::HitTest(*scene, {3, 200}), nullptr) << "outside the wheel";
}

TEST(ChartHitTester, WheelTextsHitThroughTheirTransform) {
    ChartLayoutEngine engine;
    ChartDisplayOptions options;
    options.Orientation = Lumo::ChartContracts::ChartOrientation::Horizon;
    options.ShowHouses = true;
    const ScenePtr scene = engine.Layout(WithEqualHouses({Point(0, 10)}, 100), ChartAppearance::Default(), options,
                                         800, 800, 1, nullptr, ChartSceneSections::All);
    // Samples texts 0, 5, 10, 15 and 20, which reaches different parts of the list without testing
    // each one.
    for (std::size_t i = 0; i < 24; i += 5) {
        const auto& text = (*scene->Wheel()->Texts)[i];
        // The middle is worked out in the text's own coordinates first and then mapped, because a
        // turned text has its origin and size defined before the transform.
        const QPointF middle = text.Origin + QPointF(text.Text->Width() / 2, text.Text->Height() / 2);
        const QPointF at = text.Transform ? text.Transform->map(middle) : middle;
        EXPECT_EQ(ChartHitTester::HitTest(*scene, at), text.Entity) << text.PlainText;
    }
}

TEST(ChartHitTester, MarkBoxesTellNatalFromPrimaryBodies) {
    const EntityPtr natalSun = Entity(BodyEntity{Point(0, 10, ChartPointGroup::Natal)});
    const EntityPtr sun = Entity(BodyEntity{Point(0, 50)});
    const auto text = std::make_shared<const ShapedText>("Xy", ChartAppearance::Default()->FontFamily, 12,
                                                         MakeBrush(0xFF000000));
    const EntityPtr other = Entity(BodyEntity{Point(900, 80)});
    const ScenePtr scene = Build({.Glyphs = {GlyphAt(10, 10, natalSun), GlyphAt(50, 50, sun)},
                                  .TextGlyphs = {{text, text->Foreground(), "Xy", {70, 70}, QTransform::fromTranslate(5, 5),
                                                  other, std::nullopt, nullptr}}});
    // Both bodies have number 0, so the group has to decide. The box is the drawn one, 10 by 10,
    // without the two pixels added for hit tests.
    EXPECT_EQ(ChartHitTester::FindBodyMarkBox(*scene, ChartPointGroup::Natal, 0), QRectF(10, 10, 10, 10));
    EXPECT_EQ(ChartHitTester::FindBodyMarkBox(*scene, ChartPointGroup::Primary, 0), QRectF(50, 50, 10, 10));
    // A body shown as text gets the box from its origin with the text's width and height; the
    // shift by (5, 5) in the element does not enter the expected result.
    EXPECT_EQ(ChartHitTester::FindBodyMarkBox(*scene, ChartPointGroup::Primary, 900),
              QRectF(70, 70, text->Width(), text->Height()));
    EXPECT_FALSE(ChartHitTester::FindBodyMarkBox(*scene, ChartPointGroup::Natal, 900).has_value());
}
