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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

namespace VM = Lumo::Controls::Charts::ViewModels;
namespace SE = Lumo::SwissEphemeris;
namespace CE = Lumo::ChartEngine;
namespace AS = Lumo::AppServices::SwissEph;
namespace CC = Lumo::Controls::Charts;

// Delays that end at once: the measured time is the chart's own work, without the 150 ms pause.
class ImmediateTimers final : public Lumo::ITimerFactory {
public:
    std::unique_ptr<Lumo::ITimer> CreateTimer() override { return Lumo::QtTimerFactory::Instance().CreateTimer(); }
    QCoro::Task<void> DelayAsync(std::chrono::milliseconds, std::stop_token token) override {
        if (token.stop_requested()) throw Lumo::OperationCanceledException();
        co_return;
    }
};

template <class TDocument, class TInterface>
class Document : public TInterface {
public:
    explicit Document(TDocument document = TDocument()) : m_current(std::make_shared<TDocument>(std::move(document))) {}
    std::shared_ptr<TDocument> Current() const override { return m_current; }
    Lumo::Event<>& Changed() override { return m_changed; }
    QCoro::Task<void> LoadAsync() override { co_return; }
    QCoro::Task<void> ApplyAsync(std::function<void(TDocument&)> change) override {
        change(*m_current);
        m_changed.Raise();
        co_return;
    }
    QCoro::Task<void> SaveAsync() override { co_return; }

private:
    std::shared_ptr<TDocument> m_current;
    Lumo::Event<> m_changed;
};

class AspectDocument final : public Document<std::vector<AS::AspectSetting>, AS::Interfaces::IChartAspectSettingsService> {
public:
    AspectDocument() : Document(AS::ChartAspectSettingsService::CreateDefaults(AS::ChartType::Natal)) {}
    AS::ChartType ChartType() const override { return AS::ChartType::Natal; }
};

class ParallelDocument final : public Document<AS::ParallelAspectSettings, AS::Interfaces::IParallelAspectSettingsService> {
public:
    AS::ChartType ChartType() const override { return AS::ChartType::Natal; }
};

class Catalog final : public AS::Interfaces::IChartAspectSettingsCatalog {
public:
    std::shared_ptr<AspectDocument> Aspects = std::make_shared<AspectDocument>();
    std::shared_ptr<ParallelDocument> Parallels = std::make_shared<ParallelDocument>();
    std::shared_ptr<AS::Interfaces::IChartAspectSettingsService> GetAspectSettings(AS::ChartType) const override { return Aspects; }
    std::shared_ptr<AS::Interfaces::IParallelAspectSettingsService> GetParallelSettings(AS::ChartType) const override {
        return Parallels;
    }
    QCoro::Task<void> LoadAllAsync() override { co_return; }
};

template <class T> class PresetList final : public Lumo::Controls::Contracts::Interfaces::IPresetManager<T> {
public:
    using PresetPtr = std::shared_ptr<T>;
    Lumo::ObservableList<PresetPtr>& Presets() override { return m_presets; }
    QCoro::Task<void> AddPresetAsync(PresetPtr) override { co_return; }
    QCoro::Task<void> SetDefaultPreset(PresetPtr) override { co_return; }
    QCoro::Task<void> ClearDefaultPreset() override { co_return; }
    QCoro::Task<void> DeletePresetAsync(PresetPtr) override { co_return; }
    QCoro::Task<void> RenamePreset(std::string, PresetPtr) override { co_return; }
    QCoro::Task<void> ReplacePreset(PresetPtr) override { co_return; }
    QCoro::Task<void> SaveAsync() override { co_return; }
    QCoro::Task<void> LoadAsync() override { co_return; }

private:
    Lumo::ObservableList<PresetPtr> m_presets;
};

class Records final : public AS::ReferenceData::Interfaces::INatalRecordsDataService {
public:
    Lumo::ObservableList<std::shared_ptr<SE::NatalRecord>>& Items() override { return m_items; }
    QCoro::Task<void> LoadAsync() override { co_return; }
    QCoro::Task<ItemList> SaveAsync(ItemList items) override { co_return items; }

private:
    Lumo::ObservableList<std::shared_ptr<SE::NatalRecord>> m_items;
};

