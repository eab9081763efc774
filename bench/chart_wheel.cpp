// What the chart wheel costs: laying out a transit chart (about 40 points, 12 cusps, over a hundred
// aspects and the chart information) at 800 x 800 with a cold and a warm text cache, a chords-only
// re-layout, spreading 40 crowded glyphs, hit testing, the notch geometries of a resize, repainting
// the seven layer caches and compositing them.
//
// The layers are drawn on threads of the toolkit's pool while the UI thread waits, and the toolkit
// may split large fills over threads of its own: every drawing benchmark therefore reports the wall
// time as its time and the processor time of the whole process (all threads) as its CPU column, so
// that CPU / Time says how many cores a repaint keeps busy. Pinned to two cores (taskset -c 0,1) the
// wall time is what a machine with two free cores gets.
#include "Common/HeapRelease.h"
#include "ChartContracts/TransitChartParams.h"
#include "ChartEngine/ChartCalculationRequest.h"
#include "ChartEngine/ChartCalculator.h"
#include "Controls.Charts/Interaction/BodyDragContext.h"
#include "Controls.Charts/Interaction/DragSnapResolver.h"
#include "Controls.Charts/Layout/ChartHitTester.h"
#include "Controls.Charts/Layout/ChartInfoComposer.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "Controls.Charts/Layout/GlyphClusterer.h"
#include "Controls.Charts/Rendering/ChartRenderLayer.h"
#include "SwissEphemeris/EphemerisLifetime.h"
#include "SwissEphemeris/GeoEphemerisBodies.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <exception>
#include <fstream>
#include <optional>

#include <unistd.h>

using namespace Lumo::ChartEngine;
using namespace Lumo::Controls::Charts::Layout;
using namespace Lumo::SwissEphemeris;
namespace Rendering = Lumo::Controls::Charts::Rendering;

namespace {

template <class T>
T Wait(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<T> result;
    auto driver = [](QCoro::Task<T>& t, bool& d, std::optional<T>& r, std::exception_ptr& e,
                     QEventLoop& l) -> QCoro::Task<void> {
        try {
            r.emplace(co_await t);
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
        l.quit();
    }(task, done, result, error, loop);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

struct TransitFixture {
    ChartData Data;
    ChartDisplayOptions Options;
    // A day later with the same wheel: new points and aspects, the first chart's angles and cusps.
    ChartData Stepped;
};

const TransitFixture& Transit() {
    static const TransitFixture fixture = [] {
        static const GeoEphemerisBodies catalogue;
        std::vector<Body> bodies;
        for (int nbr : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15, 17, 18, 19, 20, 1000, 1001})
            bodies.push_back(catalogue.GetBody(nbr));
        auto list = MakeList(std::move(bodies));
        auto record = std::make_shared<NatalRecord>("London 1990", WallClockDateTime(1990, 6, 15, 14, 30),
                                                    "Europe/London", "London", 51.5074, -0.1278, 36.0);
        auto paris = std::make_shared<Location>("Paris", "Europe/Paris", 48.8566, 2.3522, 115.0);
        const Lumo::ChartContracts::TransitChartParams params(WallClockDateTime(2025, 3, 1, 9, 0), paris,
                                                              ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                                              ReferencePlane::Ecliptic, record, record->NatalDateTime());
        auto aspects = MakeList<AspectDefinition>({{0, 8}, {60, 6}, {300, 6}, {90, 7}, {270, 7}, {120, 7}, {240, 7},
                                                   {180, 8}, {150, 2}, {210, 2}});
        auto parallels = MakeList<ParallelAspectDefinition>(
            {{ChartAspectKind::Parallel, 1.0, 1.0}, {ChartAspectKind::Contraparallel, 1.0, 1.0}});
        const auto request = ChartCalculationRequest::From(params, list, list, aspects, HouseSystem::Placidus, parallels);
        TransitFixture f{Wait(ChartCalculator().CalculateAsync(request, {})), {}, {}};
        const Lumo::ChartContracts::TransitChartParams later(WallClockDateTime(2025, 3, 2, 9, 0), paris,
                                                             ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                                             ReferencePlane::Ecliptic, record, record->NatalDateTime());
        const ChartData next = Wait(ChartCalculator().CalculateAsync(
            ChartCalculationRequest::From(later, list, list, aspects, HouseSystem::Placidus, parallels), {}));
        f.Stepped = f.Data;
        f.Stepped.Points = next.Points;
        f.Stepped.Aspects = next.Aspects;
        f.Options.Orientation = Lumo::ChartContracts::ChartOrientation::Horizon;
        f.Options.ShowHouses = true;
        f.Options.ChartInfoText = ChartInfoComposer::ComposeTransit(
            "Paris", request.Primary, "London 1990", "London", *request.Natal, request.Frame, HouseSystem::Placidus);
        return f;
    }();
    return fixture;
}

// Runs the warm-up pass once, untimed by the benchmark, and reports its time as the cold figure.
template <class Pass>
void ReportCold(benchmark::State& state, Pass&& pass) {
    QElapsedTimer timer;
    timer.start();
    pass();
    state.counters["cold_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The process's resident memory, from the system's own count.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Describe(benchmark::State& state, const ChartData& data) {
    state.counters["points"] = static_cast<double>(data.Points->size());
    state.counters["aspects"] = static_cast<double>(data.Aspects->size());
}

} // namespace

// Every section laid out by a new engine: every text is shaped.
static void BM_LayoutTransitColdTextCache(benchmark::State& state) {
    const auto& f = Transit();
    for (auto _ : state) {
        ChartLayoutEngine engine;
        benchmark::DoNotOptimize(engine.Layout(f.Data, ChartAppearance::Default(), f.Options, 800, 800, 1, nullptr,
                                               ChartSceneSections::All));
    }
    Describe(state, f.Data);
}
BENCHMARK(BM_LayoutTransitColdTextCache)->Unit(benchmark::kMillisecond);

// Every section laid out again by an engine that has shaped these texts before.
static void BM_LayoutTransitWarmTextCache(benchmark::State& state) {
    const auto& f = Transit();
    ChartLayoutEngine engine;
    engine.Layout(f.Data, ChartAppearance::Default(), f.Options, 800, 800, 1, nullptr, ChartSceneSections::All);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Layout(f.Data, ChartAppearance::Default(), f.Options, 800, 800, 1, nullptr,
                                               ChartSceneSections::All));
    Describe(state, f.Data);
}
BENCHMARK(BM_LayoutTransitWarmTextCache)->Unit(benchmark::kMillisecond);

// A recalculation that changed only the aspects: the chords are laid out on the reused dots.
static void BM_LayoutTransitChordsOnly(benchmark::State& state) {
    const auto& f = Transit();
    ChartLayoutEngine engine;
    const ScenePtr previous =
        engine.Layout(f.Data, ChartAppearance::Default(), f.Options, 800, 800, 1, nullptr, ChartSceneSections::All);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Layout(f.Data, ChartAppearance::Default(), f.Options, 800, 800, 1, previous,
                                               ChartSceneSections::Chords));
    Describe(state, f.Data);
}
BENCHMARK(BM_LayoutTransitChordsOnly)->Unit(benchmark::kMicrosecond);

