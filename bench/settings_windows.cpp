// The settings windows: a burst of colour edits in the chart settings editor with five natal charts
// open (one document change after the quiet period, each chart republished once; the time from the
// apply to the last republication), and opening the chart settings and aspect settings windows (built,
// bound, shown and laid out).
#include "Common/HeapRelease.h"
#include "App/Resources/AppTheme.h"
#include "Common/TaskCompletionSource.h"
#include "Controls.Charts.ViewModels/ChartPresentation.h"
#include "Controls.Charts.ViewModels/ChartSettingsViewModel.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "Controls.Charts.Windows/AspectSettingsWindow.h"
#include "Controls.Charts.Windows/ChartSettingsWindow.h"
#include "MessageDialogs/IShowMessageDialogService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "ChartBenchServices.h"

#include <benchmark/benchmark.h>

#include <stop_token>
#include <vector>

namespace {

using namespace ChartBench;
using Lumo::PresentationServices::ThemeVariant;

// Delays that end only when the benchmark says so; a cancelled one fails at once.
class ManualTimers final : public Lumo::ITimerFactory {
public:
    std::unique_ptr<Lumo::ITimer> CreateTimer() override { return Lumo::QtTimerFactory::Instance().CreateTimer(); }
    QCoro::Task<void> DelayAsync(std::chrono::milliseconds, std::stop_token token) override {
        Lumo::TaskCompletionSource<void> done;
        m_pending.push_back(done);
        std::stop_callback cancel(token, [done]() mutable { done.TrySetCanceled(); });
        auto wait = done.Task();
        co_await wait;
    }
    // Ends every delay still waiting (the quiet period is over).
    void Fire() {
        auto pending = std::move(m_pending);
        for (auto& done : pending) done.TrySetResult();
        QCoreApplication::processEvents();
    }

private:
    std::vector<Lumo::TaskCompletionSource<void>> m_pending;
};

class NoDialogs final : public Lumo::MessageDialogs::IShowMessageDialogService {
public:
    QCoro::Task<void> ShowErrorDialogAsync(QString, QString, QWidget*) override { co_return; }
    QCoro::Task<void> ShowInfoDialogAsync(QString, QString, QWidget*) override { co_return; }
    QCoro::Task<Lumo::MessageDialogs::MessageDialogResponse> ShowYesNoDialogAsync(QString, QString, QWidget*) override {
        co_return Lumo::MessageDialogs::MessageDialogResponse::No;
    }
    QCoro::Task<Lumo::MessageDialogs::MessageDialogResponse> ShowYesNoCancelDialogAsync(QString, QString, QWidget*) override {
        co_return Lumo::MessageDialogs::MessageDialogResponse::Cancel;
    }
};

void Spin() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Ten colour edits of one burst, then the quiet period's end: one document change, five charts
// republished once each. The time measured runs from the end of the quiet period to the last chart's
// republication.
void BM_ColourBurstApplyToRepublished_FiveCharts(benchmark::State& state) {
    const auto record = Record();
    auto services = Services(std::make_shared<ZeroCostCalculator>(), record, std::make_shared<ImmediateTimers>());
    // The charts' own appearance, built from the settings: a colour edit must reach it (the shared
    // stand-in answers the same appearance whatever the settings, so no chart would republish).
    services.Presentation = std::make_shared<VM::ChartPresentation>(nullptr);
    std::vector<std::unique_ptr<VM::NatalChartViewModel>> charts;
    std::vector<int> republished(5, 0);
    std::vector<Lumo::EventSubscription<std::string>> watches;
    for (int i = 0; i < 5; ++i) {
        charts.push_back(VM::NatalChartViewModel::Create(
            services, Lumo::ChartContracts::NatalChartParams(record, record->NatalDateTime(), SE::ZodiacSystem::Tropical,
                                                             SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic)));
        watches.emplace_back(charts.back()->PropertyChanged(), [&republished, i](const std::string& name) {
            if (name == "Appearance") ++republished[static_cast<std::size_t>(i)];
        });
    }
    for (int i = 0; i < 20; ++i) Spin();
    int documentChanges = 0;
    Lumo::EventSubscription<> changes(services.ChartSettingsService->Changed(), [&] { ++documentChanges; });
    ManualTimers timers;
    VM::SettingsEditorViewModel::Collaborators c;
    c.Dialogs = std::make_shared<NoDialogs>();
    c.Timers = &timers;
    VM::ChartSettingsViewModel editor(services.ChartSettingsService, std::make_shared<TestSupport::MemoryLocations>(), c);
    const auto sun = std::find(editor.BodyNumbers().begin(), editor.BodyNumbers().end(), 0) - editor.BodyNumbers().begin();
    const auto& row = editor.BodyRows()[static_cast<std::size_t>(sun)];
    int step = 0;
    bool once = true;
    for (auto _ : state) {
        state.PauseTiming();
        documentChanges = 0;
        std::fill(republished.begin(), republished.end(), 0);
        for (int edit = 0; edit < 10; ++edit) row->SetColor(QColor::fromHsv((++step * 7) % 360, 200, 200));
        Spin();
        state.ResumeTiming();
        timers.Fire();
        QElapsedTimer waited;
        waited.start();
        while (std::any_of(republished.begin(), republished.end(), [](int n) { return n == 0; })) {
            if (waited.elapsed() > 10000) break;
            Spin();
        }
        if (std::any_of(republished.begin(), republished.end(), [](int n) { return n == 0; })) {
            state.SkipWithError(("a chart was not republished within 10 s (document changes " +
                                 std::to_string(documentChanges) + ")").c_str());
            break;
        }
        state.PauseTiming();
        for (int i = 0; i < 5; ++i) Spin();
        once = once && documentChanges == 1 &&
               std::all_of(republished.begin(), republished.end(), [](int n) { return n == 1; });
        state.ResumeTiming();
    }
    state.counters["oneChangeOneRepublicationEach"] = once ? 1 : 0;
    if (!once) state.SkipWithError("a burst did not end in exactly one change and one republication per chart");
    for (auto& chart : charts) chart->Dispose();
}
BENCHMARK(BM_ColourBurstApplyToRepublished_FiveCharts)->Unit(benchmark::kMillisecond);

struct Windows {
    std::shared_ptr<TestSupport::MemoryChartSettings> Settings = std::make_shared<TestSupport::MemoryChartSettings>();
    std::shared_ptr<TestSupport::MemoryLocations> Locations = std::make_shared<TestSupport::MemoryLocations>();
    std::shared_ptr<TestSupport::MemoryAspectSettings> Aspects = std::make_shared<TestSupport::MemoryAspectSettings>(AS::ChartType::Natal);
    std::shared_ptr<TestSupport::MemoryParallelSettings> Parallels =
        std::make_shared<TestSupport::MemoryParallelSettings>(AS::ChartType::Natal);
    std::shared_ptr<NoDialogs> Dialogs = std::make_shared<NoDialogs>();
};

// From the command to the window shown and laid out, its editor populated; closed untimed.
template <class Open>
void MeasureOpening(benchmark::State& state, Open open) {
    Windows w;
    for (auto _ : state) {
        QWidget* window = open(w);
        Spin();
        state.PauseTiming();
        delete window;
        Spin();
        state.ResumeTiming();
    }
}

void BM_OpenChartSettingsWindow(benchmark::State& state) {
    MeasureOpening(state, [](Windows& w) {
        return Lumo::Controls::Charts::Windows::ChartSettingsWindowManager::Show(w.Settings, w.Locations, w.Dialogs, nullptr,
                                                                                 nullptr);
    });
}
BENCHMARK(BM_OpenChartSettingsWindow)->Unit(benchmark::kMillisecond);

void BM_OpenAspectSettingsWindow(benchmark::State& state) {
    MeasureOpening(state, [](Windows& w) {
        return Lumo::Controls::Charts::Windows::AspectSettingsWindowManager::Show(w.Aspects, w.Parallels, w.Dialogs, nullptr,
                                                                                  nullptr);
    });
}
BENCHMARK(BM_OpenAspectSettingsWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Orrivel::AppTheme theme(ThemeVariant::Light);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
