// What building a progression table costs: twelve progressed points (the ten planets, the Midheaven
// and the Ascendant) against twelve natal points with the five major aspects (720 combinations),
// scanned to 90 years at the secondary rate and to 360 years at the minor rate; and a user-defined
// rate of 10,000 progressed days per year of life, whose scan step is tiny.
#include "Common/HeapRelease.h"
#include "EventFinders/SecondaryProgressionSolver.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/EphemerisLifetime.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace Lumo::SwissEphemeris;
using Lumo::EventFinders::SecondaryProgressionSolver;

namespace {

const std::shared_ptr<const IEphemeris>& Frame() {
    static const std::shared_ptr<const IEphemeris> ephemeris(
        EphemerisFactory::Build(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic));
    return ephemeris;
}

std::vector<Body> Points() {
    std::vector<Body> points;
    for (int nbr : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1001, 1000}) points.push_back(Frame()->Bodies().GetBody(nbr));
    return points;
}

std::shared_ptr<SecondaryProgressionSolver> Build(SecondaryProgressionRate rate, double years, double userRate = 1.0,
                                                  int birthYear = 1975) {
    const PlaceSnapshot place{"Europe/London", 51.5074, -0.1278, 35.0};
    const SecondaryProgressionSettings settings(rate, userRate, ProgressionDayType::Q2Standard,
                                                ProgressedAngleMethod::NaibodRightAscension, YearReckoning::Tropical);
    SecondaryProgressionSolver::Lists lists{Points(), Points(), {0.0, 60.0, 90.0, 120.0, 180.0}};
    return SecondaryProgressionSolver::Build(Frame(), place, DateTimeUTC(birthYear, 3, 21, 8, 45, 0), settings,
                                             SecondaryProgressionSolver::ResolveRates(settings), std::move(lists),
                                             years);
}

std::size_t Perfections(const SecondaryProgressionSolver& solver) {
    std::size_t count = 0;
    for (const auto& p : Points())
        for (const auto& n : Points())
            for (double a : {0.0, 60.0, 90.0, 120.0, 180.0}) count += solver.Perfections(p, n, a)->size();
    return count;
}

void BM_ScanSecondary90Years(benchmark::State& state) {
    std::shared_ptr<SecondaryProgressionSolver> solver;
    for (auto _ : state) solver = Build(SecondaryProgressionRate::Secondary, 90.0);
    state.counters["perfections"] = static_cast<double>(Perfections(*solver));
}
BENCHMARK(BM_ScanSecondary90Years)->Unit(benchmark::kMillisecond);

void BM_ScanMinor360Years(benchmark::State& state) {
    std::shared_ptr<SecondaryProgressionSolver> solver;
    for (auto _ : state) solver = Build(SecondaryProgressionRate::Minor, 360.0);
    state.counters["perfections"] = static_cast<double>(Perfections(*solver));
}
BENCHMARK(BM_ScanMinor360Years)->Unit(benchmark::kMillisecond);

// Ten years of life at this rate are some 270 years of ephemeris time; the cost grows linearly
// with the span (90 years, born in the year 1000, took about 3 minutes).
void BM_ScanUserRate1e4For10Years(benchmark::State& state) {
    std::shared_ptr<SecondaryProgressionSolver> solver;
    for (auto _ : state) solver = Build(SecondaryProgressionRate::UserDefined, 10.0, 1e4, 1000);
    state.counters["perfections"] = static_cast<double>(Perfections(*solver));
    state.counters["steps"] = 10.0 * 365.24219 / solver->ScanStep();
}
BENCHMARK(BM_ScanUserRate1e4For10Years)->Unit(benchmark::kSecond)->Iterations(1);

// Born in 1975: 90 years at this rate reach far past the last supported date, so the scan is
// refused before it starts.
void BM_ScanUserRate1e4PastTheLastDate(benchmark::State& state) {
    for (auto _ : state) {
        try {
            Build(SecondaryProgressionRate::UserDefined, 90.0, 1e4, 1975);
            state.SetLabel("completed");
        } catch (const std::exception& e) {
            state.SetLabel(std::string("failed: ") + e.what());
        }
    }
}
BENCHMARK(BM_ScanUserRate1e4PastTheLastDate)->Unit(benchmark::kMicrosecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    EphemerisLifetime lifetime;
    if (!lifetime.Initialize().IsComplete()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
