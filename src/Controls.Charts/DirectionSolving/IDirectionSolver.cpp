/*
 * Solves a batch strictly one tuple after another, awaiting each pending answer before moving on,
 * which keeps the results in the batch's order.
 */
#include "Controls.Charts/DirectionSolving/IDirectionSolver.h"

#include "Common/Exceptions.h"

namespace Lumo::Controls::Charts {

QCoro::Task<std::vector<SolvedDirection>> IDirectionSolver::SolveBatchSequentiallyAsync(DirectionBatchRequest batch,
                                                                                        std::stop_token token) {
    std::vector<SolvedDirection> solved;
    // Room for every combination is an upper bound, as omitted, unavailable and unadmitted ones
    // add nothing.
    solved.reserve(batch.Count());
    if (!batch.Combinations) co_return solved;
    // The list is immutable and shared; holding it keeps it alive across the awaits.
    const auto combinations = batch.Combinations;
    for (const auto& tuple : *combinations) {
        // Checked before each tuple, so that a run of immediate answers can also be cancelled.
        ThrowIfCancellationRequested(token);
        DirectionSolveOutcome outcome = Solve(tuple);
        if (const auto* pending = std::get_if<DirectionSolveOutcomes::Pending>(&outcome)) {
            auto completion = CompleteAsync(tuple, *pending, token);
            outcome = co_await completion;
        }
        // Immediate and completed answers meet here and pass the same span check.
        if (const auto* done = std::get_if<DirectionSolveOutcomes::Solved>(&outcome))
            if (batch.Admits(done->Solution)) solved.push_back(SolvedDirection{tuple, done->Solution});
    }
    co_return solved;
}

} // namespace Lumo::Controls::Charts
