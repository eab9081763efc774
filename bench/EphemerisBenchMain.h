#pragma once
// The body of main() of a benchmark on the real ephemeris: the ephemeris files, the worker pool of
// four threads, the benchmarks, then the pool shut down. The application object is the caller's.
#include "Common/HeapRelease.h"
#include "SwissEphemeris/EphemerisLifetime.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "UiThreadProbe.h"

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

namespace BenchLoop {

inline int RunOnEphemerisPool(int& argc, char** argv) {
    namespace SE = Lumo::SwissEphemeris;
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    SE::EphemerisLifetime lifetime;
    if (!lifetime.Initialize().IsComplete()) return 1;
    bool started = false;
    // The coroutine refers to its lambda, so the lambda must outlive it: named, not a temporary.
    auto startPool = [&]() -> QCoro::Task<void> {
        co_await SE::SwissEphemerisThreadPool::InitializeAsync(4);
        started = true;
    };
    auto start = startPool();
    if (!SpinUntil([&] { return started; }, 60000)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SE::SwissEphemerisThreadPool::Shutdown();
    return 0;
}

} // namespace BenchLoop
