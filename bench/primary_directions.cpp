// What a directions list costs the primary-direction solver: a batch of 448 combinations (14
// promissors, 8 significators, two aspects, both modes) formed and timed on the calling thread, with
// a constant key and with the Placidus true-solar-arc key, whose memo is first empty and then warm.
#include "Common/HeapRelease.h"
#include "EventFinders/PrimaryDirectionSolver.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/EphemerisLifetime.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Lumo::SwissEphemeris;
using Lumo::EventFinders::PrimaryDirectionSolver;

namespace {

// The bodies are held by value, so a combination does not depend on the list it was made from.
struct Combination {
    Body Promissor;
    Body Significator;
    double Aspect;
    DirectionMode Mode;
};

// Only the number and a name made from it are set; the other fields keep their defaults. The
// solver and the combinations both take their bodies from here, so each body in a combination is
// one the solver was given.
std::vector<Body> Points() {
    std::vector<Body> points;
    for (int nbr : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 1000, 1001}) {
        Body body;
        body.Nbr = nbr;
        body.Name = std::to_string(nbr);
        points.push_back(body);
    }
    return points;
}

std::vector<Combination> Combinations() {
    const auto points = Points();
    std::vector<Combination> combinations;
    // The significators are the first eight points, so the order of the list in Points matters.
    // All 14 points serve as promissors, including the significator itself: 8 * 14 * 2 * 2 = 448.
    for (std::size_t s = 0; s < 8; ++s)
        for (const auto& promissor : points)
            for (double aspect : {0.0, 90.0})
                for (auto mode : {DirectionMode::Direct, DirectionMode::Converse})
                    combinations.push_back({promissor, points[s], aspect, mode});
    return combinations;
}

// Every call makes a new solver for the same birth, and only the key differs. The ephemeris is
// static and shared, so it is built just once.
std::shared_ptr<PrimaryDirectionSolver> Build(DirectionKey key) {
    static const std::shared_ptr<const IEphemeris> ephemeris(
        EphemerisFactory::Build(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic));
    const PlaceSnapshot place{"Europe/London", 51.5074, -0.1278, 35.0};
    const PrimaryDirectionSettings settings(DirectionMethod::SemiArc, DirectionFrame::Zodiacal,
                                            DirectionLatitudeMode::Both, ConverseDefinition::Modern, key, 1.0,
                                            YearReckoning::Tropical);
    return PrimaryDirectionSolver::Build(ephemeris, place, DateTimeUTC(1975, 3, 21, 8, 45, 0), settings, 365.24219,
                                         Points());
}

// The batch as the adapter runs it on a worker: arc, years, moment, admission within 100 years.
int SolveBatch(const PrimaryDirectionSolver& solver, const std::vector<Combination>& combinations) {
    // Counts the directions that fall within the span. A combination is passed over when it has no
    // arc or when its arc cannot be turned into years.
    int admitted = 0;
    for (const auto& c : combinations) {
        double arc = 0, years = 0;
        DirectionOmissionReason reason{};
        if (!solver.TrySolveArc(c.Promissor, c.Significator, c.Aspect, c.Mode, arc, reason)) continue;
        if (!solver.TryResolveYearsOnWorker(arc, c.Mode, years)) continue;
        // The moment is worked out before the span is tested, so directions outside the 100 years
        // also bear its cost. Nothing else uses the value, so without DoNotOptimize the compiler
        // could drop the work.
        const double jd = solver.JulianDayAt(years);
        benchmark::DoNotOptimize(jd);
        // Both ends count: 0 and 100 years are admitted, while a negative number of years is not.
        if (years >= 0 && years <= 100) ++admitted;
    }
    return admitted;
}

void BM_PrimaryBatchConstantKey(benchmark::State& state) {
    auto solver = Build(DirectionKey::Naibod);
    const auto combinations = Combinations();
    for (auto _ : state) benchmark::DoNotOptimize(SolveBatch(*solver, combinations));
    state.counters["combinations"] = static_cast<double>(combinations.size());
}
BENCHMARK(BM_PrimaryBatchConstantKey)->Unit(benchmark::kMicrosecond);

void BM_PrimaryBatchTrueSolarArcFirstRun(benchmark::State& state) {
    const auto combinations = Combinations();
    for (auto _ : state) {
        // Each iteration needs a solver whose memo is still empty, and building it is kept out of
        // the time. Reusing one solver would make every run after the first a warm one.
        state.PauseTiming();
        auto solver = Build(DirectionKey::PlacidusTrueSolarArcRA);
        state.ResumeTiming();
        benchmark::DoNotOptimize(SolveBatch(*solver, combinations));
    }
}
BENCHMARK(BM_PrimaryBatchTrueSolarArcFirstRun)->Unit(benchmark::kMillisecond);

void BM_PrimaryBatchTrueSolarArcWarmMemo(benchmark::State& state) {
    auto solver = Build(DirectionKey::PlacidusTrueSolarArcRA);
    const auto combinations = Combinations();
    // This untimed run fills the memo with the same combinations that the loop then solves.
    SolveBatch(*solver, combinations);
    for (auto _ : state) benchmark::DoNotOptimize(SolveBatch(*solver, combinations));
    // The memo's size is read after the loop, so it shows how many entries the batch needs.
    state.counters["memo"] = static_cast<double>(solver->KeyResolver().MemoCount());
}
BENCHMARK(BM_PrimaryBatchTrueSolarArcWarmMemo)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    // Declared after the application, so it is destroyed before it.
    EphemerisLifetime lifetime;
    // With incomplete data the program ends here with a failure code and gives no figures.
    if (!lifetime.Initialize().IsComplete()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
