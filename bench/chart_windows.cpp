// The chart windows of the running application as a user meets them: the real shell, the real
// ephemeris and real chart windows on the offscreen platform. Measured:
//   - opening a chart window of each kind until its wheel with the bodies has been painted, with the
//     longest stretch the UI thread was kept from its event loop meanwhile;
//   - a time-step key in a transit chart window until the stepped wheel has been painted;
//   - a theme switch with three chart windows open until all three wheels are painted anew;
//   - resident memory: the idle main window, ten chart windows open, and after closing them again,
//     over repeated rounds.
// Processor time is counted for the whole process (every thread) beside the wall time. Run it pinned
// (taskset -c 0,1) and unpinned to compare two cores with the whole machine (tools/bench.sh
// interleaves both).
#include "App/App.h"
#include "App/Resources/AppTheme.h"
#include "App/Services/ChartWindowOpener.h"
#include "App/Views/MainWindow.h"
#include "Common/HeapRelease.h"
#include "AppServices.SwissEph/ChartType.h"
#include "Controls.Charts.Windows/ChartWindow.h"
#include "Controls.Charts/ChartControl.h"
#include "Controls.Charts/Rendering/ChartRenderLayer.h"
#include "Infrastructure/StartupDataGate.h"
#include "MessageDialogs/IShowMessageDialogService.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include "AppBenchMain.h"
#include "AppShell.h"
#include "TracingApplication.h"
#include "BenchEventLoop.h"
#include "ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <functional>
#include <limits>
#include <string>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

using namespace BenchEventLoop;
using namespace BenchShell;

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Resident memory that is not backed by a file: heap, stacks and the toolkit's images, without the
// pages of code and fonts mapped in once (and shared) that any first use brings in.
double AnonymousMegabytes() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string key;
    double kilobytes = 0;
    while (rollup >> key) {
        if (key == "Anonymous:") {
            rollup >> kilobytes;
            break;
        }
        rollup.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return kilobytes / 1024.0;
}

// The allocator's view: what is handed out to live objects, apart from free memory it holds on to.
double HeapInUseMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Of the heap in use, the blocks large enough to be mapped on their own (images of a megabyte and
// more: the wheel's layers, the window's backing store); they go back to the system when freed.
double MappedBlocksMegabytes() {
    return static_cast<double>(mallinfo2().hblkhd) / (1024.0 * 1024.0);
}

// Does the action and runs the event loop until done: the time taken in milliseconds, recorded as
// the iteration's time and kept among the samples, with the process's processor time meanwhile (every
// thread) in `cpuSamples` when given; false when it never came to pass.
bool TimeUntil(benchmark::State& state, std::vector<double>& samples, const std::function<void()>& act,
               const std::function<bool()>& done, std::vector<double>* cpuSamples = nullptr) {
    const double cpu = BenchCpu::ProcessMs();
    QElapsedTimer timer;
    timer.start();
    act();
    if (!SpinUntil(done)) return false;
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (cpuSamples) cpuSamples->push_back(BenchCpu::ProcessMs() - cpu);
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    return true;
}

std::vector<double> Warm(const std::vector<double>& samples) {
    return samples.size() > 1 ? std::vector<double>(samples.begin() + 1, samples.end()) : std::vector<double>{};
}

void Report(benchmark::State& state, const std::vector<double>& samples, const char* prefix = "") {
    const std::string name(prefix);
    state.counters[name + "cold_ms"] = samples.front();
    state.counters[name + "warm_median_ms"] = Percentile(Warm(samples), 0.5);
    state.counters[name + "warm_p95_ms"] = Percentile(Warm(samples), 0.95);
}

// From a New command to the wheel showing the bodies of the chart, for the kind given by the argument
// (ChartType's value: 0 mundane, 1 natal, 2 transit, 3 primary directions, 4 solar arc, 5 secondary
// progressions). The first window of the process (cold) is reported apart from the later ones. Beside
// the time (which holds the chart's 150 ms recalculation delay): the longest stretch the UI thread
// spent away from its event loop while the window was built, shown, laid out and painted (a user's
// input waits that long), and the processor time of the whole process per window.
void BM_OpenChartWindowToFirstWheel(benchmark::State& state) {
    const auto kind = static_cast<ChartType>(state.range(0));
    std::vector<double> samples, slices, cpu;
    for (auto _ : state) {
        std::vector<OpenWindow> windows(1);
        const Opening opening = OpenChartWindow(kind, windows.front());
        if (opening.Ms < 0) {
            state.SkipWithError("the chart window never showed its wheel");
            return;
        }
        samples.push_back(opening.Ms);
        slices.push_back(opening.LongestSliceMs);
        cpu.push_back(opening.ProcessCpuMs);
        state.SetIterationTime(opening.Ms / 1000.0);
        if (!CloseChartWindows(windows)) {
            state.SkipWithError("the chart window did not close");
            return;
        }
    }
    Report(state, samples);
    state.counters["cold_longest_ui_slice_ms"] = slices.front();
    state.counters["warm_longest_ui_slice_median_ms"] = Percentile(Warm(slices), 0.5);
    state.counters["warm_longest_ui_slice_max_ms"] = Percentile(Warm(slices), 1.0);
    state.counters["warm_process_cpu_median_ms"] = Percentile(Warm(cpu), 0.5);
}
BENCHMARK(BM_OpenChartWindowToFirstWheel)
    ->DenseRange(0, 5)
    ->Iterations(12)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The step key pressed in a transit chart window until the wheel with the stepped bodies has been
// painted: the calculation, the publication, the layout and the repaint of the stale layers. Beside
// the wall time: the processor time of the whole process per step (the calculation runs on the
// ephemeris workers and the layers are drawn on the toolkit's pool).
void BM_TransitTimeStepToPaintedWheel(benchmark::State& state) {
    std::vector<OpenWindow> windows(1);
    if (OpenChartWindow(ChartType::Transit, windows.front()).Ms < 0) {
        state.SkipWithError("the transit chart window never showed its wheel");
        return;
    }
    OpenWindow& opened = windows.front();
    opened.Window->activateWindow();
    auto* control = opened.Control();
    std::vector<double> samples, cpu;
    for (auto _ : state) {
        const CC::Layout::ScenePtr before = opened.Bodies->Painted;
        const auto pressPlus = [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
            QCoreApplication::sendEvent(control, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
            QCoreApplication::sendEvent(control, &release);
        };
        if (!TimeUntil(state, samples, pressPlus,
                       [&] { return opened.Bodies->Painted != before && opened.ShowsBodies(); }, &cpu)) {
            state.SkipWithError("the step never reached the wheel");
            break;
        }
    }
    if (!samples.empty()) {
        Report(state, samples);
        state.counters["warm_process_cpu_median_ms"] = Percentile(Warm(cpu), 0.5);
        state.counters["warm_process_cpu_p95_ms"] = Percentile(Warm(cpu), 0.95);
    }
    CloseChartWindows(windows);
}
BENCHMARK(BM_TransitTimeStepToPaintedWheel)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

// Counts the style changes each widget is told of: every polish of a widget under a new sheet ends in
// one, so a widget that hears of one switch more than once was polished more than once.
class StyleChangeCount final : public QObject {
public:
    StyleChangeCount() { qApp->installEventFilter(this); }
    ~StyleChangeCount() override { qApp->removeEventFilter(this); }
    std::map<QObject*, int> PerWidget;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StyleChange && watched->isWidgetType()) ++PerWidget[watched];
        return false;
    }
};

