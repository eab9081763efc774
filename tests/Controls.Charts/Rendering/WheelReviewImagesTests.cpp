// Fixture wheels of every chart kind drawn to PNG in the light and dark themes at pixel ratios 1 and 2,
// for people to look at (<build>/test-output/ControlsChartsTests/wheel-*.png).
#include "App/Resources/AppTheme.h"
#include "Controls.Charts/Layout/ChartAppearanceFactory.h"
#include "Controls.Charts/Layout/ChartInfoComposer.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Rendering/ChartSceneImage.h"
#include "Layout/WheelFixtures.h"
#include "TestSupport/WindowTest.h"

#include <gtest/gtest.h>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;
using namespace Lumo::Controls::Charts::Rendering;
using Lumo::PresentationServices::ThemeVariant;

namespace {

// Builds the appearance of one theme variant. Settings and aspect colours are the same for both
// variants, so whatever differs between two results comes from the palette resolved from the
// theme.
AppearancePtr ReviewAppearanceFor(ThemeVariant variant) {
    Orrivel::AppTheme look(variant);
    // Each angle shares its colour with its mirror, 360 minus the angle: 60 with 300, 90 with 270,
    // 120 with 240. 180 is its own mirror and stands once.
    const auto colors = std::make_shared<const std::map<double, QRgb>>(std::map<double, QRgb>{
        {60, 0xFF2E86DE}, {300, 0xFF2E86DE}, {90, 0xFFD63031}, {270, 0xFFD63031}, {120, 0xFF27AE60},
        {240, 0xFF27AE60}, {180, 0xFFC0392B}});
    return ChartAppearanceFactory::Create(Lumo::AppServices::SwissEph::ChartSettings(), colors,
                                          Lumo::AppServices::SwissEph::ParallelAspectSettings(),
                                          ChartThemePalette::Resolve(&look.Theme()));
}

// One wheel to draw. The name also goes into the info text, the picture's file name and the
// failure messages.
struct Review {
    std::string Name;
    Lumo::ChartEngine::ChartData Data;
    ChartDisplayOptions Options;
};

} // namespace

TEST(WheelReviewImages, EveryKindInBothThemesAtBothRatios) {
    WheelFixtures::StartPool();
    const auto fixtures = WheelFixtures::AllKinds();
    const AppearancePtr light = ReviewAppearanceFor(ThemeVariant::Light);
    const AppearancePtr dark = ReviewAppearanceFor(ThemeVariant::Dark);
    // Compares the appearances themselves, not the pointers, which differ anyway. Equal ones would
    // make the dark pictures mere copies of the light ones.
    EXPECT_FALSE(*light == *dark);

    std::vector<Review> reviews;
    for (const auto& fixture : fixtures) {
        ChartDisplayOptions options;
        // A chart without angles has no horizon to turn the wheel by, so it falls back to the
        // zodiac orientation; houses likewise need cusps.
        const bool horizon = fixture.Data.Angles.has_value();
        options.Orientation = horizon ? Lumo::ChartContracts::ChartOrientation::Horizon
                                      : Lumo::ChartContracts::ChartOrientation::Zodiac;
        options.ShowHouses = fixture.Data.Cusps != nullptr;
        options.ChartInfoText = "Orrivel review\n" + fixture.Name + "\n\nZodiac: Tropical\nHouse System: Placidus";
        options.ShowBodyLatitude = fixture.Name == "natal";
        if (fixture.Name == "equatorial") options.CoordinateFormat = Lumo::ChartContracts::CoordinateDisplayFormat::CycleAngles;
        reviews.push_back({fixture.Name, fixture.Data, options});
    }

    for (const Review& review : reviews) {
        for (const auto& [theme, appearance] : {std::pair{"light", light}, std::pair{"dark", dark}}) {
            // The appearance enters the layout, so each theme gets its own scene from a new
            // engine. The ratio enters only the rendering, so one scene serves both ratios.
            ChartLayoutEngine engine;
            const ScenePtr scene = engine.Layout(review.Data, appearance, review.Options, 900, 900, 1, nullptr,
                                                 ChartSceneSections::All);
            for (const qreal ratio : {1.0, 2.0}) {
                const QImage image = ChartSceneImage::Render(*scene, ratio);
                // The sampling below multiplies scene positions by the ratio, which fits only an
                // image of 900 or 1800 pixels.
                ASSERT_EQ(image.width(), static_cast<int>(900 * ratio));
                // The outer band's fill shows just inside the outer circle on the left.
                const QColor band = image.pixelColor(static_cast<int>((scene->Center().x() - scene->Radius() + 4) * ratio),
                                                     static_cast<int>(scene->Center().y() * ratio - 30 * ratio));
                // The sample lies 4 units in from the leftmost point and 30 above the centre,
                // where the circle curves inwards. For a radius of 400 that takes about 1.1 units,
                // leaving the point some 2.9 inside the edge.
                EXPECT_TRUE(TestSupport::ColorNear(band, QColor::fromRgba(appearance->OuterBandFill->Argb()), 3))
                    << review.Name << " " << theme << " " << band.name(QColor::HexArgb).toStdString();
                TestSupport::SavePng(image, QString::fromStdString("wheel-" + review.Name + "-" + theme + "-x" +
                                                                   std::to_string(static_cast<int>(ratio))));
            }
        }
    }
}