class Presentation final : public VM::IChartPresentation {
public:
    VM::AspectColorMap BuildAspectColors(std::span<const AS::ResolvedAspect> resolved) const override {
        VM::AspectColorMap colors;
        for (const auto& entry : resolved)
            if (entry.ColorHex) colors.emplace(entry.Angle, QColor(QString::fromStdString(*entry.ColorHex)).rgba());
        return colors;
    }
    QVariant CreateAppearance(const AS::ChartSettings&, const VM::AspectColorMap& colors,
                              const AS::ParallelAspectSettings&) const override {
        return QVariant(static_cast<int>(colors.size()));
    }
    Lumo::Event<>& ThemeChanged() override { return m_theme; }
    std::string Describe(const Lumo::Controls::Charts::ChartEntity&, const VM::ChartEntityDescriptionContext&) const override {
        return {};
    }
    std::string ComposeNatal(const std::string& heading, const std::string&, const CE::ChartMoment&, const CE::ChartFrame&,
                             std::optional<SE::HouseSystem>) const override {
        return heading;
    }
    std::string ComposeMundane(const std::string& place, const CE::ChartMoment&, const CE::ChartFrame&,
                               std::optional<SE::HouseSystem>) const override {
        return place;
    }
    std::string ComposeTransit(const std::string& place, const CE::ChartMoment&, const std::string&, const std::string&,
                               const CE::ChartMoment&, const CE::ChartFrame&, std::optional<SE::HouseSystem>) const override {
        return place;
    }
    std::string FormatCoordinate(double, Lumo::ChartContracts::CoordinateDisplayFormat, bool) const override { return {}; }
    std::string FormatPosition(double, bool, Lumo::ChartContracts::CoordinateDisplayFormat) const override { return {}; }
    std::string FormatLatitude(double, Lumo::ChartContracts::CoordinateDisplayFormat, bool) const override { return {}; }
    std::string SpeedRow(const CE::ChartPoint&) const override { return {}; }
    std::string DistanceRow(const CE::ChartPoint&) const override { return {}; }

private:
    Lumo::Event<> m_theme;
};

class SystemClock final : public Lumo::ITimeProvider {
public:
    std::chrono::system_clock::time_point GetUtcNow() const override { return std::chrono::system_clock::now(); }
};

std::shared_ptr<SE::NatalRecord> Record() {
    return std::make_shared<SE::NatalRecord>("London 1990", SE::WallClockDateTime(1990, 6, 15, 14, 30), "Europe/London",
                                             "London", 51.5074, -0.1278, 36.0);
}

VM::ChartWindowServices Services(std::shared_ptr<CE::IChartCalculator> calculator, std::shared_ptr<SE::NatalRecord> record,
                                 std::shared_ptr<Lumo::ITimerFactory> timers) {
    VM::ChartWindowServices services;
    auto records = std::make_shared<Records>();
    records->Items().Add(std::move(record));
    services.ChartCalculator = std::move(calculator);
    services.NatalRecordsDataService = records;
    services.BodiesPresetManager = std::make_shared<PresetList<AS::SelectableBodiesPreset>>();
    services.AspectsPresetManager = std::make_shared<PresetList<AS::ChartAspectsPreset>>();
    services.ChartSettingsService =
        std::make_shared<Document<AS::ChartSettings, AS::Interfaces::IChartSettingsService>>();
    services.AspectSettingsCatalog = std::make_shared<Catalog>();
    services.TimeProvider = std::make_shared<SystemClock>();
    services.Timers = std::move(timers);
    services.Presentation = std::make_shared<Presentation>();
    return services;
}

// Spins the event loop until done or the time is up; false on time-out.
bool SpinUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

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

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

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
    SE::EphemerisLifetime lifetime;
    if (!lifetime.Initialize().IsComplete()) return 1;
    bool started = false;
    auto start = [&]() -> QCoro::Task<void> {
        co_await SE::SwissEphemerisThreadPool::InitializeAsync(4);
        started = true;
    }();
    SpinUntil([&] { return started; }, 60000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SE::SwissEphemerisThreadPool::Shutdown();
    return 0;
}