// The longitudes of the transit chart's 40 points spread at a glyph separation of 5 degrees, with label
// extents and the anchor pull of the position labels.
static void BM_Spread40(benchmark::State& state) {
    std::vector<double> longitudes;
    for (const auto& point : *Transit().Data.Points) longitudes.push_back(point.Longitude);
    longitudes.resize(40, 100.0);
    const std::vector<double> extents(40, 0.12);
    std::vector<double> anchors;
    for (auto _ : state)
        benchmark::DoNotOptimize(GlyphClusterer::Spread(longitudes, 5.0, &extents, 2.5, 0.5, anchors));
}
BENCHMARK(BM_Spread40)->Unit(benchmark::kMicrosecond);

namespace {

ScenePtr TransitScene() {
    static ChartLayoutEngine engine;
    static const ScenePtr scene = engine.Layout(Transit().Data, ChartAppearance::Default(), Transit().Options, 800, 800,
                                                1, nullptr, ChartSceneSections::All);
    return scene;
}

} // namespace

// The worst case: a point in the outer band between the glyphs, which passes every body, dot, label
// and chord test and the separators before a band segment answers.
static void BM_HitTestFallsThroughToTheBand(benchmark::State& state) {
    const ScenePtr scene = TransitScene();
    const double r = (scene->Rings().OuterEdge + scene->Rings().OuterBandInner) / 2;
    const QPointF point = scene->Center() + QPointF(r * std::cos(0.3), -r * std::sin(0.3));
    for (auto _ : state) benchmark::DoNotOptimize(ChartHitTester::HitTest(*scene, point));
}
BENCHMARK(BM_HitTestFallsThroughToTheBand)->Unit(benchmark::kMicrosecond);

