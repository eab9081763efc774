// The three directed chart kinds opened as the main window's New commands open them (the default
// record, the chart settings' default technique, promissors, significators and maximum years, with
// the kind's default aspect angles checked), with a directions grid bound to the chart's list and
// Calculate pressed at once: the time to the first published wheel, the time until the grid holds
// every calculated direction, and the longest UI-thread slice meanwhile. Then stepping a solar arc chart's directed moment by one day: from the
// step command to the published wheel. Real ephemeris, real direction services, real timers.
#include "App/Services/PrimaryDirectionService.h"
#include "App/Services/SecondaryProgressionService.h"
#include "App/Services/SolarArcDirectionService.h"
#include "ChartEngine/ChartCalculator.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"
#include "Controls.Charts.Windows/DirectionsDataGrid.h"
#include "Controls.Charts/TimeStepping/ChartPresentInstant.h"
#include "PresentationServices/Styling/ApplicationFont.h"
#include "PresentationServices/Styling/ApplicationStyleSheet.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <QApplication>
#include <QLabel>

#include "ChartBenchServices.h"
#include "EphemerisBenchMain.h"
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

// Each chart kind's own default aspect and parallel settings.
class KindCatalog final : public AS::Interfaces::IChartAspectSettingsCatalog {
public:
    std::shared_ptr<AS::Interfaces::IChartAspectSettingsService> GetAspectSettings(AS::ChartType kind) const override {
        auto& settings = m_aspects[kind];
        if (!settings) settings = std::make_shared<TestSupport::MemoryAspectSettings>(kind);
        return settings;
    }
    std::shared_ptr<AS::Interfaces::IParallelAspectSettingsService> GetParallelSettings(AS::ChartType kind) const override {
        auto& settings = m_parallels[kind];
        if (!settings) settings = std::make_shared<TestSupport::MemoryParallelSettings>(kind);
        return settings;
    }
    QCoro::Task<void> LoadAllAsync() override { co_return; }

private:
    mutable std::map<AS::ChartType, std::shared_ptr<TestSupport::MemoryAspectSettings>> m_aspects;
    mutable std::map<AS::ChartType, std::shared_ptr<TestSupport::MemoryParallelSettings>> m_parallels;
};

VM::ChartWindowServices DirectedServices() {
    // No timers given: the chart's real recalculation delay is part of what the user waits for.
    auto services = Services(std::make_shared<CE::ChartCalculator>(), SE::NatalRecord::Default(), nullptr);
    services.AspectSettingsCatalog = std::make_shared<KindCatalog>();
    services.PrimaryDirectionService = std::make_shared<Orrivel::Services::PrimaryDirectionService>();
    services.SolarArcDirectionService = std::make_shared<Orrivel::Services::SolarArcDirectionService>();
    services.SecondaryProgressionService = std::make_shared<Orrivel::Services::SecondaryProgressionService>();
    return services;
}

// The directed moment a new chart opens at: now, on the record's clock.
std::pair<SE::WallClockDateTime, std::optional<SE::DateTimeUTC>> Now(const SE::NatalRecord& record) {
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
    const auto [local, instant] = Now(*record);
    return VM::SolarArcDirectionsChartViewModel::Create(
        services, Lumo::ChartContracts::SolarArcDirectionsChartParams(NatalOf(record, *settings, true),
                                                                      settings->ToSolarArcSettings(), local, instant),
        std::nullopt, std::nullopt, DefaultAngles(AS::ChartType::SolarArcDirections));
}

std::unique_ptr<VM::ChartViewModelBase> OpenProgressions(const VM::ChartWindowServices& services) {
    const auto settings = services.ChartSettingsService->Current();
    const auto record = SE::NatalRecord::Default();
    const auto [local, instant] = Now(*record);
    return VM::SecondaryProgressionsChartViewModel::Create(
        services, Lumo::ChartContracts::SecondaryProgressionsChartParams(NatalOf(record, *settings, true),
                                                                         settings->ToProgressionSettings(), local, instant),
        std::nullopt, std::nullopt, DefaultAngles(AS::ChartType::SecondaryProgressions));
}

using Opener = std::function<std::unique_ptr<VM::ChartViewModelBase>(const VM::ChartWindowServices&)>;

