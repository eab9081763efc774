// The wheel's layers are drawn on threads of the application's shared pool. A font belongs to the
// thread that loaded it: these tests draw every kind of wheel text there, let the pool's threads end
// and come anew, and check that the texts still draw as they did, with nothing of a font touched off
// the UI thread.
#include "ControlAppearance.h"
#include "Controls.Charts/ChartControl.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ShapedText.h"
#include "Controls.Charts/Rendering/ChartRenderLayer.h"
#include "Layout/WheelFixtures.h"
#include "TestSupport/WindowTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <tuple>
#include <thread>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Layout;
using namespace Lumo::Controls::Charts::Rendering;

namespace {

// Threads of the shared pool end after this long without work while an instance lives.
class ShortLivedPoolThreads {
public:
    ShortLivedPoolThreads() : m_before(QThreadPool::globalInstance()->expiryTimeout()) {
        QThreadPool::globalInstance()->setExpiryTimeout(1);
    }
    ~ShortLivedPoolThreads() { QThreadPool::globalInstance()->setExpiryTimeout(m_before); }
    ShortLivedPoolThreads(const ShortLivedPoolThreads&) = delete;
    ShortLivedPoolThreads& operator=(const ShortLivedPoolThreads&) = delete;

    // Waits until the threads that drew have ended.
    static void LetThreadsEnd() {
        QThreadPool::globalInstance()->waitForDone();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }

private:
    int m_before;
};

// The five layers that draw from the scene, drawn together as a paint of the control draws them, and
// composed over the scene's background.
struct SceneLayers {
    explicit SceneLayers(const ScenePtr& scene) {
        for (ChartRenderLayer* layer : All()) {
            layer->resize(scene->Size().toSize());
            layer->SetScene(scene);
        }
    }
    std::vector<ChartRenderLayer*> All() { return {&wheel, &chords, &labels, &bodies, &info}; }

    QImage Composed(qreal ratio) {
        for (ChartRenderLayer* layer : All()) layer->Invalidate();
        ChartRenderLayer::UpdateCaches(All(), ratio);
        const ScenePtr& scene = wheel.Scene();
        QImage image((scene->Size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        painter.fillRect(QRectF(QPointF(0, 0), scene->Size()), scene->Background()->PaintBrush());
        for (ChartRenderLayer* layer : All())
            if (layer->HasContent())
                painter.drawImage(QPointF(layer->CacheOrigin()) / ratio, layer->UpdateCache(ratio));
        return image;
    }

    WheelLayer wheel;
    AspectLineLayer chords;
    LabelLayer labels;
    BodyLayer bodies;
    ChartInfoLayer info;
};

// A crowded transit wheel with houses, latitude labels and a chart-information box: upright, rotated
// and scaled texts on every layer that draws text.
ScenePtr CrowdedScene(ChartLayoutEngine& engine, double size) {
    ChartDisplayOptions options;
    options.Orientation = Lumo::ChartContracts::ChartOrientation::Horizon;
    options.ShowHouses = true;
    options.ShowBodyLatitude = true;
    options.ChartInfoText = "Transits over London\n1 January 1990 12:00\n\nZodiac: Tropical\nHouse System: Placidus";
    return engine.Layout(WheelFixtures::Transit(), ChartAppearance::Default(), options, size, size, 1, nullptr,
                         ChartSceneSections::All);
}

int LargestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            worst = std::max({worst, std::abs(qAlpha(p[x]) - qAlpha(q[x])), std::abs(qRed(p[x]) - qRed(q[x])),
                              std::abs(qGreen(p[x]) - qGreen(q[x])), std::abs(qBlue(p[x]) - qBlue(q[x]))});
    }
    return worst;
}

} // namespace

