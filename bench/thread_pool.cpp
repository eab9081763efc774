// What a round trip through the ephemeris workers costs compared with calling the library directly:
// an empty item (queueing, the worker's library reset, resuming the awaiting thread) and an item
// that computes one body position.
#include "Common/HeapRelease.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisLifetime.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <exception>

using namespace Lumo::SwissEphemeris;
using Lumo::SwissEphemerisLibrary::Compute;
using Lumo::SwissEphemerisLibrary::ErrorBuffer;
namespace Flags = Lumo::SwissEphemerisLibrary::Flags;

namespace {
constexpr std::int32_t Moon = 1;
constexpr std::int32_t PositionFlags = Flags::SEFLG_SWIEPH | Flags::SEFLG_SPEED;

// Waits for a task on this (event-loop) thread, as the UI thread would.
template <class Task>
void Wait(Task&& task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    auto driver = [](Task& t, bool& d, std::exception_ptr& e, QEventLoop& l) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
        l.quit();
    }(task, done, error, loop);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
}

double MoonLongitude(double julianDayUt) {
    std::array<double, 6> xx{};
    ErrorBuffer error;
    if (Compute::swe_calc_ut(julianDayUt, Moon, PositionFlags, xx, error) < 0) throw std::runtime_error(error.Text());
    return xx[0];
}
} // namespace

static void BM_DirectMoonPosition(benchmark::State& state) {
    double jd = 2451545.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MoonLongitude(jd));
        jd += 0.37; // a new moment each time, so the library's last-position cache does not answer
    }
}
BENCHMARK(BM_DirectMoonPosition);

// What every work item pays after its action: closing and re-opening the library state.
static void BM_ResetThread(benchmark::State& state) {
    for (auto _ : state) Ephemeris::ResetThread();
}
BENCHMARK(BM_ResetThread);

static void BM_RunAsyncEmpty(benchmark::State& state) {
    for (auto _ : state) Wait(SwissEphemerisThreadPool::RunAsync([] {}));
}
BENCHMARK(BM_RunAsyncEmpty)->UseRealTime();

static void BM_RunAsyncMoonPosition(benchmark::State& state) {
    double jd = 2451545.0;
    for (auto _ : state) {
        Wait(SwissEphemerisThreadPool::RunAsync<double>([jd] { return MoonLongitude(jd); }));
        jd += 0.37;
    }
}
BENCHMARK(BM_RunAsyncMoonPosition)->UseRealTime();

int main(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    EphemerisLifetime lifetime;
    if (!lifetime.Initialize().IsComplete()) return 1;
    Wait(SwissEphemerisThreadPool::InitializeAsync(1));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SwissEphemerisThreadPool::Shutdown();
    return 0;
}
