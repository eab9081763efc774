/*
 * Turns the arc and the years that a derived solver supplies through its virtual methods into
 * outcomes, in two stages. Solve works at once and hands out Pending with the arc when the years
 * must wait for the worker; CompleteAsync takes that arc back and finishes the job. The arc is
 * therefore formed once, and nothing is kept here between the stages.
 */
#include "Controls.Charts/DirectionSolving/ArcDirectionSolverBase.h"

#include "Common/Exceptions.h"

namespace Lumo::Controls::Charts {

using namespace DirectionSolveOutcomes;
using SwissEphemeris::DirectionOmissionReason;

DirectionSolveOutcome ArcDirectionSolverBase::Solve(const ChartContracts::DirectionTuple& tuple) {
    if (!Covers(tuple)) return Unavailable{};
    double arc = 0.0;
    DirectionOmissionReason reason = DirectionOmissionReason::UndefinedArc;
    // The reason stays UndefinedArc when TrySolveArc fails without setting one.
    if (!TrySolveArc(tuple, arc, reason)) return Omitted{reason};
    if (auto solution = TryComplete(tuple, arc)) return Solved{std::move(*solution)};
    // Reached only when TryComplete gave no solution; if the worker cannot help either, that
    // absence is final.
    if (CompletesOnWorker()) return Pending{DirectionSolutionDetail{DirectionSolutionDetails::Arc{arc}}};
    return Omitted{DirectionOmissionReason::KeyUndefined};
}

QCoro::Task<DirectionSolveOutcome> ArcDirectionSolverBase::CompleteAsync(ChartContracts::DirectionTuple tuple,
                                                                         Pending pending, std::stop_token token) {
    const auto* arc = pending.Known ? std::get_if<DirectionSolutionDetails::Arc>(&*pending.Known) : nullptr;
    // An absent Known and a Progression both end up as a null pointer here.
    if (!arc) throw ArgumentException(PendingWithoutArcMessage, "pending");
    auto outcome = CompleteOutcomeAsync(std::move(tuple), arc->Degrees, std::move(token));
    co_return co_await outcome;
}

QCoro::Task<DirectionSolveOutcome> ArcDirectionSolverBase::CompleteOutcomeAsync(ChartContracts::DirectionTuple tuple,
                                                                                double arc, std::stop_token token) {
    auto completion = CompleteArcAsync(std::move(tuple), arc, std::move(token));
    std::optional<DirectionSolution> solution = co_await completion;
    if (solution) co_return DirectionSolveOutcome{Solved{std::move(*solution)}};
    co_return DirectionSolveOutcome{Omitted{DirectionOmissionReason::KeyUndefined}};
}

} // namespace Lumo::Controls::Charts
