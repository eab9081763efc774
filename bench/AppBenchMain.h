#pragma once
// The body of main() of a benchmark on the application's windows: the offscreen platform unless
// another is chosen, the application object and the application's one-time set-up, then the
// benchmarks, once `ready` (when given) has answered true.
#include "App/App.h"
#include "Common/HeapRelease.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <functional>

namespace BenchLoop {

inline int RunAppBenchmarks(int argc, char** argv, const std::function<bool()>& ready = nullptr) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    QApplication application(argc, argv);
    Orrivel::App::Initialize();
    benchmark::Initialize(&argc, argv);
    if (ready && !ready()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchLoop
