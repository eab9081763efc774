// The directions list on the UI thread: a solver change over 10,000 rows (re-solved turn by turn, then
// re-sorted once; with the longest UI-thread slice), adding one dropped row to 10,000 rows, the drag
// preview of a direction the solver answers at once, and populating a primary-directions list (7
// promissors x 4 significators x 8 aspects x 2 modes over 100 years) on the real ephemeris, with the
// longest UI-thread slice while the batch runs.
#include "App/Services/PrimaryDirectionService.h"
#include "Common/TaskCompletionSource.h"
#include "Controls.Charts.ViewModels/ChartDirectionsList.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "TestSupport/HeldSolverHost.h"

#include "ChartBenchServices.h"
#include "EphemerisBenchMain.h"
#include "UiThreadProbe.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using namespace ChartBench;
namespace DS = Lumo::Controls::Charts;
using Lumo::ChartContracts::DirectionTuple;
using BenchLoop::SpinUntil;

// Answers every tuple at once: solved on a day that depends on the tuple and on the solver's seed,
// so two seeds order a list differently.
class ImmediateSolver final : public DS::IDirectionSolver {
public:
    // The seed is the only state, so one solver gives the same tuple the same answer every time,
    // and a changed order comes only from holding a solver with another seed.
    explicit ImmediateSolver(std::uint64_t seed) : m_seed(seed) {}
    DS::DirectionSolveOutcome Solve(const DirectionTuple& tuple) override {
        // The product wraps modulo 2^64, which is well defined for an unsigned type. The
        // multiplier is odd, so two seeds never give the same product for one tuple, though the
        // days can still meet after the remainder below.
        const std::uint64_t mixed = (tuple.Hash() ^ m_seed) * 0x9E3779B97F4A7C15ull;
        // The remainder is 0 to 36499, so each day falls within 100 years of 365.25 days after the
        // base day.
        const double day = 2451545.0 + static_cast<double>(mixed % 36500);
        // A remainder of 7305 gives day 2458850.0 and 7305 / 365.25 = 20 years. The wall-clock
        // date and the arc are the same for every tuple, so rows differ only in years and UTC day.
        return DS::DirectionSolveOutcomes::Solved{
            DS::DirectionSolution{(day - 2451545.0) / 365.25, SE::DateTimeUTC(day), SE::WallClockDateTime(2000, 1, 1),
                                  DS::DirectionSolutionDetails::Arc{1.0}}};
    }
    // Solve never answers Pending, so there is nothing left to complete: the coroutine gives the
    // same answer without suspending.
    QCoro::Task<DS::DirectionSolveOutcome> CompleteAsync(DirectionTuple tuple, DS::DirectionSolveOutcomes::Pending,
                                                         std::stop_token) override {
        co_return Solve(tuple);
    }
    // There is no batch shortcut here. The batch is moved on because nothing reads it afterwards.
    QCoro::Task<std::vector<DS::SolvedDirection>> SolveBatchAsync(DS::DirectionBatchRequest batch, std::stop_token token) override {
        return SolveBatchSequentiallyAsync(std::move(batch), token);
    }

private:
    std::uint64_t m_seed;
};

using BenchHost = TestSupport::HeldSolverHost<>;

// The catalogue is built on the first call and kept for the life of the process. The benchmarks
// make their bodies before their timed loops, so that build is not measured.
SE::Body BenchBody(int nbr) {
    static const auto catalogue = SE::EphemerisBodiesFactory::Build(SE::CoordinateOrigin::Geocentric);
    return catalogue->GetBody(nbr);
}

// 10,000 distinct tuples: the ten planets pairwise at 100 aspect angles.
std::vector<DirectionTuple> TenThousandTuples() {
    // The angles run from 0.5 to 0.5 + 99 * 3 = 297.5, and each body is also paired with itself,
    // which gives 100 * 10 * 10 tuples. A tuple at any other angle is sure to be new to the list.
    std::vector<DirectionTuple> tuples;
    for (int a = 0; a < 100; ++a)
        for (int p = 0; p < 10; ++p)
            for (int s = 0; s < 10; ++s)
                tuples.emplace_back(BenchBody(p), BenchBody(s), 0.5 + a * 3.0, SE::DirectionMode::Direct);
    return tuples;
}

