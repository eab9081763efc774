// The three directed chart kinds opened as the main window's New commands open them, in a real chart
// window of the shell (the default record, the chart settings' default technique, promissors,
// significators and maximum years, with the kind's default aspect angles checked), and the window's
// Calculate button pressed as soon as the wheel shows: the time to the first painted wheel (which holds
// the chart's 150 ms recalculation delay), the time until the window's directions grid holds every
// calculated direction, the longest UI-thread slice while the window was built and shown and while the
// grid filled, and the processor time of the whole process. Then stepping a solar arc chart's
// directed moment by one day: from the step command to the painted wheel. Real ephemeris, real
// direction services, real timers.
//
// With ORRIVEL_BENCH_TRACE_MS=N every event delivery and every UI-thread slice of N ms or more goes to
// stderr, with the benchmark's own steps.
#include "App/Services/ChartWindowFactory.h"
#include "App/Services/ChartWindowOpener.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"
#include "Controls.Charts.Windows/ChartWindowLauncher.h"
#include "Controls.Charts.Windows/DirectionsDataGrid.h"
#include "Controls.Charts/TimeStepping/ChartPresentInstant.h"

#include <QApplication>
#include <QPushButton>

#include "AppBenchMain.h"
#include "AppShell.h"
#include "ChartBenchServices.h"
#include "ProcessCpu.h"
#include "TracingApplication.h"
#include "UiThreadProbe.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace ChartBench;
using BenchLoop::SpinUntil;
namespace CC = Lumo::Controls::Charts;

// The shell's own chart services: its settings, presets, records, calculator and direction services.
const VM::ChartWindowServices& DirectedServices() { return BenchShell::TheShell().App->ChartWindows()->Services(); }

// The directed moment a new chart opens at: now, on the record's clock.
std::pair<SE::WallClockDateTime, std::optional<SE::DateTimeUTC>> MomentNow(const SE::NatalRecord& record) {
    const SE::DateTimeUTC now = CC::ChartPresentInstant::Read(SystemClock());
    return {now.ToDateTime(record.TimeZoneId()), now};
}

// A new chart offers its kind's aspects unchecked; the grid is measured with every default aspect
// angle of the kind checked, as a user calculating directions would have them.
std::vector<double> DefaultAngles(AS::ChartType kind) {
    std::vector<double> angles;
    for (const auto& setting : AS::ChartAspectSettingsService::CreateDefaults(kind))
        if (setting.Angles)
            for (double angle : *setting.Angles)
                if (std::find(angles.begin(), angles.end(), angle) == angles.end()) angles.push_back(angle);
    return angles;
}

Lumo::ChartContracts::NatalChartParams NatalOf(const std::shared_ptr<SE::NatalRecord>& record, const AS::ChartSettings& settings,
                                               bool eclipticOnly) {
    return Lumo::ChartContracts::NatalChartParams(
        record, record->NatalDateTime(), settings.DefaultZodiacSystem, settings.DefaultCoordinateOrigin,
        eclipticOnly ? SE::ReferencePlane::Ecliptic : settings.DefaultReferencePlane, std::nullopt);
}

std::unique_ptr<VM::ChartViewModelBase> OpenPrimary(const VM::ChartWindowServices& services) {
    const auto settings = services.ChartSettingsService->Current();
    const auto record = SE::NatalRecord::Default();
    return VM::PrimaryDirectionsChartViewModel::Create(
        services, Lumo::ChartContracts::PrimaryDirectionsChartParams(NatalOf(record, *settings, false),
                                                                     settings->ToDirectionSettings()),
        std::nullopt, std::nullopt, DefaultAngles(AS::ChartType::PrimaryDirections));
}

