#pragma once
// The body of main() of a benchmark on the application's windows: the offscreen platform unless
// another is chosen, the application object (a QApplication, or the given class derived from it) and
// the application's one-time set-up, then the benchmarks, once `ready` (when given) has answered true. `finish` (when given) runs last, while the
// application object still exists: windows and services a benchmark kept must go before it does.
#include "App/App.h"
#include "Common/HeapRelease.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <functional>

namespace BenchLoop {

template <class Application = QApplication>
int RunAppBenchmarks(int argc, char** argv, const std::function<bool()>& ready = nullptr,
                     const std::function<void()>& finish = nullptr) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    Application application(argc, argv);
    Orrivel::App::Initialize();
    benchmark::Initialize(&argc, argv);
    int result = 1;
    if (!ready || ready()) {
        benchmark::RunSpecifiedBenchmarks();
        result = 0;
    }
    benchmark::Shutdown();
    if (finish) finish();
    return result;
}

} // namespace BenchLoop
