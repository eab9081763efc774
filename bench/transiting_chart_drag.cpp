// Aspect drags of a mundane chart on the real ephemeris and the real transit search service, for the
// Moon and for Mars:
//   - as a user gets it: Ctrl+drag of the body on the wheel of a real (offscreen) chart window of the
//     shell, each pointer move handed to the wheel timed until the wheel has painted the chart at its
//     new moment (the search, the recalculation, the publication, the layout and the repaint of the
//     stale layers), with the processor time of the whole process (every thread) per move;
//   - the view model alone: from a pointer move handed to the chart until the chart's moment changes
//     (before the recalculation and everything after it), as the baseline of the window figure;
//   - the time a station search takes to discover one leg of the course.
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

#include "AppBenchMain.h"
#include "AppShell.h"
#include "TracingApplication.h"
#include "ChartBenchServices.h"
#include "ProcessCpu.h"

#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"
#include "Controls.Charts/Layout/ChartHitTester.h"

#include <QMouseEvent>
#include <QtMath>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
    const BenchCpu::ProcessCounter processCpu(state);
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
    const BenchCpu::ProcessCounter processCpu(state);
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

// A pointer event of a Ctrl+drag with the left button, handed to the wheel where the window would
// deliver it.
void SendPointer(QWidget* wheel, QEvent::Type type, QPointF at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, wheel->mapToGlobal(at), button, held, Qt::ControlModifier);
    QCoreApplication::sendEvent(wheel, &event);
}

// Ctrl+drag of the body around the wheel's centre in pointer steps of `step` degrees, in a mundane
// chart window of the shell; each sample runs from the pointer move handed to the wheel until the body
// layer has painted the chart at its new moment. A step inside the snap window of an aspect already
// shown leaves the chart where it is; it is counted apart.
void DragToPaintedWheel(benchmark::State& state, std::int32_t body, double step) {
    using namespace BenchShell;
    std::vector<OpenWindow> windows(1);
    if (OpenChartWindow(ChartType::Mundane, windows.front()).Ms < 0) {
        state.SkipWithError("the mundane chart window never showed its wheel");
        return;
    }
    OpenWindow& opened = windows.front();
    opened.Window->activateWindow();
    CC::ChartControl* wheel = opened.Control();
    auto* chart = dynamic_cast<VM::TransitingChartViewModelBase*>(opened.Window->DataContext());
    wheel->FlushIfDirty();
    const CC::Layout::ScenePtr scene = wheel->Scene();
    const auto mark = scene ? CC::Layout::ChartHitTester::FindBodyMarkBox(*scene, CE::ChartPointGroup::Primary, body)
                            : std::nullopt;
    if (!chart || !mark) {
        state.SkipWithError("the body is not on the wheel");
        CloseChartWindows(windows);
        return;
    }
    const QPointF centre = scene->Center();
    const QPointF start = mark->center();
    const double radius = std::hypot(start.x() - centre.x(), start.y() - centre.y());
    double angle = std::atan2(start.y() - centre.y(), start.x() - centre.x());
    const auto pointer = [&] { return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle)); };
    const auto resting = [&] { return !chart->ActiveAspectDrag() || !chart->ActiveAspectDrag()->IsRunning; };
    SendPointer(wheel, QEvent::MouseButtonPress, start);
    // The first move past the start threshold begins the drag and its opening course: untimed.
    for (int move = 0; move < 100 && !chart->ActiveAspectDrag(); ++move) {
        angle += qDegreesToRadians(step);
        SendPointer(wheel, QEvent::MouseMove, pointer());
    }
    if (!chart->ActiveAspectDrag() || !SpinUntil(resting, 20000)) {
        state.SkipWithError("the aspect drag did not begin");
        CloseChartWindows(windows);
        return;
    }
    SpinUntil([] { return false; }, 50);
    std::vector<double> samples, cpu;
    for (auto _ : state) {
        angle += qDegreesToRadians(step);
        const CC::Layout::ScenePtr before = opened.Bodies->Painted;
        const auto moment = chart->ChartDateTime();
        const double cpuBefore = BenchCpu::ProcessMs();
        QElapsedTimer timer;
        timer.start();
        SendPointer(wheel, QEvent::MouseMove, pointer());
        SpinUntil([&] { return opened.Bodies->Painted != before || (resting() && chart->ChartDateTime() == moment); });
        if (opened.Bodies->Painted != before) {
            samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            cpu.push_back(BenchCpu::ProcessMs() - cpuBefore);
        } else {
            state.counters["held_by_snap"] += 1;
        }
        // Let the drag finish its look-ahead (and the wheel its paint) so the next sample starts from rest.
        SpinUntil(resting);
        QCoreApplication::processEvents();
    }
    SendPointer(wheel, QEvent::MouseButtonRelease, pointer());
    if (samples.empty()) {
        state.SkipWithError("the chart never moved");
    } else {
        state.counters["median_ms"] = Percentile(samples, 0.5);
        state.counters["p95_ms"] = Percentile(samples, 0.95);
        state.counters["process_cpu_median_ms"] = Percentile(cpu, 0.5);
        state.counters["process_cpu_p95_ms"] = Percentile(cpu, 0.95);
    }
    // A release past a course lands the chart somewhere; let that finish before the window closes.
    SpinUntil(resting, 5000);
    CloseChartWindows(windows);
}

void BM_AspectDragToPaintedWheel_Moon(benchmark::State& state) { DragToPaintedWheel(state, 1, 3.0); }
BENCHMARK(BM_AspectDragToPaintedWheel_Moon)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

void BM_AspectDragToPaintedWheel_Mars(benchmark::State& state) { DragToPaintedWheel(state, 4, 0.5); }
BENCHMARK(BM_AspectDragToPaintedWheel_Mars)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return BenchLoop::RunAppBenchmarks<BenchLoop::TracingApplication>(
        argc, argv, [] { return BenchShell::TheShell().Start(); }, [] { BenchShell::ShellSlot().reset(); });
}
