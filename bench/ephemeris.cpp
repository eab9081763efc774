// What GetBodyPos costs over the bare library call it makes: the thread check, the solar-disk test
// with its Sun cache, and the station rule's speed test. Jupiter is a deflected body (the disk test
// runs); the Moon is not.
#include "Common/HeapRelease.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/EphemerisLifetime.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

using namespace Lumo::SwissEphemeris;
using Lumo::SwissEphemerisLibrary::Compute;
using Lumo::SwissEphemerisLibrary::ErrorBuffer;

namespace {
constexpr double Start = 2451545.0;
constexpr double Step = 0.37; // a new moment each time, so the library's last-position cache does not answer
const PlaceSnapshot Place{"Europe/London", 51.5, -0.12, 115.0};

void BareLibrary(benchmark::State& state, std::int32_t body) {
    double jd = Start;
    std::array<double, 6> xx{};
    ErrorBuffer error;
    for (auto _ : state) {
        if (Compute::swe_calc_ut(jd, body, 258, xx, error) < 0) throw std::runtime_error(error.Text());
        benchmark::DoNotOptimize(xx);
        jd += Step;
    }
}

void ThroughEphemeris(benchmark::State& state, std::int32_t body) {
    auto ephemeris = EphemerisFactory::Build(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    double jd = Start;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ephemeris->GetBodyPos(body, jd, Place));
        jd += Step;
    }
}
} // namespace

BENCHMARK_CAPTURE(BareLibrary, Jupiter, 5);
BENCHMARK_CAPTURE(ThroughEphemeris, Jupiter, 5);
BENCHMARK_CAPTURE(BareLibrary, Moon, 1);
BENCHMARK_CAPTURE(ThroughEphemeris, Moon, 1);

int main(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv); // the lifetime finds the data folder beside the executable
    EphemerisLifetime lifetime;
    if (!lifetime.Initialize().IsComplete()) {
        std::fprintf(stderr, "The ephemeris data files are missing; the figures would be Moshier's.\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