// The inputs callback returns an empty set, so these lists get their rows from Seed or
// AddDirection. Callers declare the host before the list, so the list is destroyed first.
std::unique_ptr<VM::ChartDirectionsList> MakeList(BenchHost& host) {
    return std::make_unique<VM::ChartDirectionsList>(host, [] { return VM::DirectionPopulationInputs{}; }, nullptr, nullptr,
                                                     nullptr, [] {}, false);
}

void BM_SolverChangeOver10000Rows(benchmark::State& state) {
    BenchHost host;
    auto list = MakeList(host);
    list->Seed(TenThousandTuples());
    host.Hold(std::make_shared<ImmediateSolver>(1));
    // The first solve of the seeded rows ends here, so the loop times only changes from one solver
    // to the next.
    SpinUntil([&] { return !list->IsReSolving(); }, 20000);
    // Seed 1 is already held. Starting at 2 and counting up gives every iteration a solver not
    // used before, so the sort has a new order to produce.
    std::uint64_t seed = 2;
    double longestSlice = 0.0;
    for (auto _ : state) {
        // The probe starts before the new solver is held, so work done directly inside Hold counts
        // towards the slice too.
        BenchLoop::LongestSlice probe;
        host.Hold(std::make_shared<ImmediateSolver>(seed++));
        // The rows are answered turn by turn; the iteration ends with the list re-sorted.
        if (!SpinUntil([&] { return !list->IsReSolving(); }, 20000)) {
            // SkipWithError does not leave a range-based loop by itself, so the break is needed.
            state.SkipWithError("the re-solve did not end");
            break;
        }
        // The counter reports the worst slice over all iterations, not an average.
        longestSlice = std::max(longestSlice, probe.Milliseconds());
    }
    state.counters["rows"] = static_cast<double>(list->Rows().Count());
    state.counters["longest_ui_slice_ms"] = longestSlice;
    list->Dispose();
}
// The work is spread over turns of the event loop, so wall time is reported rather than the CPU
// time of this thread.
BENCHMARK(BM_SolverChangeOver10000Rows)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_AddDroppedRowTo10000Rows(benchmark::State& state) {
    BenchHost host;
    auto list = MakeList(host);
    list->Seed(TenThousandTuples());
    host.Hold(std::make_shared<ImmediateSolver>(1));
    // The highest seeded angle is 297.5, so this tuple is not a duplicate of a seeded row.
    const DirectionTuple dropped(BenchBody(0), BenchBody(1), 359.5, SE::DirectionMode::Direct);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        list->AddDirection(dropped);
        const auto end = std::chrono::steady_clock::now();
        // Manual time is given in seconds, which is the default unit of duration<double>. Only the
        // interval around AddDirection is reported.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Taking the row out again, outside the measured interval, keeps the list from growing
        // between iterations. It removes the selected row, so it relies on AddDirection leaving
        // the new row selected.
        list->RemoveDirections({list->SelectedRow()}, false);
    }
    list->Dispose();
}
BENCHMARK(BM_AddDroppedRowTo10000Rows)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();

