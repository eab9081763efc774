/*
 * Draws the chart's layers, and the painters behind them, into images and judges the result by its
 * pixels. Scenes are either put together by SceneWith, which leaves the sections a test does not
 * need empty, or laid out by ChartLayoutEngine. The cache tests set a layer's scene and state,
 * call UpdateCache or grab the window, and then read CacheRenderCount; a changed state needs
 * Invalidate before the next update. Several tests draw the same content in two ways, such as a
 * moved layer and a fresh one, and compare the two images.
 */
#include "Controls.Charts/ChartGlyphs.h"
#include "Controls.Charts/Layout/ChartAppearance.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Rendering/ChartRenderLayer.h"
#include "Controls.Charts/Rendering/ChartSceneImage.h"
#include "Controls.Charts/Rendering/LayerPainters.h"
#include "Controls.Charts/Rendering/RingRaster.h"
#include "Layout/HandBuiltCharts.h"

#include <QPainter>

#include <cmath>
#include <tuple>

#include <gtest/gtest.h>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;
using namespace Lumo::Controls::Charts::Rendering;

namespace {

// Every call makes a new entity object, so two results for the same point are equal in value but
// not in address. The hover test relies on that.
EntityPtr BodyOf(const HandBuilt::ChartPoint& point) { return std::make_shared<const ChartEntity>(BodyEntity{point}); }

// A scene holding only the given bodies and chords (the other sections empty).
ScenePtr SceneWith(std::vector<GlyphElement> glyphs, std::vector<TextElement> texts = {},
                   std::vector<ChordElement> chords = {}, std::vector<LabelElement> labels = {}) {
    auto empty = [] { return MakeSceneList<LineElement>({}); };
    auto wheel = std::make_shared<const WheelSceneContent>(WheelSceneContent{
        MakeSceneList<CircleElement>({}), empty(), empty(), empty(), MakeSceneList<NotchBandElement>({}),
        MakeSceneList<GlyphElement>({}), MakeSceneList<TextElement>({}), MakeSceneList<BandSegmentElement>({})});
    auto bodies = std::make_shared<const BodySceneContent>(BodySceneContent{
        MakeSceneList<DotElement>({}), empty(), MakeSceneList(std::move(glyphs)), MakeSceneList(std::move(texts))});
    return std::make_shared<const ChartScene>(QSizeF(200, 200), QPointF(100.5, 100.5), 94, 1, WheelRings{}, 0, nullptr,
                                              wheel, MakeSceneList(std::move(chords)), MakeSceneList(std::move(labels)),
                                              MakeSceneList<LabelElement>({}), bodies, nullptr);
}

QImage Blank() {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. Without this fill the ink checks would read
    // whatever was there before.
    image.fill(Qt::transparent);
    return image;
}

// The bounding box of the pixels with any ink.
QRect InkBox(const QImage& image, QRect within) {
    // A null rectangle united with another gives the other, so the first inked pixel starts the
    // box. When no pixel has ink the result stays QRect(), for which isEmpty() is true. Alpha
    // values up to 40 do not count, which keeps the faint rim of a smoothed edge from widening the
    // box.
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 40) box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The largest difference of any channel of any pixel; images of different sizes differ by 256.
int WorstChannelDifference(const QImage& a, const QImage& b) {
    // A channel difference can reach 255 at most, so 256 fails every tolerance a caller may set,
    // and the loops below may index both images with one set of coordinates.
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                              std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// The number must be one that ChartGlyphs has an outline for, because the transform that puts the
// glyph at the centre with size 30 is computed from that outline.
GlyphElement Glyph(int bodyNumber, QPointF centre, EntityPtr entity) {
    Geometry geometry;
    EXPECT_TRUE(ChartGlyphs::TryGetBody(bodyNumber, geometry));
    return {geometry, ChartLayoutEngine::GlyphTransform(*geometry, centre, 30), MakeBrush(0xFF000000), std::move(entity),
            std::nullopt, nullptr};
}

// A wheel, its aspect lines and its bodies stacked in a 300 x 300 window, all showing the scene.
struct StackedLayers {
    // Child widgets made later lie above earlier ones, so the wheel is at the bottom, the lines
    // are over it and the bodies are on top. All three cover the whole host.
    explicit StackedLayers(const ScenePtr& scene) {
        host.resize(300, 300);
        for (ChartRenderLayer* layer : All()) {
            layer->setGeometry(0, 0, 300, 300);
            layer->SetScene(scene);
        }
    }
    std::vector<ChartRenderLayer*> All() { return {&wheel, &lines, &bodies}; }

    // The host must be declared before the layers: they take its address when they are
    // constructed, and members are destroyed in reverse order, so each layer leaves its parent
    // before the host goes. Otherwise the host's destructor would try to delete members as its
    // children.
    QWidget host;
    WheelLayer wheel{&host};
    AspectLineLayer lines{&host};
    BodyLayer bodies{&host};
};

// The Sun and the Moon in square on a 300 x 300 wheel.
ScenePtr SunSquareMoonScene() {
    // The bodies stand at 10 and 100 degrees, exactly 90 apart, which agrees with the angle of the
    // one hit passed in.
    ChartLayoutEngine engine;
    return engine.Layout(HandBuilt::Chart({HandBuilt::Point(0, 10), HandBuilt::Point(1, 100)},
                                          {HandBuilt::Hit(HandBuilt::Point(0, 10), HandBuilt::Point(1, 100), 90.0)}),
                         ChartAppearance::Default(), ChartDisplayOptions{}, 300, 300, 1, nullptr,
                         ChartSceneSections::All);
}

} // namespace

// Both layers are given something to show before they have a scene. The same drag layer then gets
// an empty scene and draws, which proves that the missing scene alone kept it blank.
TEST(RenderLayers, WithoutASceneNothingIsDrawnWhateverTheLayerHolds) {
    DragLayer drag;
    drag.resize(200, 200);
    BodyDragVisualState state;
    state.Dot = DotElement{{100, 100}, 20, MakeBrush(0xFF000000), nullptr, nullptr};
    drag.DragState = state;
    HoverLabelLayer hover;
    const auto text = std::make_shared<const ShapedText>("90\u00B0", ChartAppearance::Default()->FontFamily, 20,
                                                         MakeBrush(0xFF000000));
    hover.HoverLabel = ChordLabelElement{text, text->Foreground(), "90\u00B0", QTransform::fromTranslate(50, 50),
                                         QRectF(0, -10, 40, 20), QPointF(0, -10), MakeBrush(0xFFFFFFFF), nullptr};
    // The list's type is spelled out because the two addresses have different pointer types, from
    // which no common element type could be deduced.
    for (ChartRenderLayer* layer : std::initializer_list<ChartRenderLayer*>{&drag, &hover}) {
        QImage image = Blank();
        QPainter painter(&image);
        layer->RenderTo(painter);
        // The painter has to finish before the image's pixels are read. The other tests get the
        // same effect by closing the painter's scope.
        painter.end();
        EXPECT_TRUE(InkBox(image, image.rect()).isEmpty());
    }
    // An empty scene is enough here, since the ghost comes from DragState and not from the scene's
    // own lists.
    drag.SetScene(SceneWith({}));
    QImage image = Blank();
    {
        QPainter painter(&image);
        drag.RenderTo(painter);
    }
    EXPECT_FALSE(InkBox(image, image.rect()).isEmpty()) << "with a scene the ghost shows";
    EXPECT_TRUE(drag.HasContent());
    // No Invalidate comes between the reset and the check: HasContent answers from the current
    // state, not from what was last drawn. The hover layer below is held to the same rule.
    drag.DragState.reset();
    EXPECT_FALSE(drag.HasContent()) << "a blank drag layer is not composited";
    hover.SetScene(SceneWith({}));
    EXPECT_TRUE(hover.HasContent());
    hover.HoverLabel.reset();
    EXPECT_FALSE(hover.HasContent());
}

// The count goes 1, 1, 2, 3: the first update draws, the second finds a current cache, the third
// follows Invalidate, and the fourth asks for another pixel ratio.
TEST(RenderLayers, EachLayerRepaintsItsCacheOnlyWhenInvalidated) {
    WheelLayer layer;
    layer.resize(200, 200);
    layer.SetScene(SceneWith({}));
    layer.UpdateCache(1);
    layer.UpdateCache(1);
    EXPECT_EQ(layer.CacheRenderCount(), 1);
    layer.Invalidate();
    layer.UpdateCache(1);
    EXPECT_EQ(layer.CacheRenderCount(), 2);
    layer.UpdateCache(2);
    EXPECT_EQ(layer.CacheRenderCount(), 3) << "a new pixel ratio draws anew";
    // The cache is measured in device pixels, so 200 logical pixels at ratio 2 give 400.
    EXPECT_EQ(layer.UpdateCache(2).size(), QSize(400, 400));
    // With this attribute Qt delivers mouse events as if the layer were not there, so a layer
    // lying over other widgets does not swallow them.
    EXPECT_TRUE(layer.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(RenderLayers, AnEmphasisedChordGrowsAndADashedOneStaysDashed) {
    ChartPen dashed;
    dashed.Brush = MakeBrush(0xFF2255CC);
    dashed.Thickness = 1.4;
    dashed.Dashes = {4, 3};
    dashed.DashOffset = 1;
    // Only the thickness grows, from 1.4 to 2.2. The dash pattern, its offset and the brush carry
    // over, so an emphasised chord can still be recognised by its line style.
    const ChartPen emphasized = LayerPainters::EmphasizedPen(dashed);
    EXPECT_DOUBLE_EQ(emphasized.Thickness, 2.2);
    EXPECT_EQ(emphasized.Dashes, dashed.Dashes);
    EXPECT_EQ(emphasized.DashOffset, 1);
    EXPECT_EQ(emphasized.Join, Qt::BevelJoin);
    EXPECT_EQ(emphasized.Cap, Qt::FlatCap);
    EXPECT_TRUE(SameBrush(emphasized.Brush, dashed.Brush));

    // Emphasis matches the chord by its aspect's value, and a chord without a pen is never drawn.
    const auto a = HandBuilt::Point(0, 10), b = HandBuilt::Point(1, 100);
    const auto entity = std::make_shared<const ChartEntity>(AspectEntity{HandBuilt::Hit(a, b, 90.0)});
    // A second object with an equal hit. Comparing addresses would find no match and leave the
    // chord at its plain thickness.
    const auto sameHit = std::make_shared<const ChartEntity>(AspectEntity{HandBuilt::Hit(a, b, 90.0)});
    const auto pen = std::make_shared<const ChartPen>(dashed);
    const ChordElement drawn{{20, 100}, {180, 100}, pen, entity};
    // This chord carries the same entity as the drawn one, so emphasis selects it too. The painter
    // must therefore cope with the null pen in the emphasised pass as well as in the plain one.
    const ChordElement conjunction{{100, 20}, {100, 180}, nullptr, entity};
    EXPECT_TRUE(LayerPainters::IsEmphasized(drawn, sameHit));
    const ScenePtr scene = SceneWith({}, {}, {drawn, conjunction});
    QImage plain = Blank(), bold = Blank();
    {
        QPainter p(&plain);
        p.setRenderHint(QPainter::Antialiasing);
        LayerPainters::PaintAspectLines(p, *scene, nullptr);
    }
    {
        QPainter p(&bold);
        p.setRenderHint(QPainter::Antialiasing);
        LayerPainters::PaintAspectLines(p, *scene, sameHit);
    }
    // Adds up the alpha in the twenty rows around the horizontal chord. The sum grows with the
    // line's thickness even where smoothing spreads an edge over two rows.
    auto ink = [](const QImage& image) {
        long long sum = 0;
        for (int y = 90; y < 110; ++y)
            for (int x = 20; x < 180; ++x) sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    // The thicknesses have a ratio of 2.2 / 1.4, about 1.57, and both lines share the same dash
    // pattern. Asking for 1.3 leaves room for smoothing but fails if the line did not grow.
    EXPECT_GT(ink(bold), ink(plain) * 1.3) << "2.2 px against 1.4 px";
    // The rectangle lies on the pen-less chord's path at x = 100 and ends at row 79, well above
    // the other chord at y = 100, so any ink in it could only come from the pen-less one.
    EXPECT_TRUE(InkBox(bold, QRect(95, 20, 10, 60)).isEmpty()) << "the pen-less chord stays undrawn";
    // Dashes leave gaps along the emphasised line.
    int gaps = 0;
    // Walks 150 columns along the line. The pattern is off for 3 of every 7 units, so about 64
    // columns should be gaps; more than 20 is enough to tell a dashed line from a solid one.
    for (int x = 25; x < 175; ++x) gaps += qAlpha(bold.pixel(x, 100)) < 60 ? 1 : 0;
    EXPECT_GT(gaps, 20);
}

TEST(RenderLayers, OnlyTheHoveredBodyGrows) {
    const auto sun = HandBuilt::Point(0, 10), moon = HandBuilt::Point(1, 20);
    const ScenePtr scene = SceneWith({Glyph(0, {50, 100}, BodyOf(sun)), Glyph(1, {150, 100}, BodyOf(moon))});
    QImage plain = Blank(), hovered = Blank();
    {
        QPainter p(&plain);
        LayerPainters::PaintBodies(p, *scene, nullptr);
    }
    {
        QPainter p(&hovered);
        LayerPainters::PaintBodies(p, *scene, BodyOf(sun));  // an equal point, another entity object
    }
    // The Sun is centred at x = 50 and the Moon at x = 150, so each half of the image holds
    // exactly one glyph, even after it grows.
    const QRect left(0, 0, 100, 200), right(100, 0, 100, 200);
    // A glyph 30 pixels wide would grow by 4.5, to 34.5. The tolerance of 2 absorbs the rounding
    // of the ink box to whole pixels.
    EXPECT_NEAR(InkBox(hovered, left).width(), InkBox(plain, left).width() * 1.15, 2);
    // An unmoved middle shows that the glyph grows about its own centre. Scaling about the image's
    // origin would shift it from 50 to 57.5.
    EXPECT_NEAR(InkBox(hovered, left).center().x(), InkBox(plain, left).center().x(), 1);
    EXPECT_EQ(InkBox(hovered, right), InkBox(plain, right));
}

TEST(RenderLayers, TextGlyphsIgnoreTheirTransformOnTheBodyLayer) {
    const auto text = std::make_shared<const ShapedText>("Xy", ChartAppearance::Default()->FontFamily, 20,
                                                         MakeBrush(0xFF000000));
    // The position {20, 20} and the transform point to different places, so where the ink lies
    // tells which of them the painter used.
    TextElement glyph{text, text->Foreground(), "Xy", {20, 20}, QTransform::fromTranslate(100, 100), nullptr,
                      std::nullopt, nullptr};
    const ScenePtr scene = SceneWith({}, {glyph});
    QImage image = Blank();
    {
        QPainter p(&image);
        LayerPainters::PaintBodies(p, *scene, nullptr);
    }
    EXPECT_FALSE(InkBox(image, QRect(15, 15, 50, 40)).isEmpty());
    // Had the transform been applied on top of the position, the text would start near (120, 120),
    // inside this area.
    EXPECT_TRUE(InkBox(image, QRect(110, 110, 80, 80)).isEmpty());
}

TEST(RenderLayers, TheGhostIsOneGroupAtFiftyFivePercentAndTheDragStateWinsOverThePinnedOne) {
    // The dot and the connector overlap around (100, 100), while (40, 100) lies on the connector
    // alone. Comparing these two pixels tells a fade of the whole group from a fade of each part.
    BodyDragVisualState ghost;
    ghost.Dot = DotElement{{100, 100}, 30, MakeBrush(0xFF000000), nullptr, nullptr};
    auto pen = MakePen(0xFF000000, 10);
    ghost.Connector = LineElement{{20, 100}, {180, 100}, pen, nullptr};
    QImage image = Blank();
    {
        QPainter p(&image);
        LayerPainters::PaintDrag(p, ghost, std::nullopt);
    }
    const int overlap = qAlpha(image.pixel(100, 100));
    const int single = qAlpha(image.pixel(40, 100));
    // 55% of 255 is 140.25, hence 140. Parts faded one by one would add up to about 203 where they
    // overlap, because 1 - 0.45 x 0.45 is 0.7975.
    EXPECT_NEAR(single, 140, 2);
    EXPECT_EQ(overlap, single) << "overlapping parts do not darken each other";

    BodyDragVisualState pinned;
    pinned.Dot = DotElement{{30, 30}, 10, MakeBrush(0xFF000000), nullptr, nullptr};
    QImage both = Blank();
    {
        QPainter p(&both);
        LayerPainters::PaintDrag(p, ghost, pinned);
    }
    // The ghost reaches nowhere near (30, 30), so any alpha here would mean that the pinned state
    // was drawn beside the dragged one.
    EXPECT_EQ(qAlpha(both.pixel(30, 30)), 0);
    QImage onlyPinned = Blank();
    {
        QPainter p(&onlyPinned);
        // Without a drag state the pinned one is drawn. This also shows that the zero above comes
        // from precedence and not from a pinned state that cannot be drawn.
        LayerPainters::PaintDrag(p, std::nullopt, pinned);
    }
    EXPECT_GT(qAlpha(onlyPinned.pixel(30, 30)), 100);
}

TEST(RenderLayers, AnOpaqueGhostLabelIsDrawnAtFullOpacity) {
    const auto text = std::make_shared<const ShapedText>("Sun", ChartAppearance::Default()->FontFamily, 20,
                                                         MakeBrush(0xFF000000));
    BodyDragVisualState ghost;
    ghost.Dot = DotElement{{180, 180}, 2, MakeBrush(0xFF000000), nullptr, nullptr};
    // Moved by (20, 50), the backing spans x from 18.5 to 78.5 and y from 38.5 to 61.5. The pixel
    // tested below, (70, 50), lies inside it and far from the dot at (180, 180), so it shows the
    // label's opacity alone.
    ghost.Label = LabelElement{text, text->Foreground(), "Sun", QTransform::fromTranslate(20, 50),
                               QRectF(-1.5, -11.5, 60, 23), QPointF(0, -10), MakeBrush(0xFFFFFFFF), nullptr};
    for (const bool opaque : {false, true}) {
        ghost.OpaqueLabel = opaque;
        QImage image = Blank();
        {
            QPainter p(&image);
            LayerPainters::PaintDrag(p, ghost, std::nullopt);
        }
        // Backing and text are both opaque, so it does not matter whether a letter covers this
        // pixel: alpha is 255 for the opaque label and 55% of that, about 140, for the faded one.
        EXPECT_NEAR(qAlpha(image.pixel(70, 50)), opaque ? 255 : 140, 2) << opaque;
    }
}

TEST(RenderLayers, LabelBackingsNeverCoverTextsOfTheSameList) {
    const auto families = ChartAppearance::Default()->FontFamily;
    const auto word = std::make_shared<const ShapedText>("WWWW", families, 24, MakeBrush(0xFF000000));
    const auto blank = std::make_shared<const ShapedText>(" ", families, 24, MakeBrush(0xFF000000));
    const LabelElement first{word, word->Foreground(), "WWWW", QTransform::fromTranslate(20, 100),
                             QRectF(-1.5, -15, 80, 30), QPointF(0, -14), nullptr, nullptr};
    // The backing spans x from 10 to 160 and y from 70 to 130, which covers the first label's
    // whole text, while its own text is a space and leaves no ink. Drawing label by label would
    // therefore wipe out the first text.
    const LabelElement second{blank, blank->Foreground(), " ", QTransform::fromTranslate(20, 100),
                              QRectF(-10, -30, 150, 60), QPointF(0, -14), MakeBrush(0xFFFFFFFF), nullptr};
    const ScenePtr scene = SceneWith({}, {}, {}, {first, second});
    QImage image = Blank();
    {
        QPainter p(&image);
        LayerPainters::PaintLabels(p, *scene);
    }
    int dark = 0;
    // The alpha test is needed because a transparent pixel has a gray value of 0 and would
    // otherwise count as dark. The white backing is opaque but fails the gray test, which leaves
    // only the letters.
    for (int y = 86; y < 114; ++y)
        for (int x = 20; x < 90; ++x) dark += qGray(image.pixel(x, y)) < 80 && qAlpha(image.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(dark, 50) << "the first label's text is drawn after every backing";
}

TEST(RenderLayers, StackedLayersPaintFromTheirCachesInAWindow) {
    const ScenePtr scene = SunSquareMoonScene();
    StackedLayers stacked(scene);
    // The names bind to the members in their order of declaration, so reordering the members of
    // StackedLayers would silently swap what these names refer to.
    auto& [host, wheel, lines, bodies] = stacked;
    // Declared after the stack, the drag layer is destroyed before its parent. It has a scene but
    // no drag state, so it takes part in the painting without changing a pixel.
    DragLayer drag(&host);
    drag.setGeometry(0, 0, 300, 300);
    drag.SetScene(scene);
    for (ChartRenderLayer* layer : std::initializer_list<ChartRenderLayer*>{&wheel, &lines, &bodies, &drag})
        layer->Invalidate();
    // Grabbing renders the host with its children, which takes each layer through its paint event.
    // That is the path under test here, unlike a direct call of UpdateCache.
    QImage first = host.grab().toImage();
    host.grab();
    EXPECT_EQ(wheel.CacheRenderCount(), 1) << "a second paint reuses the cache";
    EXPECT_EQ(lines.CacheRenderCount(), 1);
    lines.Invalidate();
    host.grab();
    EXPECT_EQ(lines.CacheRenderCount(), 2);
    EXPECT_EQ(wheel.CacheRenderCount(), 1) << "only the invalidated layer draws anew";
    // The outer band's fill shows through the stacked layers.
    const QPointF c = scene->Center();
    // Five pixels in from the wheel's left edge and 20 above its centre. With a radius of 140, for
    // example, the point is about 136.5 from the centre and so still within the outer edge.
    const QColor band = first.pixelColor(static_cast<int>(c.x() - scene->Radius() + 5), static_cast<int>(c.y()) - 20);
    EXPECT_EQ(band.rgba(), ChartAppearance::Default()->OuterBandFill->Argb());
}

TEST(RenderLayers, AMovedGhostLeavesNoTrailAndMatchesAFreshDrawing) {
    // The drag layer clears only what it drew last and draws clipped to the new ghost; the result
    // must be the image a fresh layer draws, at either pixel ratio, label included.
    const auto text = std::make_shared<const ShapedText>("Mars", ChartAppearance::Default()->FontFamily, 14,
                                                         MakeBrush(0xFF000000));
    auto ghostAt = [&](QPointF centre) {
        BodyDragVisualState ghost;
        ghost.Dot = DotElement{centre, 6, MakeBrush(0xFF202020), MakePen(0xFF000000, 1.5), nullptr};
        // The far ends of the connector and the chord stay put while the centre moves, so the old
        // and the new ghost meet near (100, 100) and (100, 190). Clearing the old one must not
        // leave a mark on the new one there.
        ghost.Connector = LineElement{centre, {100, 100}, MakePen(0xFF0000FF, 2), nullptr};
        ghost.Chords = MakeSceneList<LineElement>({{centre, {100, 190}, MakePen(0xFF00A000, 1.4), nullptr}});
        // The left factor of a QTransform product is applied first: the label turns about its own
        // origin and is then moved to 10 below the dot. The other order would swing it around the
        // image's origin.
        ghost.Label = LabelElement{text, text->Foreground(), "Mars",
                                   QTransform().rotate(30) * QTransform::fromTranslate(centre.x(), centre.y() + 10),
                                   QRectF(-1, -9, 40, 18), QPointF(0, -8), MakeBrush(0xFFFFFFFF), nullptr};
        ghost.OpaqueLabel = true;
        return ghost;
    };
    const auto scene = SceneWith({});
    for (const qreal ratio : {1.0, 2.0}) {
        DragLayer moving;
        moving.resize(200, 200);
        moving.SetScene(scene);
        moving.DragState = ghostAt({40, 40});
        // This first update puts the old ghost into the cache. Without it the move below would
        // have nothing to erase, and the comparison would prove nothing.
        moving.UpdateCache(ratio);
        moving.DragState = ghostAt({150, 60});
        moving.Invalidate();
        const QImage moved = moving.UpdateCache(ratio);

        DragLayer fresh;
        fresh.resize(200, 200);
        fresh.SetScene(scene);
        fresh.DragState = ghostAt({150, 60});
        const QImage expected = fresh.UpdateCache(ratio);
        EXPECT_EQ(moved, expected) << "ratio " << ratio;
        // Pixels are addressed in device coordinates, so (40, 40) becomes (80, 80) at ratio 2.
        EXPECT_EQ(qAlpha(moved.pixel(QPoint(40, 40) * ratio)), 0) << "the old dot is gone";
        EXPECT_GT(qAlpha(moved.pixel(QPoint(150, 60) * ratio)), 100) << "the new dot is there";

        moving.DragState.reset();
        moving.Invalidate();
        const QImage cleared = moving.UpdateCache(ratio);
        // InkBox returns a null rectangle when it finds no ink, which is what QRect() stands for
        // here.
        EXPECT_EQ(InkBox(cleared, cleared.rect()), QRect()) << "ending the drag leaves a blank layer";
    }
}

TEST(RenderLayers, TheDragLayerDrawsTheGhostAsTheGroupImageWouldWithNoPixelOutsideItsArea) {
    // The layer draws the ghost straight into its cache and fades it there; the result must be the
    // group drawn at the ghost's opacity, also where chords overlap (two of them coincide), at the dot
    // and along a dashed chord, and nothing may stay at full strength outside the faded area.
    const auto text = std::make_shared<const ShapedText>("Ve", ChartAppearance::Default()->FontFamily, 13,
                                                         MakeBrush(0xFF303030));
    BodyDragVisualState ghost;
    ghost.Dot = DotElement{{60, 70}, 5, MakeBrush(0xFFD04000), MakePen(0xFF000000, 1.2), nullptr};
    ghost.Connector = LineElement{{60, 70}, {48, 52}, MakePen(0xFF0000FF, 1), nullptr};
    ghost.TextGlyph = TextElement{text, text->Foreground(), "Ve", {36, 38}, std::nullopt, nullptr, std::nullopt, nullptr};
    auto dashed = std::make_shared<ChartPen>(*MakePen(0xFF8000FF, 1.4));
    // The dashes are set on a separate copy of the pen, so this chord alone is dashed.
    dashed->Dashes = {4, 3};
    ghost.Chords = MakeSceneList<LineElement>({{{60, 70}, {180, 150}, MakePen(0xFF00A000, 1.4), nullptr},
                                               {{60, 70}, {180, 150}, MakePen(0xFFD63031, 1.4), nullptr},
                                               {{60, 70}, {150, 185}, dashed, nullptr},
                                               {{60, 70}, {20, 180}, MakePen(0xFF2E86DE, 2.2), nullptr}});
    const auto scene = SceneWith({});
    for (const qreal ratio : {1.0, 2.0}) {
        DragLayer layer;
        layer.resize(200, 200);
        layer.SetScene(scene);
        layer.DragState = ghost;
        const QImage drawn = layer.UpdateCache(ratio);

        // The reference is drawn by PaintDrag onto a plain image of the layer's size, without the
        // layer's cache or its clipping.
        QImage group(QSize(200, 200) * ratio, QImage::Format_ARGB32_Premultiplied);
        group.setDevicePixelRatio(ratio);
        group.fill(Qt::transparent);
        {
            // The layer's cache fills its texts from their outlines, whichever thread draws it.
            const ShapedText::OutlinesOnly outlines;
            QPainter p(&group);
            // The hints affect every edge pixel, so a reference drawn without them would differ
            // from the cache by far more than the tolerance below.
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            LayerPainters::PaintDrag(p, ghost, std::nullopt);
        }
        int worst = 0;
        int strongest = 0;
        QPoint where;
        for (int y = 0; y < group.height(); ++y)
            for (int x = 0; x < group.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                // The strongest alpha is tracked on the layer's image, not on the reference, to
                // catch a spot that was drawn but never faded.
                strongest = std::max(strongest, qAlpha(a));
                const QRgb b = group.pixel(x, y);
                const int d = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                        std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                if (d > worst) {
                    worst = d;
                    where = QPoint(x, y);
                }
            }
        // Fading in the cache and drawing the group at reduced opacity round at different steps,
        // which may cost a level or two. The position of the worst pixel goes into the message to
        // help find the part at fault.
        EXPECT_LE(worst, 2) << "ratio " << ratio << " at " << where.x() << "," << where.y();
        // Every part of this ghost is opaque: no pixel, overlaps included, is stronger than the ghost.
        EXPECT_LE(strongest, 141) << "ratio " << ratio;
        // The lower bound is needed too: a blank layer, or a ghost faded twice to about 77, would
        // pass the upper one. Both bounds lie within about one level of 140.25, which is 55% of
        // 255.
        EXPECT_GE(strongest, 139) << "ratio " << ratio;
    }
}

TEST(RenderLayers, AHoverLabelThatMovesIsRedrawnAsAFreshLayerDrawsIt) {
    const auto text = std::make_shared<const ShapedText>("Trine 2°", ChartAppearance::Default()->FontFamily, 12,
                                                         MakeBrush(0xFF000000));
    auto labelAt = [&](QPointF at, double degrees) {
        return ChordLabelElement{text, text->Foreground(), "Trine 2°",
                                 QTransform().rotate(degrees) * QTransform::fromTranslate(at.x(), at.y()),
                                 QRectF(-2, -8, 52, 16), QPointF(0, -7), MakeBrush(0xFFFFFFE0), nullptr};
    };
    const auto scene = SceneWith({});
    for (const qreal ratio : {1.0, 2.0}) {
        HoverLabelLayer hovering;
        hovering.resize(200, 200);
        hovering.SetScene(scene);
        // Turned by -20 degrees the 52 x 16 backing needs about 54 x 33 pixels, and turned by 45
        // degrees about 48 x 48. The area to clear and the area to draw thus differ in shape as
        // well as in place.
        hovering.HoverLabel = labelAt({30, 160}, -20);
        hovering.UpdateCache(ratio);
        hovering.HoverLabel = labelAt({120, 40}, 45);
        hovering.Invalidate();
        const QImage moved = hovering.UpdateCache(ratio);

        HoverLabelLayer fresh;
        fresh.resize(200, 200);
        fresh.SetScene(scene);
        fresh.HoverLabel = labelAt({120, 40}, 45);
        EXPECT_EQ(moved, fresh.UpdateCache(ratio)) << "ratio " << ratio;
    }
}

TEST(RenderLayers, LayersBroughtUpToDateTogetherHoldWhatEachDrawsAloneAndOnlyTheStaleOnesDrawAgain) {
    ChartLayoutEngine engine;
    ChartDisplayOptions options;
    options.ChartInfoText = "Together\nand alone";
    // Chords that cross the middle rows at several slants, a parallel's dashed one among them.
    const auto a = HandBuilt::Point(0, 10);
    const auto b = HandBuilt::Point(1, 100);
    const auto c = HandBuilt::Point(2, 190);
    const auto d = HandBuilt::Point(3, 237);
    const ScenePtr scene = engine.Layout(HandBuilt::Chart({a, b, c, d},
                                                          {HandBuilt::Hit(a, b, 90.0), HandBuilt::Hit(a, c, 180.0),
                                                           HandBuilt::Hit(b, c, 90.0), HandBuilt::Hit(b, d, 135.0),
                                                           HandBuilt::Hit(a, d, std::nullopt, ChartAspectKind::Parallel)}),
                                         ChartAppearance::Default(), options, 300, 300, 1, nullptr,
                                         ChartSceneSections::All);
    // The hits must all become chords, or the comparison below would cover fewer slants than
    // intended. The test stops here because the later checks would mean little.
    ASSERT_EQ(scene->Chords()->size(), 5u);
    for (const qreal ratio : {1.0, 2.0}) {
        WheelLayer wheel;
        AspectLineLayer lines;
        LabelLayer labels;
        BodyLayer bodies;
        ChartInfoLayer info;
        const std::vector<ChartRenderLayer*> together{&wheel, &lines, &labels, &bodies, &info};
        for (ChartRenderLayer* layer : together) {
            layer->resize(300, 300);
            layer->SetScene(scene);
        }
        // Draws all five stale caches in one call. The count of 1 checked below shows that the
        // later UpdateCache calls only hand these images out.
        ChartRenderLayer::UpdateCaches(together, ratio);
        for (ChartRenderLayer* layer : together) {
            // The layer drawn in one piece by one painter on this thread.
            QImage alone(QSize(300, 300) * ratio, QImage::Format_ARGB32_Premultiplied);
            alone.setDevicePixelRatio(ratio);
            alone.fill(Qt::transparent);
            {
                QPainter painter(&alone);
                painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                       QPainter::SmoothPixmapTransform);
                layer->RenderTo(painter);
            }
            // The chords and the labels are drawn in strips of rows, each shifted to its own image's
            // top, where the smoothing of an edge pixel may come out a level or two apart; everything
            // else is exact.
            const int allowed = layer == &lines || layer == &labels ? 8 : 0;
            const QImage& cache = layer->UpdateCache(ratio);
            // Origin and size are both in device pixels, so this rectangle can cut the matching
            // part out of the full-size reference without scaling.
            const QRect covered(layer->CacheOrigin(), cache.size());
            EXPECT_LE(WorstChannelDifference(cache, alone.copy(covered)), allowed)
                << layer->metaObject()->className() << " at ratio " << ratio;
            // An image smaller than the layer (the chords') leaves out only pixels nothing is drawn on.
            int outside = 0;
            for (int y = 0; y < alone.height(); ++y)
                for (int x = 0; x < alone.width(); ++x)
                    outside += !covered.contains(x, y) && qAlpha(alone.pixel(x, y)) != 0 ? 1 : 0;
            EXPECT_EQ(outside, 0) << layer->metaObject()->className() << " at ratio " << ratio;
            EXPECT_EQ(layer->CacheRenderCount(), 1) << "a current cache is not drawn again";
        }
        // The limit is 240 device pixels at ratio 1 and 480 at ratio 2, against a layer 300 and
        // 600 wide.
        EXPECT_LT(lines.UpdateCache(ratio).width(), 300 * ratio * 0.8) << "the chords' image covers their circle only";
        lines.Invalidate();
        bodies.Invalidate();
        ChartRenderLayer::UpdateCaches(together, ratio);
        EXPECT_EQ(lines.CacheRenderCount(), 2);
        EXPECT_EQ(bodies.CacheRenderCount(), 2);
        EXPECT_EQ(wheel.CacheRenderCount(), 1) << "only the invalidated layers draw anew";
        EXPECT_EQ(labels.CacheRenderCount(), 1);
        EXPECT_EQ(info.CacheRenderCount(), 1);
    }
}

TEST(RenderLayers, APaintOfOneStaleLayerDrawsTheStaleLayersPaintedTogetherWithIt) {
    StackedLayers stacked(SunSquareMoonScene());
    auto& [host, wheel, lines, bodies] = stacked;
    // Each layer is given the whole group, itself included, so a paint of any one of them can find
    // the others that are stale.
    for (ChartRenderLayer* layer : stacked.All()) layer->SetPaintedTogether(stacked.All());
    // The first grab draws every layer once, so the counts below start from 1.
    host.grab();
    lines.Invalidate();
    bodies.Invalidate();
    // The wheel is current; a paint of the lines alone (as a partial repaint may bring) also draws the
    // bodies, which the same change left stale.
    lines.grab();
    EXPECT_EQ(lines.CacheRenderCount(), 2);
    EXPECT_EQ(bodies.CacheRenderCount(), 2);
    EXPECT_EQ(wheel.CacheRenderCount(), 1);
}

TEST(RenderLayers, ACircleOutlineDrawnAsItsRingMatchesThePaintersStroke) {
    // Both at pixel ratio 2, where a pen of one logical pixel is stroked; wheel-sized radii, centres off
    // the grid. (Small circles are not drawn this way: the painter's stroke follows them less closely.)
    for (const auto& [centre, radius, thickness] :
         std::vector<std::tuple<QPointF, double, double>>{{{150.0, 150.0}, 100.0, 1.0}, {{150.3, 149.6}, 140.25, 1.0},
                                                           {{151.0, 150.5}, 120.0, 1.5}}) {
        QImage stroked(600, 600, QImage::Format_ARGB32_Premultiplied);
        stroked.setDevicePixelRatio(2);
        stroked.fill(Qt::transparent);
        // Copied while still blank, so the ring gets the same size, format and pixel ratio.
        // Painting on either image afterwards detaches it and leaves the other alone.
        QImage ring = stroked;
        {
            QPainter painter(&stroked);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0x74, 0x7d, 0x8b), thickness));
            painter.drawEllipse(centre, radius, radius);
        }
        {
            QPainter painter(&ring);
            painter.setRenderHint(QPainter::Antialiasing);
            QImage* target = RingRaster::Target(painter);
            // The pointer is dereferenced next, so the test must stop if the painter offers no
            // image to write to.
            ASSERT_NE(target, nullptr);
            // The ring is written straight into the image, past the painter. The circle is
            // therefore given in logical units with the device transform beside it, and the colour
            // is premultiplied as the image's format stores it.
            RingRaster::StrokeCircle(*target, painter.deviceTransform(), centre, radius, thickness,
                                     qPremultiply(qRgb(0x74, 0x7d, 0x8b)));
        }
        long long total = 0;
        int strong = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 600; ++x) {
                const int d = std::abs(qAlpha(stroked.pixel(x, y)) - qAlpha(ring.pixel(x, y)));
                total += d;
                strong += d > 64 ? 1 : 0;
            }
        // The same ring to within the smoothing of its edge pixels (a ring one device pixel off differs by
        // about a hundred levels on average over the band).
        EXPECT_LT(static_cast<double>(total) / (2 * M_PI * radius * 2 * (thickness * 2 + 2)), 10.0) << radius;
        // The average could hide a few badly wrong pixels, so at most four may differ by more than
        // 64 levels.
        EXPECT_LE(strong, 4) << radius;
        EXPECT_EQ(InkBox(stroked, stroked.rect()), InkBox(ring, ring.rect())) << radius;
    }
}