TEST(PoolThreadTexts, TextsDrawnOnPoolThreadsDrawTheSameAfterThoseThreadsHaveEnded) {
    // A thread of the pool that loaded a font for a text took the font's face with it when it ended
    // after its idle time; the next drawing of that text read the freed face and the program died.
    WheelFixtures::StartPool();
    const ShortLivedPoolThreads shortLived;
    for (const qreal ratio : {1.0, 2.0}) {
        ChartLayoutEngine engine;
        SceneLayers layers(CrowdedScene(engine, 560));
        const QImage first = layers.Composed(ratio);
        for (int round = 0; round < 3; ++round) {
            ShortLivedPoolThreads::LetThreadsEnd();
            EXPECT_EQ(LargestDifference(layers.Composed(ratio), first), 0) << "ratio " << ratio << ", round " << round;
        }
    }
}

namespace {

// Share of the pixels inside the rectangle that differ from the first pixel's colour: how much ink
// lies on the rectangle's background.
double InkShare(const QImage& image, const QRect& area) {
    const QRgb background = image.pixel(area.topLeft());
    int inked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) inked += image.pixel(x, y) != background ? 1 : 0;
    return static_cast<double>(inked) / (area.width() * area.height());
}

} // namespace

TEST(PoolThreadTexts, AChartWindowRepaintedWhileTextIsTypedAndThemesAndChartsChangeDrawsTheSameEachTime) {
    // The user's flow that crashed: chart windows repainting on the pool while the UI thread shapes
    // and paints text of the same families (a drop-down typed into, another chart, a theme switch),
    // with the pool's threads ending and starting between the repaints.
    WheelFixtures::StartPool();
    const ShortLivedPoolThreads shortLived;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* records = new QComboBox(&window);
    records->setEditable(true);
    records->addItems({"Marc Chagall", "Marie Curie", "Margaret Hamilton", "Maria Callas"});
    auto* control = new ChartControl(&window);
    layout->addWidget(records);
    layout->addWidget(control);
    window.resize(720, 760);
    ChartDisplayOptions options;
    options.ShowHouses = true;
    options.ShowBodyLatitude = true;
    options.ChartInfoText = "Natal Chart\nLondon\n1 January 1990 12:00\n\nZodiac: Tropical";
    control->SetDisplayOptions(options);
    TestSupport::ShowAndWait(window);

    using Lumo::PresentationServices::ThemeVariant;
    const std::vector<ChartData> charts{WheelFixtures::Natal(), WheelFixtures::Transit()};
    const std::vector<AppearancePtr> looks{ControlLooks::ControlAppearanceFor(ThemeVariant::Light),
                                           ControlLooks::ControlAppearanceFor(ThemeVariant::Dark)};
    // What each chart in each look shows at each ratio the first time; every later round must show it.
    std::map<std::tuple<std::size_t, std::size_t, int>, QImage> firstSeen;
    for (int round = 0; round < 12; ++round) {
        const std::size_t chart = round % 2;
        const std::size_t look = (round / 2) % 2;
        control->SetData(charts[chart]);
        control->SetAppearance(looks[look]);
        records->setFocus();
        records->lineEdit()->clear();
        QTest::keyClicks(records, round % 3 == 0 ? "Marc" : "Mari");
        QTest::keyClick(records, Qt::Key_Down);
        QTest::keyClick(records, Qt::Key_Return);
        TestSupport::ProcessEvents();
        for (const int ratio : {1, 2}) {
            const QImage wheel = TestSupport::Grab(*control, ratio);
            const QRect middle(wheel.width() * 2 / 5, wheel.height() * 9 / 20, wheel.width() / 5, wheel.height() / 10);
            EXPECT_GT(InkShare(wheel, middle), 0.02) << "the chart information's text, round " << round;
            auto [seen, first] = firstSeen.try_emplace({chart, look, ratio}, wheel);
            // A text shaped again after a theme switch may set its smoothed edges a few levels apart
            // from its first shaping; a text left out or drawn from a freed font is far off.
            if (!first) {
                EXPECT_LE(LargestDifference(wheel, seen->second), 12) << "round " << round << ", ratio " << ratio;
            }
        }
        if (round % 3 == 2) ShortLivedPoolThreads::LetThreadsEnd();
    }
}