void BM_DescribeImmediateAnswer(benchmark::State& state) {
    BenchHost host;
    auto list = MakeList(host);
    host.Hold(std::make_shared<ImmediateSolver>(1));
    const DirectionTuple tuple(BenchBody(0), BenchBody(1), 90.0, SE::DirectionMode::Direct);
    for (auto _ : state) benchmark::DoNotOptimize(list->Describe(tuple));
    list->Dispose();
}
// The five repetitions are reported only as aggregates such as the mean and the median.
BENCHMARK(BM_DescribeImmediateAnswer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The real primary-directions solver of a London birth, built on the pool.
std::shared_ptr<DS::IDirectionSolver> BuildPrimarySolver(const std::vector<SE::Body>& points) {
    // The record and the local date-time come from the same object, so the two fields of the
    // request agree.
    const auto record = Record();
    DS::DirectionSolveRequestBase base;
    base.NatalRecord = record;
    base.NatalLocalDateTime = record->NatalDateTime();
    const DS::PrimaryDirectionSolveRequest request{
        base,
        SE::PrimaryDirectionSettings(SE::DirectionMethod{}, SE::DirectionFrame{}, SE::DirectionLatitudeMode{},
                                     SE::ConverseDefinition{}, SE::DirectionKey{}, 1.0, SE::YearReckoning{}),
        std::make_shared<const std::vector<SE::Body>>(points)};
    Orrivel::Services::PrimaryDirectionService service;
    std::shared_ptr<DS::IDirectionSolver> solver;
    // The request goes in as the coroutine's own parameter, so its frame holds a copy.
    auto build = [&service, &solver](DS::PrimaryDirectionSolveRequest held) -> QCoro::Task<void> {
        solver = co_await service.CreateSolverAsync(held);
    };
    // The coroutine uses the lambda, the service and the solver pointer by reference, so all three
    // are named locals that stay alive through the wait below.
    auto running = build(request);
    // The coroutine sets the pointer as its last step, so the wait watches the pointer itself.
    SpinUntil([&] { return solver != nullptr; }, 60000);
    return solver;
}

void BM_PopulatePrimaryDirections(benchmark::State& state) {
    std::vector<SE::Body> promissors;
    // With the four significators, eight aspects and two modes this makes 7 * 4 * 8 * 2 = 448
    // combinations. The significators are all among the promissors as well.
    for (int nbr : {0, 1, 2, 3, 4, 5, 6}) promissors.push_back(BenchBody(nbr));
    std::vector<SE::Body> significators;
    for (int nbr : {0, 1, 4, 5}) significators.push_back(BenchBody(nbr));
    const VM::DirectionPopulationInputs inputs{
        std::make_shared<const std::vector<SE::Body>>(promissors),
        std::make_shared<const std::vector<SE::Body>>(significators),
        std::make_shared<const std::vector<double>>(std::vector<double>{0, 30, 45, 60, 90, 120, 150, 180}),
        std::make_shared<const std::vector<SE::DirectionMode>>(
            std::vector<SE::DirectionMode>{SE::DirectionMode::Direct, SE::DirectionMode::Converse}),
        100, true};
    // The solver is built once, outside the timing, and shared by the iterations. The promissors
    // suffice as its points because they include every significator.
    const auto solver = BuildPrimarySolver(promissors);
    double longestSlice = 0.0;
    double rows = 0.0;
    for (auto _ : state) {
        BenchHost host;
        // The callback counts into this variable by reference, so it is declared before the list
        // and outlives it.
        int changes = 0;
        VM::ChartDirectionsList list(host, [&] { return inputs; }, nullptr, nullptr, nullptr, [&] { ++changes; }, true);
        host.Hold(solver);
        // The probe starts after the list is set up. The iteration time does include that setup,
        // but the slice does not.
        BenchLoop::LongestSlice probe;
        list.CalculateDirectionsCmd()->Execute();
        if (!SpinUntil([&] { return changes > 0; }, 60000)) state.SkipWithError("the population did not arrive");
        longestSlice = std::max(longestSlice, probe.Milliseconds());
        // The rows are counted before Dispose, and the counter shows the last iteration's count.
        rows = static_cast<double>(list.Rows().Count());
        list.Dispose();
    }
    state.counters["rows"] = rows;
    state.counters["longest_ui_slice_ms"] = longestSlice;
}
BENCHMARK(BM_PopulatePrimaryDirections)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The application object has to exist before any event loop runs.
    QCoreApplication app(argc, argv);
    return BenchLoop::RunOnEphemerisPool(argc, argv);
}