// Draws the passing states over a finished scene, without a new layout. The pictures are for the
// eye; the one check is that a chord was found to label.
TEST(WheelReviewImages, HoverEmphasisAndDragGhost) {
    WheelFixtures::StartPool();
    const auto data = WheelFixtures::Natal();
    for (const auto& [theme, variant] : {std::pair{"light", ThemeVariant::Light}, std::pair{"dark", ThemeVariant::Dark}}) {
        const AppearancePtr appearance = ReviewAppearanceFor(variant);
        ChartDisplayOptions options;
        options.Orientation = Lumo::ChartContracts::ChartOrientation::Horizon;
        options.ShowHouses = true;
        ChartLayoutEngine engine;
        const ScenePtr scene =
            engine.Layout(data, appearance, options, 700, 700, 1, nullptr, ChartSceneSections::All);
        ChartLayerStates states;
        states.HoveredBody = (*scene->Bodies()->Glyphs)[0].Entity;
        // Takes the first chord that has a pen. If none has one, the hover label stays empty and
        // the check at the end fails.
        for (const auto& chord : *scene->Chords())
            if (chord.Pen) {
                states.EmphasizedAspect = chord.Entity;
                states.HoverLabel = ChartLayoutEngine::ChordLabel(chord, scene->Radius(), *appearance);
                break;
            }
        // A ghost of the first body, moved 25 degrees along its rings, with a provisional chord.
        const auto& glyph = (*scene->Bodies()->Glyphs)[0];
        const auto& dot = (*scene->Bodies()->Dots)[0];
        // Qt applies the left factor first: centre to the origin, rotation, then back. With y
        // pointing down, -25 turns counterclockwise on screen: around (350, 350) the point (650,
        // 350) goes to about (622, 223).
        const QTransform turn = QTransform::fromTranslate(-scene->Center().x(), -scene->Center().y()) *
                                QTransform().rotate(-25) *
                                QTransform::fromTranslate(scene->Center().x(), scene->Center().y());
        BodyDragVisualState ghost;
        ghost.Dot = dot;
        // Turning about the wheel's centre keeps the distance to it, so the dot stays on its ring.
        ghost.Dot.Center = turn.map(dot.Center);
        ghost.Glyph = glyph;
        // The glyph's own transform must come first, as it places the glyph in the scene; the turn
        // then carries it round. The ghost holds a copy, so the scene keeps the glyph at its old
        // place.
        ghost.Glyph->Transform = glyph.Transform * turn;
        // Runs from the moved dot to the fourth dot of the scene, so the fixture must have at
        // least four.
        ghost.Chords = MakeSceneList<LineElement>(
            {LineElement{ghost.Dot.Center, (*scene->Bodies()->Dots)[3].Center, MakePen(0xFFD63031, 1.4), nullptr}});
        const auto& label = (*scene->Labels())[0];
        ghost.Label = label;
        ghost.Label->Transform = label.Transform * turn;
        ghost.OpaqueLabel = true;
        states.DragState = ghost;
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage image = ChartSceneImage::Render(*scene, ratio, states);
            TestSupport::SavePng(image, QString("wheel-states-%1-x%2").arg(theme).arg(static_cast<int>(ratio)));
        }
        EXPECT_TRUE(states.HoverLabel.has_value());
    }
}
