/*
 * Lets a test script a solver's immediate answers and choose the moment when its delayed ones
 * arrive. Solve reads a table keyed by tuple, while completions and batches each queue their
 * request, stop token and result source, then suspend on a copy of that source. The test finishes
 * a waiting call by setting the result on the queued entry, so both copies must refer to the same
 * outcome. A fired token cancels through that same source. The two helpers at the end build solved
 * answers for the table.
 */
#pragma once
// A direction solver whose answers the test decides: Solve gives the answer set for the tuple (Omitted
// when none is set), CompleteAsync and SolveBatchAsync wait until the test completes them. Counts
// every call.
#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"
#include "Controls.Charts/DirectionSolving/IDirectionSolver.h"
#include "SwissEphemeris/DateTimeUTC.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace ChartTests {

namespace DS = Lumo::Controls::Charts;
using DirectionTuple = Lumo::ChartContracts::DirectionTuple;

class FakeDirectionSolver final : public DS::ISolarArcDirectionSolver {
public:
    struct Completion {
        DirectionTuple Tuple;
        std::stop_token Token;
        Lumo::TaskCompletionSource<DS::DirectionSolveOutcome> Result;
    };
    struct Batch {
        DS::DirectionBatchRequest Request;
        std::stop_token Token;
        Lumo::TaskCompletionSource<std::vector<DS::SolvedDirection>> Result;
    };

    // Storing a Pending outcome here sends the caller on to CompleteAsync, which then waits for
    // the test.
    std::unordered_map<DirectionTuple, DS::DirectionSolveOutcome> Answers;
    // Tuples whose Solve throws.
    std::vector<DirectionTuple> Throwing;
    // Both YearDays and DisplacementRatePerDay derive from this value, so it must not be zero.
    double Days = 365.24219;
    // A completion ends with a cancellation when its token fires; false lets a late answer through.
    bool HonoursCancellation = true;
    int SolveCount = 0;
    // Entries stay queued after they finish, so the size is also the number of calls. A deque
    // keeps references to its entries valid while new ones are appended.
    std::deque<Completion> Completions;
    std::deque<Batch> Batches;

    DS::DirectionSolveOutcome Solve(const DirectionTuple& tuple) override {
        ++SolveCount;
        // Throwing is checked before Answers, so a tuple in both throws, and the call has already
        // been counted.
        for (const auto& t : Throwing)
            if (t == tuple) throw std::runtime_error("the solver tripped");
        const auto found = Answers.find(tuple);
        if (found == Answers.end()) return DS::DirectionSolveOutcomes::Omitted{};
        return found->second;
    }
    QCoro::Task<DS::DirectionSolveOutcome> CompleteAsync(DirectionTuple tuple, DS::DirectionSolveOutcomes::Pending,
                                                         std::stop_token token) override {
        // A QCoro task starts running at the call, so the entry is queued by the time the caller
        // gets the task back.
        Completions.push_back(Completion{tuple, token, {}});
        auto result = Completions.back().Result;
        std::optional<std::stop_callback<std::function<void()>>> cancel;
        // The callback lives in the coroutine's frame and unregisters when the coroutine ends. A
        // token that has already fired cancels at once, inside emplace. TrySetCanceled is used
        // because the test may have set a result first.
        if (HonoursCancellation) cancel.emplace(token, std::function<void()>([result]() mutable { result.TrySetCanceled(); }));
        co_return co_await result;
    }
    QCoro::Task<std::vector<DS::SolvedDirection>> SolveBatchAsync(DS::DirectionBatchRequest batch,
                                                                  std::stop_token token) override {
        Batches.push_back(Batch{std::move(batch), token, {}});
        auto result = Batches.back().Result;
        // Batches end on cancellation whatever HonoursCancellation says; that switch affects
        // completions only.
        std::stop_callback cancel(token, [result]() mutable { result.TrySetCanceled(); });
        co_return co_await result;
    }
    double YearDays() const override { return Days; }
    // Displacement equals years, so 2.5 years gives 2.5. This agrees with the daily rate:
    // 365.24219 days at 1/365.24219 per day make 1.
    bool TryDisplacementAt(double years, double& displacement) const override {
        displacement = years;
        return true;
    }
    QCoro::Task<double> ResolveDisplacementAtAsync(double years, std::stop_token) const override { co_return years; }
    double DisplacementRatePerDay() const override { return 1.0 / Days; }
};

// A solution perfecting at the Julian day, shown at the wall clock.
inline DS::DirectionSolution SolutionAt(double julianDay, Lumo::SwissEphemeris::WallClockDateTime local,
                                        double years = 1.0) {
    // The years value is also used as the arc, so a solution built with 2.5 years carries an arc
    // of 2.5.
    return DS::DirectionSolution{years, Lumo::SwissEphemeris::DateTimeUTC(julianDay), local,
                                 DS::DirectionSolutionDetails::Arc{years}};
}

// The default wall clock is fixed and does not follow julianDay; pass one when a test compares
// displayed times.
inline DS::DirectionSolveOutcome SolvedAt(double julianDay, Lumo::SwissEphemeris::WallClockDateTime local = {2000, 1, 1}) {
    return DS::DirectionSolveOutcomes::Solved{SolutionAt(julianDay, local)};
}

} // namespace ChartTests
