// Start-up of the application with instant stand-ins for the outside world (lock, ephemeris, data
// loads, update check): from the application object to the main window shown with its start-up data
// gate open. Runs under the offscreen platform unless another is chosen.
#include "App/App.h"
#include "App/ViewModels/MainViewModel.h"
#include "App/Views/MainWindow.h"
#include "Infrastructure/StartupDataGate.h"
#include "SwissEphemeris/EphemerisDataCheck.h"

#include "AppBenchMain.h"
#include "BenchEventLoop.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using namespace BenchEventLoop;

void StartupToShownWindow(benchmark::State& state) {
    QTemporaryDir data;
    int run = 0;
    for (auto _ : state) {
        Orrivel::AppOptions options;
        options.CreateLock = [] { return std::make_unique<HeldLock>(); };
        options.DataBaseFolder = data.path().toStdString();
        options.PipeName = QStringLiteral("orrivel-bench-%1-%2").arg(QCoreApplication::applicationPid()).arg(run++);
        options.StartChartRequestServer = false;
        options.InitializeEphemeris = [] { return Lumo::SwissEphemeris::EphemerisDataCheck("/bench", {}); };
        options.WarmUp = []() -> QCoro::Task<void> { co_return; };
        options.UpdateCheck = std::make_shared<CurrentVersion>();
        options.StartupLoads =
            std::vector<std::function<QCoro::Task<void>()>>(6, []() -> QCoro::Task<void> { co_return; });
        Orrivel::App app(std::move(options));
        if (!app.OnFrameworkInitializationCompleted()) {
            state.SkipWithError("the stand-in lock was not taken");
            break;
        }
        app.MainWindow()->show();
        while (!app.StartupDataGate().IsOpened())
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(app.MainWindow()->width());
        state.PauseTiming();
        app.MainWindow()->hide();
        state.ResumeTiming();
    }
}
BENCHMARK(StartupToShownWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return BenchLoop::RunAppBenchmarks(argc, argv);
}
