// Aspect drags of a mundane chart on the real ephemeris and the real transit search service: the time
// from a pointer move handed to the chart until the chart moves, for the Moon and for Mars, and the
// time a station search takes to discover one leg of the course.
#include "App/Services/TransitSearchService.h"
#include "AppServices.SwissEph/ChartAspectSettingsService.h"
#include "ChartEngine/ChartCalculator.h"
#include "Common/Timers.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "SwissEphemeris/EphemerisLifetime.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "ChartBenchServices.h"
#include "EphemerisBenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace ChartBench;

namespace CC = Lumo::Controls::Charts;

using BenchLoop::SpinUntil;

std::unique_ptr<VM::MundaneChartViewModel> Chart() {
    auto services = Services(std::make_shared<CE::ChartCalculator>(), Record(), std::make_shared<ImmediateTimers>());
    services.TransitSearchService = std::make_shared<Orrivel::Services::TransitSearchService>();
    auto place = std::make_shared<SE::Location>("London", "Europe/London", 51.5074, -0.1278, 36.0);
    auto chart = VM::MundaneChartViewModel::Create(
        services, Lumo::ChartContracts::MundaneChartParams(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), place,
                                                           SE::ZodiacSystem::Tropical, SE::CoordinateOrigin::Geocentric,
                                                           SE::ReferencePlane::Ecliptic));
    SpinUntil([&] { return chart->ChartData().has_value() || chart->HasCalculationError(); });
    return chart;
}

using BenchLoop::Percentile;

// Pointer steps of `step` degrees along the course; each sample runs from FollowAspectDrag to the
// chart's moment changing.
void FollowToMove(benchmark::State& state, std::int32_t body, double step) {
    auto chart = Chart();
    const auto point = chart->ChartData()->FindPoint(CE::ChartPointGroup::Primary, body);
    if (!point) {
        state.SkipWithError("body not in the chart");
        return;
    }
    chart->BeginAspectDrag(*point);
    SpinUntil([&] { return !chart->ActiveAspectDrag()->IsRunning; });
    std::vector<double> samples;
    double rotation = 0.0;
    for (auto _ : state) {
        rotation += step;
        CC::Interaction::ChartBodyAspectDragRequest request;
        request.Point = *point;
        request.Rotation = rotation;
        const auto before = chart->ChartDateTime();
        QElapsedTimer timer;
        timer.start();
        chart->FollowAspectDrag(request);
        // A step inside the snap window of an aspect already shown leaves the chart where it is: the
        // loop then goes idle without a move, and the step is counted apart.
        const auto& session = chart->ActiveAspectDrag();
        SpinUntil([&] { return chart->ChartDateTime() != before || !session->IsRunning; });
        if (chart->ChartDateTime() != before)
            samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        else
            state.counters["held_by_snap"] += 1;
        // Let the loop finish its look-ahead so the next sample starts from rest.
        SpinUntil([&] { return !chart->ActiveAspectDrag()->IsRunning; });
    }
    if (samples.empty()) {
        state.SkipWithError("the chart never moved");
        return;
    }
    state.counters["median_ms"] = Percentile(samples, 0.5);
    state.counters["p95_ms"] = Percentile(samples, 0.95);
    chart->CancelAspectDrag();
    chart->Dispose();
}

void BM_AspectDragFollow_Moon(benchmark::State& state) { FollowToMove(state, 1, 3.0); }
BENCHMARK(BM_AspectDragFollow_Moon)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

void BM_AspectDragFollow_Mars(benchmark::State& state) { FollowToMove(state, 4, 0.5); }
BENCHMARK(BM_AspectDragFollow_Mars)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

// From the beginning of a drag of Mars until the first leg of each side is known: two station searches.
void BM_StationDiscoveryPerLeg_Mars(benchmark::State& state) {
    auto chart = Chart();
    const auto point = *chart->ChartData()->FindPoint(CE::ChartPointGroup::Primary, 4);
    int legs = 0;
    chart->AspectDragCourseResolved().Subscribe(
        [&legs](const CC::Interaction::IAspectDragHost*, CC::Interaction::AspectDragCoursePtr) { ++legs; });
    std::vector<double> samples;
    for (auto _ : state) {
        legs = 0;
        QElapsedTimer timer;
        timer.start();
        chart->BeginAspectDrag(point);
        SpinUntil([&] { return legs >= 3; }); // the opening course, then one answer per side
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6 / 2.0);
        chart->CancelAspectDrag();
    }
    state.counters["per_leg_median_ms"] = Percentile(samples, 0.5);
    state.counters["per_leg_max_ms"] = Percentile(samples, 1.0);
    chart->Dispose();
}
BENCHMARK(BM_StationDiscoveryPerLeg_Mars)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return BenchLoop::RunOnEphemerisPool(argc, argv);
}