std::unique_ptr<VM::ChartViewModelBase> OpenSolarArc(const VM::ChartWindowServices& services) {
    const auto settings = services.ChartSettingsService->Current();
    const auto record = SE::NatalRecord::Default();
    const auto [local, instant] = MomentNow(*record);
    return VM::SolarArcDirectionsChartViewModel::Create(
        services, Lumo::ChartContracts::SolarArcDirectionsChartParams(NatalOf(record, *settings, true),
                                                                      settings->ToSolarArcSettings(), local, instant),
        std::nullopt, std::nullopt, DefaultAngles(AS::ChartType::SolarArcDirections));
}

std::unique_ptr<VM::ChartViewModelBase> OpenProgressions(const VM::ChartWindowServices& services) {
    const auto settings = services.ChartSettingsService->Current();
    const auto record = SE::NatalRecord::Default();
    const auto [local, instant] = MomentNow(*record);
    return VM::SecondaryProgressionsChartViewModel::Create(
        services, Lumo::ChartContracts::SecondaryProgressionsChartParams(NatalOf(record, *settings, true),
                                                                         settings->ToProgressionSettings(), local, instant),
        std::nullopt, std::nullopt, DefaultAngles(AS::ChartType::SecondaryProgressions));
}

using Opener = std::function<std::unique_ptr<VM::ChartViewModelBase>(const VM::ChartWindowServices&)>;

// Shows the chart in a new chart window owned by the main window, as the shell's opener does.
BenchShell::Opening ShowInWindow(const Opener& open, BenchShell::OpenWindow& opened) {
    auto& shell = BenchShell::TheShell();
    return BenchShell::OpenChartWindowWith(
        [&] {
            CC::ChartWindowLauncher(std::make_shared<Orrivel::Services::ChartWindowFactory>())
                .Show(open(DirectedServices()), shell.App->MainWindow());
        },
        opened);
}

// From the New command to the first painted wheel and to the filled grid of the window.
void OpenToFullGrid(benchmark::State& state, const Opener& open) {
    std::vector<double> firstWheel, fullGrid, openSlices, gridSlices, cpu;
    double rows = 0.0;
    for (auto _ : state) {
        std::vector<BenchShell::OpenWindow> windows(1);
        auto& opened = windows.front();
        QElapsedTimer since;
        since.start();
        const double cpuBefore = BenchCpu::ProcessMs();
        const BenchShell::Opening opening = ShowInWindow(open, opened);
        if (opening.Ms < 0) {
            state.SkipWithError("the chart window never showed its wheel");
            break;
        }
        firstWheel.push_back(opening.Ms);
        openSlices.push_back(opening.LongestSliceMs);
        BenchLoop::TraceStep("wheel painted", since);
        auto* chart = opened.Window->DataContext();
        auto* list = chart->DirectionsList();
        auto* grid = opened.Window->findChild<CC::Windows::DirectionsDataGrid*>(QStringLiteral("ChartDirectionsDataGrid"));
        auto* calculate = opened.Window->findChild<QPushButton*>(QStringLiteral("CalculateDirectionsButton"));
        if (!list || !grid || !calculate) {
            state.SkipWithError("the window has no directions grid");
            break;
        }
        bool populated = false;
        Lumo::EventSubscription<std::string> filled(list->PropertyChanged(), [&](const std::string& name) {
            if (name == "Capture" && !list->Rows().Empty()) populated = true;
        });
        BenchLoop::LongestSlice probe;
        calculate->click();
        BenchLoop::TraceStep("calculation asked for", since);
        if (!SpinUntil([&] { return populated; }, 20000)) {
            const auto* directions = dynamic_cast<VM::ChartDirectionsList*>(list);
            const std::string why = "the directions did not arrive (rows " + std::to_string(list->Rows().Count()) +
                                    (directions && directions->IsCalculationArmed() ? ", armed)" : ", not armed)");
            state.SkipWithError(why.c_str());
            break;
        }
        fullGrid.push_back(static_cast<double>(since.nsecsElapsed()) / 1e6);
        // Let the grid finish what the population posted before the probe stops.
        QCoreApplication::processEvents();
        gridSlices.push_back(probe.Milliseconds());
        cpu.push_back(BenchCpu::ProcessMs() - cpuBefore);
        BenchLoop::TraceStep("grid full", since);
        rows = static_cast<double>(grid->model()->rowCount());
        if (grid->model()->rowCount() != static_cast<int>(list->Rows().Count())) state.SkipWithError("the grid missed rows");
        BenchShell::CloseChartWindows(windows);
    }
    if (firstWheel.empty()) return;
    // The first iteration of the first benchmark a process runs opens its first directed chart window
    // and first grid (fonts, styles and the code itself cold); later iterations find all that warm.
    const auto warm = [](const std::vector<double>& v) {
        return v.size() > 1 ? std::vector<double>(v.begin() + 1, v.end()) : v;
    };
    state.counters["first_wheel_ms"] = BenchLoop::Percentile(firstWheel, 0.5);
    state.counters["full_grid_ms"] = BenchLoop::Percentile(fullGrid, 0.5);
    state.counters["cold_open_longest_ui_slice_ms"] = openSlices.front();
    state.counters["warm_open_longest_ui_slice_ms"] = BenchLoop::Percentile(warm(openSlices), 1.0);
    state.counters["grid_longest_ui_slice_ms"] = BenchLoop::Percentile(gridSlices, 1.0);
    state.counters["process_cpu_median_ms"] = BenchLoop::Percentile(cpu, 0.5);
    state.counters["rows"] = rows;
}