// The four notch geometries of a new size (the memo misses on every resize).
static void BM_NotchGeometriesPerResize(benchmark::State& state) {
    double inner = 270.0;
    for (auto _ : state) {
        inner += 0.5;
        benchmark::DoNotOptimize(ChartLayoutEngine::BuildCanonicalNotchGeometries({400.5, 400.5}, inner, {5, 8, 12, 12}));
    }
}
BENCHMARK(BM_NotchGeometriesPerResize)->Unit(benchmark::kMicrosecond);

namespace {

struct Layers {
    Lumo::Controls::Charts::Rendering::WheelLayer Wheel;
    Lumo::Controls::Charts::Rendering::AspectLineLayer AspectLines;
    Lumo::Controls::Charts::Rendering::LabelLayer Labels;
    Lumo::Controls::Charts::Rendering::BodyLayer Bodies;
    Lumo::Controls::Charts::Rendering::ChartInfoLayer ChartInfo;
    Lumo::Controls::Charts::Rendering::DragLayer Drag;
    Lumo::Controls::Charts::Rendering::HoverLabelLayer HoverLabel;

    std::vector<Lumo::Controls::Charts::Rendering::ChartRenderLayer*> All() {
        return {&Wheel, &AspectLines, &Labels, &Bodies, &ChartInfo, &Drag, &HoverLabel};
    }
    explicit Layers(const ScenePtr& scene) {
        for (auto* layer : All()) {
            layer->resize(800, 800);
            layer->SetScene(scene);
        }
    }
};

} // namespace