// Light to dark and back with three chart windows open (natal, transit, mundane), until each window's
// wheel has been painted in the new theme. Beside the time: how many widgets are open, and how many
// style changes a widget hears of in one switch (mean and most).
void BM_ThemeSwitchThreeChartWindows(benchmark::State& state) {
    std::vector<OpenWindow> windows(3);
    const ChartType kinds[] = {ChartType::Natal, ChartType::Transit, ChartType::Mundane};
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (OpenChartWindow(kinds[i], windows[i]).Ms < 0) {
            state.SkipWithError("a chart window never showed its wheel");
            return;
        }
    auto& theme = TheShell().App->Theme()->Theme();
    std::vector<double> samples, cpuSamples, processSamples;
    for (auto _ : state) {
        std::vector<CC::Layout::ScenePtr> before;
        for (const auto& opened : windows) before.push_back(opened.Wheel->Painted);
        const auto switchTheme = [&] {
            theme.SetVariant(theme.IsDark() ? Lumo::PresentationServices::ThemeVariant::Light
                                            : Lumo::PresentationServices::ThemeVariant::Dark);
        };
        const auto allRepainted = [&] {
            for (std::size_t i = 0; i < windows.size(); ++i)
                if (windows[i].Wheel->Painted == before[i]) return false;
            return true;
        };
        const double cpuBefore = BenchCpu::ThreadMs();
        if (!TimeUntil(state, samples, switchTheme, allRepainted, &processSamples)) {
            state.SkipWithError("a wheel was not painted in the new theme");
            break;
        }
        cpuSamples.push_back(BenchCpu::ThreadMs() - cpuBefore);
    }
    if (!samples.empty()) {
        Report(state, samples);
        // The UI thread's own processor time: steadier than the wall clock on a busy machine.
        state.counters["warm_ui_cpu_median_ms"] =
            Percentile(Warm(cpuSamples), 0.5);
        // Every thread's: the three windows' layers are drawn on the toolkit's pool.
        state.counters["warm_process_cpu_median_ms"] = Percentile(Warm(processSamples), 0.5);
    }
    {
        StyleChangeCount count;
        theme.SetVariant(theme.IsDark() ? Lumo::PresentationServices::ThemeVariant::Light
                                        : Lumo::PresentationServices::ThemeVariant::Dark);
        QCoreApplication::processEvents();
        int most = 0;
        long total = 0;
        for (const auto& [widget, changes] : count.PerWidget) {
            most = std::max(most, changes);
            total += changes;
        }
        const auto widgets = QApplication::allWidgets().size();
        state.counters["widgets"] = static_cast<double>(widgets);
        state.counters["style_changes_per_widget"] = widgets ? static_cast<double>(total) / static_cast<double>(widgets) : 0.0;
        state.counters["style_changes_most"] = most;
    }
    CloseChartWindows(windows);
}
BENCHMARK(BM_ThemeSwitchThreeChartWindows)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);

