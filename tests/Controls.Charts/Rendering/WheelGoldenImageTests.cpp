// The crowded transit wheel drawn through the layer caches, as a window composes them, compared with
// reference renderings kept in tests/Controls.Charts/Rendering/golden/. Faster ways of drawing lines
// and texts may move smoothed edge pixels a little; they must not change what is drawn.
// ORRIVEL_WRITE_WHEEL_GOLDEN=1 writes the references anew (and skips the comparison).
#include "Controls.Charts/Layout/ChartInfoComposer.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Rendering/ChartRenderLayer.h"
#include "Layout/WheelFixtures.h"
#include "TestSupport/TestPaths.h"
#include "TestSupport/WindowTest.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;
using namespace Lumo::Controls::Charts::Rendering;

namespace {

QImage ComposedThroughLayers(const ScenePtr& scene, qreal ratio) {
    WheelLayer wheel;
    AspectLineLayer chords;
    LabelLayer labels;
    BodyLayer bodies;
    ChartInfoLayer info;
    const std::vector<ChartRenderLayer*> layers{&wheel, &chords, &labels, &bodies, &info};
    const QSize size = scene->Size().toSize();
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.fillRect(QRectF(QPointF(0, 0), scene->Size()), scene->Background()->PaintBrush());
    for (auto* layer : layers) {
        layer->resize(size);
        layer->SetScene(scene);
        if (!layer->HasContent()) continue;
        const QImage& cache = layer->UpdateCache(ratio);
        painter.drawImage(QPointF(layer->CacheOrigin()) / ratio, cache);
    }
    return image;
}

struct Difference {
    double Mean = 0;      // mean of the largest channel difference per pixel, in levels
    double Strong = 0;    // share of pixels off by more than 64 levels
    int Worst = 0;
};

Difference Compare(const QImage& a, const QImage& b) {
    Difference result;
    long long sum = 0;
    long long strong = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qAlpha(p[x]) - qAlpha(q[x])), std::abs(qRed(p[x]) - qRed(q[x])),
                                    std::abs(qGreen(p[x]) - qGreen(q[x])), std::abs(qBlue(p[x]) - qBlue(q[x]))});
            sum += d;
            strong += d > 64 ? 1 : 0;
            result.Worst = std::max(result.Worst, d);
        }
    }
    const double pixels = static_cast<double>(a.width()) * a.height();
    result.Mean = static_cast<double>(sum) / pixels;
    result.Strong = static_cast<double>(strong) / pixels;
    return result;
}

} // namespace

TEST(WheelGoldenImages, TheCrowdedTransitWheelLooksAsItsReferenceAtBothRatios) {
    WheelFixtures::StartPool();
    const auto data = WheelFixtures::Transit();
    ChartDisplayOptions options;
    options.Orientation = Lumo::ChartContracts::ChartOrientation::Horizon;
    options.ShowHouses = true;
    options.ChartInfoText = "Orrivel reference\nTransits over London 1990\n\nZodiac: Tropical\nHouse System: Placidus";
    ChartLayoutEngine engine;
    const ScenePtr scene =
        engine.Layout(data, ChartAppearance::Default(), options, 640, 640, 1, nullptr, ChartSceneSections::All);
    ASSERT_GT(scene->Chords()->size(), 100u);
    const bool write = std::getenv("ORRIVEL_WRITE_WHEEL_GOLDEN") != nullptr;
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = ComposedThroughLayers(scene, ratio);
        const QString name = QString("wheel-transit-x%1").arg(static_cast<int>(ratio));
        const auto golden = TestSupport::SourceDir() / "tests/Controls.Charts/Rendering/golden" / (name + ".png").toStdString();
        TestSupport::SavePng(image, name);
        if (write) {
            ASSERT_TRUE(image.save(QString::fromStdString(golden.string())));
            continue;
        }
        QImage reference(QString::fromStdString(golden.string()));
        ASSERT_FALSE(reference.isNull()) << golden;
        reference = reference.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(reference.size(), image.size());
        const Difference d = Compare(image, reference);
        // Smoothing noise: on average well under a level, strong differences only on a few edge pixels.
        EXPECT_LT(d.Mean, 1.0) << "ratio " << ratio << ", worst " << d.Worst;
        EXPECT_LT(d.Strong, 0.002) << "ratio " << ratio << ", worst " << d.Worst;
    }
    if (write) GTEST_SKIP() << "references written";
}

TEST(WheelGoldenImages, EveryLayerRedrawnOverAnOtherWheelIsItsFreshDrawing) {
    // Layers clear only what their next drawing does not overwrite (the wheel keeps the inside of its
    // opaque outer disc): redrawn over another chart, each must hold exactly what a fresh layer draws.
    WheelFixtures::StartPool();
    ChartDisplayOptions zodiac;
    ChartDisplayOptions horizon;
    horizon.Orientation = Lumo::ChartContracts::ChartOrientation::Horizon;
    horizon.ShowHouses = true;
    horizon.ChartInfoText = "Orrivel reference\nTransits";
    ChartLayoutEngine engine;
    const ScenePtr before = engine.Layout(WheelFixtures::Natal(), ChartAppearance::Default(), zodiac, 640, 640, 1,
                                          nullptr, ChartSceneSections::All);
    ChartLayoutEngine other;
    const ScenePtr after = other.Layout(WheelFixtures::Transit(), ChartAppearance::Default(), horizon, 640, 640, 1,
                                        nullptr, ChartSceneSections::All);
    for (const qreal ratio : {1.0, 2.0}) {
        WheelLayer wheel;
        AspectLineLayer chords;
        LabelLayer labels;
        BodyLayer bodies;
        ChartInfoLayer info;
        WheelLayer freshWheel;
        AspectLineLayer freshChords;
        LabelLayer freshLabels;
        BodyLayer freshBodies;
        ChartInfoLayer freshInfo;
        const std::vector<std::pair<ChartRenderLayer*, ChartRenderLayer*>> pairs{
            {&wheel, &freshWheel}, {&chords, &freshChords}, {&labels, &freshLabels}, {&bodies, &freshBodies},
            {&info, &freshInfo}};
        for (const auto& [redrawn, fresh] : pairs) {
            redrawn->resize(640, 640);
            redrawn->SetScene(before);
            redrawn->UpdateCache(ratio);
            redrawn->SetScene(after);
            redrawn->Invalidate();
            fresh->resize(640, 640);
            fresh->SetScene(after);
            EXPECT_EQ(redrawn->UpdateCache(ratio), fresh->UpdateCache(ratio))
                << redrawn->metaObject()->className() << " at ratio " << ratio;
        }
    }
}
