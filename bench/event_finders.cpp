// Event searches: wall time per search and the number of ephemeris body calculations it makes
// (positions and single metrics, counted by a forwarding ephemeris; the Tenet point costs eight
// library calls per position).
#include "Common/HeapRelease.h"
#include "../tests/EventFinders/CountingEphemeris.h"

#include "EventFinders/AspectFinder.h"
#include "EventFinders/StationFinder.h"
#include "EventFinders/TransitFinder.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace Lumo::EventFinders;
using namespace Lumo::SwissEphemeris;
using FinderTesting::CountingEphemeris;

namespace {

// Runs a coroutine to its end from ordinary code. A nested event loop keeps this thread delivering
// events, so a task that resumes through the loop can go on while the caller waits.
template <class T>
T Wait(QCoro::Task<T> task) {
    std::optional<T> result;
    QEventLoop loop;
    // The coroutine refers to its lambda, so the lambda must outlive it: named, not a temporary.
    auto drive = [&]() -> QCoro::Task<void> {
        result.emplace(co_await task);
        loop.quit();
    };
    auto driver = drive();
    // A QCoro task starts running at once and may finish before this line. Its quit() would then
    // have come before exec() and had no effect, and the loop would never end, hence the test.
    if (!result) loop.exec();
    return std::move(*result);
}

// Each call wraps a new ephemeris in its own counter, so the calls of one benchmark are not mixed
// with those of another.
std::shared_ptr<CountingEphemeris> Geo() {
    return std::make_shared<CountingEphemeris>(std::shared_ptr<const IEphemeris>(
        EphemerisFactory::Build(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic)));
}

const Location& Place() {
    static const Location place("Greenwich", "Europe/London", 51.48, 0.0, 150);
    return place;
}

// The search is handed the counting ephemeris and builds its own finder, so making the finder is
// part of the time. Each search starts from a fixed date, so every iteration does the same work.
template <class Search>
void Run(benchmark::State& state, Search search) {
    auto ephemeris = Geo();
    for (auto _ : state) {
        // Resetting before each search makes the counter below the calls of the last search alone,
        // not a sum that grows with the number of iterations.
        ephemeris->Reset();
        benchmark::DoNotOptimize(search(ephemeris));
    }
    state.counters["ephemeris_calls"] = static_cast<double>(ephemeris->Calls());
}

void NextMoonSunAspect(benchmark::State& state) {
    Run(state, [](const auto& e) {
        const AspectFinder finder(e, Place(), DateTimeUTC(2024, 1, 1, 0, 0, 0));
        // Only whether an aspect was found is returned, which is enough to keep the search from
        // being optimised away.
        return Wait(finder.GetNextAspectAsync(e->Bodies().GetBody(1), e->Bodies().GetBody(0), 90.0)).has_value();
    });
}

void NextSunTransit(benchmark::State& state) {
    Run(state, [](const auto& e) {
        const TransitFinder finder(e, Place(), DateTimeUTC(2024, 1, 1, 0, 0, 0));
        return Wait(finder.GetNextTransitAsync(e->Bodies().GetBody(0), 0.0)).has_value();
    });
}

void NextPlutoTransit(benchmark::State& state) {
    Run(state, [](const auto& e) {
        // Pluto reaches 0 Aries again in the 2070s, after a retrograde loop every year.
        const TransitFinder finder(e, Place(), DateTimeUTC(2024, 1, 1, 0, 0, 0));
        return Wait(finder.GetNextTransitAsync(e->Bodies().GetBody(9), 0.0)).has_value();
    });
}

void NextMercuryStation(benchmark::State& state) {
    Run(state, [](const auto& e) {
        const StationFinder finder(e, Place(), DateTimeUTC(2024, 1, 10, 0, 0, 0));
        return Wait(finder.GetNextStationAsync(e->Bodies().GetBody(2))).has_value();
    });
}

void UnreachedAspectToTheEndOfDateBounds(benchmark::State& state) {
    Run(state, [](const auto& e) {
        // Mercury never stands 90 degrees from the Sun: the scan runs to 3500.
        const AspectFinder finder(e, Place(), DateTimeUTC(2024, 1, 1, 0, 0, 0));
        // Mercury's greatest elongation is about 28 degrees, so the result is empty and false is
        // the expected answer. This gives the cost of a search that finds nothing.
        return Wait(finder.GetNextAspectAsync(e->Bodies().GetBody(2), e->Bodies().GetBody(0), 90.0)).has_value();
    });
}

BENCHMARK(NextMoonSunAspect)->Unit(benchmark::kMillisecond);
BENCHMARK(NextSunTransit)->Unit(benchmark::kMillisecond);
BENCHMARK(NextPlutoTransit)->Unit(benchmark::kMillisecond);
BENCHMARK(NextMercuryStation)->Unit(benchmark::kMillisecond);
BENCHMARK(UnreachedAspectToTheEndOfDateBounds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    // Without the variable the folder is a relative path, so it depends on the directory the
    // program is started from.
    const char* folder = std::getenv("ORRIVEL_EPHEMERIDES");
    Ephemeris::Initialize(folder ? folder : "Ephemerides");
    // Wait stores its result in an optional, which cannot hold void. The lambda therefore returns
    // a bool that nobody reads.
    Wait([]() -> QCoro::Task<bool> {
        co_await SwissEphemerisThreadPool::InitializeAsync(1);
        co_return true;
    }());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The pool is stopped once the last benchmark has run and while the application object still
    // exists.
    SwissEphemerisThreadPool::Shutdown();
    return 0;
}