// Every layer invalidated and drawn anew into its cache at 800 x 800, at the device pixel ratio given
// by the argument (1 or 2). Warm: the layers' images exist and the glyph caches have seen the texts.
static void BM_RepaintAllSevenLayerCaches(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0));
    Layers layers(TransitScene());
    ReportCold(state, [&] { Rendering::ChartRenderLayer::UpdateCaches(layers.All(), ratio); });
    for (auto _ : state) {
        for (auto* layer : layers.All()) layer->Invalidate();
        Rendering::ChartRenderLayer::UpdateCaches(layers.All(), ratio);
    }
    state.counters["aspects"] = static_cast<double>(Transit().Data.Aspects->size());
}
BENCHMARK(BM_RepaintAllSevenLayerCaches)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One layer's cache drawn anew (first argument: 0 wheel, 1 aspect lines, 2 labels, 3 bodies, 4 chart
// information; second: the device pixel ratio).
static void BM_RepaintOneLayerCache(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(1));
    Layers layers(TransitScene());
    auto* layer = layers.All()[static_cast<std::size_t>(state.range(0))];
    layer->UpdateCache(ratio);
    for (auto _ : state) {
        layer->Invalidate();
        benchmark::DoNotOptimize(layer->UpdateCache(ratio));
    }
}
BENCHMARK(BM_RepaintOneLayerCache)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2}})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The first repaint of a new window's layers: fresh layer images at the ratio given by the argument,
// every layer drawn once. The process has drawn charts before (its glyph caches are warm), as when
// a second chart window opens.
static void BM_RepaintFreshLayerCaches(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0));
    ReportCold(state, [&] {
        const double before = ResidentMegabytes();
        Layers warmup(TransitScene());
        Rendering::ChartRenderLayer::UpdateCaches(warmup.All(), ratio);
        // What one window's drawn layers hold: resident memory taken up by the first repaint.
        state.counters["layers_rss_mb"] = ResidentMegabytes() - before;
        double images = 0;
        for (auto* layer : warmup.All()) images += static_cast<double>(layer->UpdateCache(ratio).sizeInBytes());
        state.counters["layer_images_mb"] = images / (1024.0 * 1024.0);
    });
    for (auto _ : state) {
        Layers layers(TransitScene());
        Rendering::ChartRenderLayer::UpdateCaches(layers.All(), ratio);
    }
}
BENCHMARK(BM_RepaintFreshLayerCaches)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A time step: the transiting bodies and the aspects move while the wheel and its cusps stay, so
// the aspect-line, label and body layers are drawn anew (ratio given by the argument).
static void BM_RepaintStepLayers(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0));
    const auto& f = Transit();
    ChartLayoutEngine engine;
    const ScenePtr first =
        engine.Layout(f.Data, ChartAppearance::Default(), f.Options, 800, 800, 1, nullptr, ChartSceneSections::All);
    const auto sections = ChartSceneSections::Bodies | ChartSceneSections::Chords | ChartSceneSections::LatitudeLabels;
    const ScenePtr second = engine.Layout(f.Stepped, ChartAppearance::Default(), f.Options, 800, 800, 1, first, sections);
    Layers layers(first);
    Rendering::ChartRenderLayer::UpdateCaches(layers.All(), ratio);
    const std::vector<Rendering::ChartRenderLayer*> stepped{&layers.AspectLines, &layers.Labels, &layers.Bodies};
    ReportCold(state, [&] {
        for (auto* layer : layers.All()) layer->SetScene(second);
        for (auto* layer : stepped) layer->Invalidate();
        Rendering::ChartRenderLayer::UpdateCaches(layers.All(), ratio);
    });
    bool odd = true;
    for (auto _ : state) {
        odd = !odd;
        for (auto* layer : layers.All()) layer->SetScene(odd ? second : first);
        for (auto* layer : stepped) layer->Invalidate();
        Rendering::ChartRenderLayer::UpdateCaches(layers.All(), ratio);
    }
    state.counters["aspects"] = static_cast<double>(f.Stepped.Aspects->size());
}
BENCHMARK(BM_RepaintStepLayers)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Drawing the cached layer images over the background, as a repaint without stale layers does (the
// blank drag and hover-label layers are left out, as the layers themselves do).
static void BM_CompositeCachedLayers(benchmark::State& state) {
    Layers layers(TransitScene());
    for (auto* layer : layers.All()) layer->UpdateCache(1.0);
    QImage target(800, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.fillRect(target.rect(), Qt::white);
        for (auto* layer : layers.All())
            if (layer->HasContent()) {
                const QImage& cache = layer->UpdateCache(1.0);
                painter.drawImage(QPointF(layer->CacheOrigin()), cache);
            }
    }
}
BENCHMARK(BM_CompositeCachedLayers)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One frame of a transit drag of the Sun: the pointer's rotation, the snap, the ghost matched against
// the 20 natal points under 10 aspect definitions, composed, and the drag layer drawn anew at the
// ratio given by the argument.
static void BM_TransitDragFrame(benchmark::State& state) {
    using namespace Lumo::Controls::Charts;
    const ScenePtr scene = TransitScene();
    const ChartData& data = Transit().Data;
    const auto sun = data.FindPoint(ChartPointGroup::Primary, 0);
    const auto mark = ChartHitTester::FindBodyMarkBox(*scene, ChartPointGroup::Primary, 0);
    auto context = Interaction::BodyDragContext::TryArm(Interaction::ChartBodyDragMode::TransitJump, scene, data,
                                                        ChartAppearance::Default(), Transit().Options, BodyEntity{*sun},
                                                        mark->center(), nullptr);
    if (!context) {
        state.SkipWithError("the Sun could not be picked up");
        return;
    }
    const qreal ratio = static_cast<qreal>(state.range(0));
    Rendering::DragLayer layer;
    layer.resize(800, 800);
    layer.SetScene(scene);
    double angle = 0;
    ReportCold(state, [&] {
        layer.DragState = context->Advance(ChartWheelMath::PointOnCircle(scene->Center(), scene->Radius() * 0.6, angle));
        layer.Invalidate();
        layer.UpdateCache(ratio);
    });
    for (auto _ : state) {
        angle += 0.7;
        layer.DragState = context->Advance(ChartWheelMath::PointOnCircle(scene->Center(), scene->Radius() * 0.6, angle));
        layer.Invalidate();
        benchmark::DoNotOptimize(layer.UpdateCache(ratio));
    }
    state.counters["partners"] = static_cast<double>(context->ChordPartners().size());
    state.counters["definitions"] = static_cast<double>(data.AspectDefinitions->size());
}
BENCHMARK(BM_TransitDragFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// Snapping a pointer degree against 100 targets, one linear scan.
static void BM_SnapResolve100Targets(benchmark::State& state) {
    using namespace Lumo::Controls::Charts::Interaction;
    std::vector<SnapTarget> targets;
    for (int i = 0; i < 100; ++i) targets.push_back({std::fmod(i * 37.3, 360.0), "target", std::nullopt, 0, 0});
    double degree = 0;
    for (auto _ : state) {
        degree = std::fmod(degree + 0.37, 360.0);
        benchmark::DoNotOptimize(DragSnapResolver::Resolve(degree, targets));
    }
}
BENCHMARK(BM_SnapResolve100Targets)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EphemerisLifetime lifetime;
    if (!lifetime.Initialize().IsComplete()) return 1;
    Wait([]() -> QCoro::Task<bool> {
        co_await SwissEphemerisThreadPool::InitializeAsync(1);
        co_return true;
    }());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SwissEphemerisThreadPool::Shutdown();
    return 0;
}