// Resident memory over rounds of ten natal chart windows opened (each until its wheel shows) and
// closed again. Reported: the main window before the first round (after whatever the benchmarks
// before it opened), the growth per open window in the first and the last round, what stays after
// closing them all in the first and the last round, and what stays once the allocator has handed
// its free memory back. Beside the resident figures: the heap in use (live objects, apart from free
// memory the allocator keeps) and anonymous memory (without code and font pages mapped in once)
// kept after the last round, how long the last close waited for the release that closing asks for,
// and what a trim costs at the end. Also: how much each round adds to what is kept, and a window's
// heap split into its large mapped blocks (images) and the rest.
void BM_ChartWindowMemoryRounds(benchmark::State& state) {
    QCoreApplication::processEvents();
    const double idle = ResidentMegabytes();
    const double idleHeap = HeapInUseMegabytes();
    const double idleAnonymous = AnonymousMegabytes();
    double lastKeptHeap = 0, lastKeptAnonymous = 0, firstKeptHeap = 0;
    double firstPerWindow = 0, lastPerWindow = 0, firstKept = 0, lastKept = 0, peak = idle;
    double perWindowHeap = 0, perWindowMapped = 0, lastReleaseMs = 0;
    int round = 0;
    for (auto _ : state) {
        const double start = ResidentMegabytes();
        const double startHeap = HeapInUseMegabytes(), startMapped = MappedBlocksMegabytes();
        std::vector<OpenWindow> windows(10);
        for (auto& opened : windows)
            if (OpenChartWindow(ChartType::Natal, opened).Ms < 0) {
                state.SkipWithError("a chart window never showed its wheel");
                return;
            }
        const double open = ResidentMegabytes();
        perWindowMapped = (MappedBlocksMegabytes() - startMapped) / 10.0;
        perWindowHeap = (HeapInUseMegabytes() - startHeap) / 10.0 - perWindowMapped;
        peak = std::max(peak, open);
        if (!CloseChartWindows(windows, &lastReleaseMs)) {
            state.SkipWithError("the chart windows did not close");
            return;
        }
        const double closed = ResidentMegabytes();
        lastPerWindow = (open - start) / 10.0;
        lastKept = closed - idle;
        lastKeptHeap = HeapInUseMegabytes() - idleHeap;
        lastKeptAnonymous = AnonymousMegabytes() - idleAnonymous;
        if (round++ == 0) {
            firstPerWindow = lastPerWindow;
            firstKept = lastKept;
            firstKeptHeap = lastKeptHeap;
        }
    }
    // What of the kept memory is free heap the allocator holds on to rather than live objects.
    QElapsedTimer trimTimer;
    trimTimer.start();
    malloc_trim(0);
    state.counters["last_release_ms"] = lastReleaseMs;
    state.counters["trim_ms"] = static_cast<double>(trimTimer.nsecsElapsed()) / 1e6;
    state.counters["kept_after_trim_MB"] = ResidentMegabytes() - idle;
    state.counters["idle_MB"] = idle;
    state.counters["per_window_first_MB"] = firstPerWindow;
    state.counters["per_window_last_MB"] = lastPerWindow;
    state.counters["kept_first_MB"] = firstKept;
    state.counters["kept_last_MB"] = lastKept;
    state.counters["heap_idle_MB"] = idleHeap;
    state.counters["heap_kept_first_MB"] = firstKeptHeap;
    state.counters["heap_kept_last_MB"] = lastKeptHeap;
    // What each round adds to the kept memory once the first has made the lasting caches: anything
    // above noise is something a closed window leaves behind.
    state.counters["kept_growth_per_round_KB"] = round > 1 ? (lastKept - firstKept) * 1024.0 / (round - 1) : 0.0;
    // A chart window's heap in the last round, split into the large mapped blocks (images) and the
    // rest (widgets, view models, chart data, text layouts, small caches).
    state.counters["per_window_images_MB"] = perWindowMapped;
    state.counters["per_window_other_heap_MB"] = perWindowHeap;
    state.counters["anon_kept_last_MB"] = lastKeptAnonymous;
    state.counters["anon_kept_after_trim_MB"] = AnonymousMegabytes() - idleAnonymous;
    state.counters["peak_MB"] = peak;
    state.counters["boxes"] = TheShell().Boxes->Shown;
}
BENCHMARK(BM_ChartWindowMemoryRounds)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return BenchLoop::RunAppBenchmarks<BenchLoop::TracingApplication>(
        argc, argv, [] { return TheShell().Start(); }, [] { ShellSlot().reset(); });
}