// From the New command to the first published wheel and to the filled grid.
void OpenToFullGrid(benchmark::State& state, const Opener& open) {
    const auto services = DirectedServices();
    std::vector<double> firstWheel;
    std::vector<double> fullGrid;
    // The first iteration of the first benchmark a process runs opens its first directed chart and
    // first grid (fonts, styles and the code itself cold); later iterations find all that warm. The
    // longest slices of the first iteration and of the others are reported apart.
    double coldSlice = 0.0;
    double warmSlice = 0.0;
    bool cold = true;
    double rows = 0.0;
    for (auto _ : state) {
        BenchLoop::LongestSlice probe;
        QElapsedTimer since;
        since.start();
        auto chart = open(services);
        BenchLoop::TraceStep("chart view model created", since);
        auto* list = chart->DirectionsList();
        CC::Windows::DirectionsDataGrid grid;
        BenchLoop::TraceStep("grid created", since);
        grid.Bind(list);
        grid.resize(420, 600);
        grid.show();
        BenchLoop::TraceStep("grid bound and shown", since);
        bool populated = false;
        Lumo::EventSubscription<std::string> filled(list->PropertyChanged(), [&](const std::string& name) {
            if (name == "Capture" && !list->Rows().Empty()) populated = true;
        });
        list->CalculateDirectionsCmd()->Execute();
        BenchLoop::TraceStep("calculation asked for", since);
        if (!SpinUntil([&] { return chart->ChartData().has_value() || chart->HasCalculationError(); }, 20000) ||
            chart->HasCalculationError()) {
            state.SkipWithError("the chart did not publish its wheel");
            break;
        }
        firstWheel.push_back(static_cast<double>(since.nsecsElapsed()) / 1e6);
        BenchLoop::TraceStep("wheel published", since);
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
        BenchLoop::TraceStep("grid full", since);
        (cold ? coldSlice : warmSlice) = std::max(cold ? coldSlice : warmSlice, probe.Milliseconds());
        cold = false;
        rows = static_cast<double>(grid.model()->rowCount());
        if (grid.model()->rowCount() != static_cast<int>(list->Rows().Count())) state.SkipWithError("the grid missed rows");
        grid.Bind(nullptr);
        chart->Dispose();
    }
    state.counters["first_wheel_ms"] = BenchLoop::Percentile(firstWheel, 0.5);
    state.counters["full_grid_ms"] = BenchLoop::Percentile(fullGrid, 0.5);
    state.counters["longest_ui_slice_ms"] = std::max(coldSlice, warmSlice);
    state.counters["cold_longest_ui_slice_ms"] = coldSlice;
    state.counters["warm_longest_ui_slice_ms"] = warmSlice;
    state.counters["rows"] = rows;
}

void BM_OpenPrimaryDirectionsToFullGrid(benchmark::State& state) { OpenToFullGrid(state, OpenPrimary); }
BENCHMARK(BM_OpenPrimaryDirectionsToFullGrid)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_OpenSolarArcDirectionsToFullGrid(benchmark::State& state) { OpenToFullGrid(state, OpenSolarArc); }
BENCHMARK(BM_OpenSolarArcDirectionsToFullGrid)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_OpenSecondaryProgressionsToFullGrid(benchmark::State& state) { OpenToFullGrid(state, OpenProgressions); }
BENCHMARK(BM_OpenSecondaryProgressionsToFullGrid)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// One day forward per iteration: from the step command to the wheel of the new moment.
void BM_SolarArcStepOneDayToPublishedWheel(benchmark::State& state) {
    const auto services = DirectedServices();
    auto chart = OpenSolarArc(services);
    if (!SpinUntil([&] { return chart->ChartData().has_value(); }, 20000)) {
        state.SkipWithError("the chart did not publish its wheel");
        return;
    }
    chart->SetTimeStepUnit(CC::TimeStepUnit::Days);
    int publishes = 0;
    Lumo::EventSubscription<std::string> published(chart->PropertyChanged(), [&](const std::string& name) {
        if (name == "ChartData") ++publishes;
    });
    std::vector<double> samples;
    for (auto _ : state) {
        const int before = publishes;
        QElapsedTimer since;
        since.start();
        chart->StepTimeForwardCmd()->Execute();
        if (!SpinUntil([&] { return publishes > before; }, 10000)) {
            state.SkipWithError("the step was not published");
            break;
        }
        samples.push_back(static_cast<double>(since.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = BenchLoop::Percentile(samples, 0.5);
    state.counters["p95_ms"] = BenchLoop::Percentile(samples, 0.95);
    chart->Dispose();
}
BENCHMARK(BM_SolarArcStepOneDayToPublishedWheel)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchLoop::TracingApplication app(argc, argv);
    // A user opens a chart from a main window that is already on screen: the application's font is
    // set and the toolkit has loaded its font database to lay out and paint that window's text. One
    // painted label gives the process that state; everything a directed chart and its grid use for
    // the first time is still met cold by the first iteration.
    Lumo::PresentationServices::ApplicationFont::Apply(
        Lumo::PresentationServices::ApplicationStyleSheet::DefaultFontPixelSize);
    {
        QLabel shownText(QStringLiteral("Orrivel"));
        shownText.show();
        QApplication::processEvents();
        shownText.repaint();
    }
    return BenchLoop::RunOnEphemerisPool(argc, argv);
}