void BM_OpenPrimaryDirectionsToFullGrid(benchmark::State& state) { OpenToFullGrid(state, OpenPrimary); }
BENCHMARK(BM_OpenPrimaryDirectionsToFullGrid)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_OpenSolarArcDirectionsToFullGrid(benchmark::State& state) { OpenToFullGrid(state, OpenSolarArc); }
BENCHMARK(BM_OpenSolarArcDirectionsToFullGrid)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_OpenSecondaryProgressionsToFullGrid(benchmark::State& state) { OpenToFullGrid(state, OpenProgressions); }
BENCHMARK(BM_OpenSecondaryProgressionsToFullGrid)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// One day forward per iteration in a solar arc chart window: from the step command to the painted wheel
// of the new moment, with the processor time of the whole process per step.
void BM_SolarArcStepOneDayToPaintedWheel(benchmark::State& state) {
    std::vector<BenchShell::OpenWindow> windows(1);
    auto& opened = windows.front();
    if (ShowInWindow(OpenSolarArc, opened).Ms < 0) {
        state.SkipWithError("the chart window never showed its wheel");
        return;
    }
    auto* chart = opened.Window->DataContext();
    chart->SetTimeStepUnit(CC::TimeStepUnit::Days);
    std::vector<double> samples, cpu;
    for (auto _ : state) {
        const CC::Layout::ScenePtr before = opened.Bodies->Painted;
        const double cpuBefore = BenchCpu::ProcessMs();
        QElapsedTimer since;
        since.start();
        chart->StepTimeForwardCmd()->Execute();
        if (!SpinUntil([&] { return opened.Bodies->Painted != before; }, 10000)) {
            state.SkipWithError("the step was not painted");
            break;
        }
        samples.push_back(static_cast<double>(since.nsecsElapsed()) / 1e6);
        cpu.push_back(BenchCpu::ProcessMs() - cpuBefore);
    }
    state.counters["median_ms"] = BenchLoop::Percentile(samples, 0.5);
    state.counters["p95_ms"] = BenchLoop::Percentile(samples, 0.95);
    state.counters["process_cpu_median_ms"] = BenchLoop::Percentile(cpu, 0.5);
    BenchShell::CloseChartWindows(windows);
}
BENCHMARK(BM_SolarArcStepOneDayToPaintedWheel)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return BenchLoop::RunAppBenchmarks<BenchLoop::TracingApplication>(
        argc, argv, [] { return BenchShell::TheShell().Start(); }, [] { BenchShell::ShellSlot().reset(); });
}
