// The direction-solving contracts: combinations, batch admission, the outcome family's equality and
// text, the solve requests' identity rules, and the arc solvers' shared procedure driven by a small
// scripted arc solver.
#include "Controls.Charts/DirectionSolving/ArcDirectionSolverBase.h"
#include "Controls.Charts/DirectionSolving/DirectionCombinations.h"
#include "Controls.Charts/DirectionSolving/DirectionSolveRequests.h"
#include "RecordTestValues.h"

#include "Common/Exceptions.h"
#include "TestSupport/Await.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stop_token>

namespace Lumo::Controls::Charts {
namespace {

using ChartContracts::DirectionTuple;
using SwissEphemeris::Body;
using SwissEphemeris::DirectionMode;
using SwissEphemeris::DirectionOmissionReason;
using namespace DirectionSolveOutcomes;

using RecordTestValues::MakeBody;

// Builds a solution whose moment lies the given number of tropical years after Julian day 2451545;
// one year gives 2451910.24219. The local date is fixed, so two calls with the same arguments give
// equal solutions, which lets the tests compare whole outcomes.
DirectionSolution SolutionAt(double years, double arc = 12.5) {
    // NaN years still need a moment, and no moment is NaN.
    const double days = std::isnan(years) ? 0.0 : years * 365.24219;
    return DirectionSolution{years, SwissEphemeris::DateTimeUTC(2451545.0 + days),
                             SwissEphemeris::WallClockDateTime(2000, 1, 1, 12), DirectionSolutionDetails::Arc{arc}};
}

TEST(DirectionCombinationsTest, EnumeratesSignificatorsOutermostThenPromissorsAspectsAndModes) {
    const auto sun = MakeBody(0, "Sun");
    const auto tuples = DirectionCombinations::Enumerate({sun}, {MakeBody(1, "Moon")}, {0, 90},
                                                         {DirectionMode::Direct, DirectionMode::Converse}, false);
    ASSERT_EQ(tuples.size(), 4u);
    // The mode changes fastest and the aspect next, so both modes of aspect 0 come before aspect
    // 90.
    const std::pair<double, DirectionMode> expected[] = {
        {0, DirectionMode::Direct}, {0, DirectionMode::Converse}, {90, DirectionMode::Direct}, {90, DirectionMode::Converse}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tuples[i].Aspect(), expected[i].first);
        EXPECT_EQ(tuples[i].Mode(), expected[i].second);
        EXPECT_EQ(tuples[i].Occurrence(), 1);
    }
    // The first list holds the promissors and the second the significators. With two of each, both
    // promissors are paired with significator 2 before significator 3 appears, which fixes the
    // nesting of the loops.
    const auto many = DirectionCombinations::Enumerate({sun, MakeBody(1, "Moon")}, {MakeBody(2, "Mercury"), MakeBody(3, "Venus")},
                                                       {0}, {DirectionMode::Direct}, false);
    ASSERT_EQ(many.size(), 4u);
    EXPECT_EQ(many[0].Significator().Nbr, 2);
    EXPECT_EQ(many[1].Significator().Nbr, 2);
    EXPECT_EQ(many[1].Promissor().Nbr, 1);
    EXPECT_EQ(many[2].Significator().Nbr, 3);
}

TEST(DirectionCombinationsTest, SkipsABodysConjunctionWithItself) {
    const auto sun = MakeBody(0, "Sun");
    // The last argument turns the skipping on. Of the four angles, 0, 360 and -0.0000000001 count
    // as conjunctions, so only 90 is left, once for each of the two modes.
    const auto tuples = DirectionCombinations::Enumerate({sun}, {sun}, {0, 90, 360, -0.0000000001},
                                                         {DirectionMode::Direct, DirectionMode::Converse}, true);
    ASSERT_EQ(tuples.size(), 2u);
    EXPECT_EQ(tuples[0].Aspect(), 90);
    EXPECT_EQ(tuples[1].Aspect(), 90);
    // With the flag off the conjunction stays: two aspects times one mode is again 2, so here the
    // size covers 0 as well as 90.
    EXPECT_EQ(DirectionCombinations::Enumerate({sun}, {sun}, {0, 90}, {DirectionMode::Direct}, false).size(), 2u);
}

// The tuples are a product of the lists, so one empty list is enough to empty the result,
// whichever list it is.
TEST(DirectionCombinationsTest, AnyEmptyListGivesNoTuples) {
    const auto sun = MakeBody(0, "Sun");
    EXPECT_TRUE(DirectionCombinations::Enumerate({sun}, {sun}, {0, 90}, {}, false).empty());
    EXPECT_TRUE(DirectionCombinations::Enumerate({}, {sun}, {0}, {DirectionMode::Direct}, false).empty());
    EXPECT_TRUE(DirectionCombinations::Enumerate({sun}, {sun}, {}, {DirectionMode::Direct}, false).empty());
}

TEST(DirectionCombinationsTest, ConjunctionAngles) {
    // Whole turns count as well as zero, with a small tolerance for rounding: 359.9999999995 is
    // 5e-10 short of a turn and passes, while 0.001 is too far off. NaN is no conjunction.
    for (double a : {0.0, 360.0, -0.0000000001, 720.0, 359.9999999995}) EXPECT_TRUE(DirectionCombinations::IsConjunctionAngle(a)) << a;
    for (double a : {0.001, 90.0, 359.99, std::nan("")}) EXPECT_FALSE(DirectionCombinations::IsConjunctionAngle(a)) << a;
}

// One candidate's years and whether a batch limited to 80 years should keep it.
struct AdmitCase {
    double Years;
    bool Admitted;
};
class AdmitsTest : public ::testing::TestWithParam<AdmitCase> {};
TEST_P(AdmitsTest, AdmitsYearsFromZeroToMaxYearsInclusive) {
    // The combinations may be null here because the answer depends on the solution's years and the
    // limit of 80 alone.
    const DirectionBatchRequest batch{nullptr, 80};
    EXPECT_EQ(batch.Admits(SolutionAt(GetParam().Years)), GetParam().Admitted) << GetParam().Years;
}
// Both ends of the range are admitted, and the values just outside show that no tolerance is
// applied: -1e-9 and 80.0000001 are refused. NaN is refused too.
INSTANTIATE_TEST_SUITE_P(Years, AdmitsTest,
                         ::testing::Values(AdmitCase{0, true}, AdmitCase{80, true}, AdmitCase{41.5, true},
                                           AdmitCase{-1e-9, false}, AdmitCase{80.0000001, false},
                                           AdmitCase{std::nan(""), false}));

// Two outcomes are equal when they are the same case with equal members, and equal outcomes must
// also hash alike. The text form names the case and its members, so a change to it shows up here.
TEST(DirectionSolveOutcomeTest, CasesCompareByCaseAndMembers) {
    const DirectionSolveOutcome unavailable = Unavailable{};
    const DirectionSolveOutcome omitted = Omitted{DirectionOmissionReason::UndefinedArc};
    EXPECT_EQ(ToString(unavailable), "Unavailable { }");
    EXPECT_EQ(ToString(omitted), "Omitted { Reason = UndefinedArc }");
    EXPECT_NE(omitted, DirectionSolveOutcome(Omitted{DirectionOmissionReason::KeyUndefined}));
    EXPECT_NE(omitted, unavailable);
    EXPECT_EQ(omitted, DirectionSolveOutcome(Omitted{DirectionOmissionReason::UndefinedArc}));
    EXPECT_EQ(Hash(omitted), Hash(DirectionSolveOutcome(Omitted{DirectionOmissionReason::UndefinedArc})));
    const DirectionSolveOutcome pending = Pending{DirectionSolutionDetail{DirectionSolutionDetails::Arc{30.5}}};
    EXPECT_EQ(ToString(pending), "Pending { Known = Arc { Degrees = 30.5 } }");
    // A pending answer may carry no detail; the text then has nothing between the equals sign and
    // the closing brace, which leaves two spaces.
    EXPECT_EQ(ToString(DirectionSolveOutcome(Pending{})), "Pending { Known =  }");
    EXPECT_NE(pending, DirectionSolveOutcome(Pending{}));
    // Plain floating-point comparison would make a solution with NaN years unequal to itself. The
    // contract treats NaN as equal to NaN, and the hash has to agree with that.
    const DirectionSolveOutcome solved = Solved{SolutionAt(std::nan(""))};
    EXPECT_EQ(solved, DirectionSolveOutcome(Solved{SolutionAt(std::nan(""))})) << "NaN years equal NaN years";
    EXPECT_EQ(Hash(solved), Hash(DirectionSolveOutcome(Solved{SolutionAt(std::nan(""))})));
    EXPECT_NE(solved, DirectionSolveOutcome(Solved{SolutionAt(1)}));
    // An arc detail never equals a progression detail.
    const DirectionSolutionDetail progression =
        DirectionSolutionDetails::Progression{SwissEphemeris::DateTimeUTC(2000, 1, 1, 12, 0, 0),
                                              SwissEphemeris::MotionState::Retrograde};
    // The arc here is zero, so a comparison that looked at values without the case could go
    // unnoticed only if it ignored the kind of detail.
    EXPECT_NE(progression, DirectionSolutionDetail(DirectionSolutionDetails::Arc{0}));
    EXPECT_EQ(ToString(progression), "Progression { ProgressedInstant = 2000-01-01T12:00:00.000, Motion = Retrograde }");
}

// The natal record and the point list are compared by pointer, so a copy with identical contents
// makes a different request. The remaining members compare by value, as the instant shows below.
// Each step starts again from b = a so that a single member differs at a time.
TEST(DirectionSolveRequestTest, NatalRecordsAndListsCompareByIdentity) {
    auto record = SwissEphemeris::NatalRecord::Default();
    // Same contents in a new object, which is what must make the requests unequal.
    auto sameValues = std::make_shared<SwissEphemeris::NatalRecord>(*record);
    auto points = std::make_shared<const std::vector<Body>>(std::vector<Body>{MakeBody(0, "Sun")});
    auto equalPoints = std::make_shared<const std::vector<Body>>(*points);
    const SwissEphemeris::PrimaryDirectionSettings settings(
        SwissEphemeris::DirectionMethod::SemiArc, SwissEphemeris::DirectionFrame::Mundane,
        SwissEphemeris::DirectionLatitudeMode::None, SwissEphemeris::ConverseDefinition::Classical,
        SwissEphemeris::DirectionKey::Naibod, 1.0, SwissEphemeris::YearReckoning::Tropical);
    const SwissEphemeris::WallClockDateTime local(1990, 6, 15, 10, 30);
    PrimaryDirectionSolveRequest a{{ChartEngine::ChartFrame{}, record, local, std::nullopt}, settings, points};
    PrimaryDirectionSolveRequest b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Hash(), b.Hash());
    b.NatalRecord = sameValues;
    EXPECT_NE(a, b);
    b = a;
    b.Points = equalPoints;
    EXPECT_NE(a, b);
    b = a;
    // Julian day 2448057.9375 is 15 June 1990, 10:30 UTC, the same clock reading as the local time
    // above. A request with an instant still differs from one without.
    b.NatalInstant = SwissEphemeris::DateTimeUTC(2448057.9375);
    EXPECT_NE(a, b);
    // The instant is set separately on the two requests, so their equality here rests on its
    // value.
    a.NatalInstant = SwissEphemeris::DateTimeUTC(2448057.9375);
    EXPECT_EQ(a, b);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(a.ToString().rfind("PrimaryDirectionSolveRequest { Frame = ChartFrame { ZodiacSystem = Tropical", 0), 0u);
    EXPECT_NE(a.ToString().find(", Points = List<Body> }"), std::string::npos);
}

// An arc solver scripted per promissor number: 0 dates at once, 1 needs the pool, 2 has no years,
// 3 cannot form its arc, 4 needs the pool but finds no years; 9 is not among its points.
class ScriptedArcSolver final : public ArcDirectionSolverBase {
public:
    // What CompletesOnWorker answers. When true, an arc that cannot be dated at once becomes a
    // pending answer; when false, Solve gives it up as omitted with KeyUndefined.
    bool Sampled = true;
    // Counts calls of CompleteArcAsync, so a test can tell whether pool work was started and how
    // often.
    int PoolCompletions = 0;
    // Not owned, and null when the test cancels nothing. When set, each completion requests a stop
    // through it, so the source must outlive the batch.
    std::stop_source* CancelAfterFirst = nullptr;

    QCoro::Task<std::vector<SolvedDirection>> SolveBatchAsync(DirectionBatchRequest batch,
                                                              std::stop_token token) override {
        return SolveBatchSequentiallyAsync(std::move(batch), std::move(token));
    }

protected:
    // The arc encodes the tuple, so an expected value can be worked out by hand: promissor 1 with
    // aspect 5 gives 10 * 2 + 5 = 25. The reason is written only when false is returned.
    bool TrySolveArc(const DirectionTuple& tuple, double& arc, DirectionOmissionReason& reason) override {
        if (tuple.Promissor().Nbr == 3) {
            reason = DirectionOmissionReason::CircumpolarPromissor;
            return false;
        }
        arc = 10.0 * (tuple.Promissor().Nbr + 1) + tuple.Aspect();
        return true;
    }
    // Promissor 0 is dated without the pool, with years equal to its arc. For the others the empty
    // result leaves the choice between pending and omitted to CompletesOnWorker.
    std::optional<DirectionSolution> TryComplete(const DirectionTuple& tuple, double arc) override {
        if (tuple.Promissor().Nbr == 0) return SolutionAt(arc, arc);
        return std::nullopt;
    }
    bool CompletesOnWorker() const override { return Sampled; }
    QCoro::Task<std::optional<DirectionSolution>> CompleteArcAsync(DirectionTuple tuple, double arc,
                                                                  std::stop_token) override {
        // The call is counted before the stop is requested, and the completion then still returns
        // its answer. The stop token is not looked at here, so noticing the cancellation is left
        // to the batch procedure.
        ++PoolCompletions;
        if (CancelAfterFirst) CancelAfterFirst->request_stop();
        if (tuple.Promissor().Nbr == 4) co_return std::nullopt;
        co_return SolutionAt(arc, arc);
    }
    // Number 9 in either role is outside the solver's points and leads to an unavailable answer,
    // without an arc being needed.
    bool Covers(const DirectionTuple& tuple) const override {
        return tuple.Promissor().Nbr != 9 && tuple.Significator().Nbr != 9;
    }
};

// The significator and mode are fixed, so the promissor number alone picks the scripted case and
// the aspect only shifts the arc. Number 5 keeps the significator clear of the excluded 9.
DirectionTuple Tuple(int promissor, double aspect = 0) {
    return DirectionTuple(MakeBody(promissor, "P"), MakeBody(5, "S"), aspect, DirectionMode::Direct);
}

TEST(ArcDirectionSolverBaseTest, SolveAnswersEachCase) {
    ScriptedArcSolver solver;
    EXPECT_EQ(solver.Solve(Tuple(9)), DirectionSolveOutcome(Unavailable{}));
    EXPECT_EQ(solver.Solve(Tuple(3)), DirectionSolveOutcome(Omitted{DirectionOmissionReason::CircumpolarPromissor}));
    // Promissor 0 at aspect 0 has the arc 10 * 1 + 0 = 10, which serves as its years too.
    EXPECT_EQ(solver.Solve(Tuple(0)), DirectionSolveOutcome(Solved{SolutionAt(10, 10)}));
    // The arc is already known to be 20 although the date is not, so the pending answer carries it
    // for the later completion.
    EXPECT_EQ(solver.Solve(Tuple(1)),
              DirectionSolveOutcome(Pending{DirectionSolutionDetail{DirectionSolutionDetails::Arc{20}}}));
    // Without a worker to fall back on, an arc that has no years is final, so the answer changes
    // from pending to omitted.
    solver.Sampled = false;
    EXPECT_EQ(solver.Solve(Tuple(2)), DirectionSolveOutcome(Omitted{DirectionOmissionReason::KeyUndefined}));
    EXPECT_EQ(solver.PoolCompletions, 0) << "Solve never completes on the pool";
}

TEST(ArcDirectionSolverBaseTest, CompleteTakesTheArcFromThePendingAnswer) {
    ScriptedArcSolver solver;
    // The script would compute an arc of 20 for this tuple. Passing 77 shows that the completion
    // uses the arc in the pending answer and does not solve the tuple again.
    auto outcome = TestSupport::Await(
        solver.CompleteAsync(Tuple(1), Pending{DirectionSolutionDetail{DirectionSolutionDetails::Arc{77}}}));
    EXPECT_EQ(outcome, DirectionSolveOutcome(Solved{SolutionAt(77, 77)}));
    // The pool finds no years for promissor 4, which ends as the same KeyUndefined omission that
    // Solve gives when no worker is available.
    auto none = TestSupport::Await(
        solver.CompleteAsync(Tuple(4), Pending{DirectionSolutionDetail{DirectionSolutionDetails::Arc{50}}}));
    EXPECT_EQ(none, DirectionSolveOutcome(Omitted{DirectionOmissionReason::KeyUndefined}));
}

TEST(ArcDirectionSolverBaseTest, CompleteRefusesAPendingAnswerWithoutAnArc) {
    ScriptedArcSolver solver;
    // One answer has no detail and the other has a detail of the wrong kind. Both must be refused,
    // since neither gives an arc to complete.
    const Pending wrong[] = {Pending{}, Pending{DirectionSolutionDetail{DirectionSolutionDetails::Progression{
                                            SwissEphemeris::DateTimeUTC(2451545.0), SwissEphemeris::MotionState::Direct}}}};
    for (const auto& pending : wrong) {
        try {
            TestSupport::Await(solver.CompleteAsync(Tuple(1), pending));
            FAIL() << "no exception";
        } catch (const ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "pending");
            EXPECT_EQ(e.Message(), "An arc solver's pending answer carries its arc as the known detail; this one does "
                                   "not, so it was not solved by this solver.");
        }
    }
    // The refusal comes before any pool work is started.
    EXPECT_EQ(solver.PoolCompletions, 0);
}

TEST(SolveBatchSequentiallyTest, KeepsTheAdmittedSolutionsInTheBatchsOrder) {
    ScriptedArcSolver solver;
    // Traced in order: 1 completes at 20, 9 is unavailable, 0 is dated at 10, 3 has no arc, 4
    // finds no years, 0 with aspect 100 lands on 110, and 1 with aspect 5 completes at 25.
    auto combos = std::make_shared<const std::vector<DirectionTuple>>(std::vector<DirectionTuple>{
        Tuple(1), Tuple(9), Tuple(0), Tuple(3), Tuple(4), Tuple(0, 100), Tuple(1, 5)});
    const auto solved = TestSupport::Await(solver.SolveBatchSequentiallyAsync(DirectionBatchRequest{combos, 60}));
    // Tuple(0, 100) perfects after 110 years, past the batch's 60.
    ASSERT_EQ(solved.size(), 3u);
    // The entry at 20 years stays ahead of the one at 10: results follow the batch and are not
    // sorted by time.
    EXPECT_EQ(solved[0], (SolvedDirection{Tuple(1), SolutionAt(20, 20)}));
    EXPECT_EQ(solved[1], (SolvedDirection{Tuple(0), SolutionAt(10, 10)}));
    EXPECT_EQ(solved[2], (SolvedDirection{Tuple(1, 5), SolutionAt(25, 25)}));
    // The three are 1, 4 and the second 1; promissor 4 is counted although it yields no entry.
    EXPECT_EQ(solver.PoolCompletions, 3) << "one completion per pending answer";
}

TEST(SolveBatchSequentiallyTest, OmittedUnavailableAndFailedCompletionsLeaveNoEntry) {
    ScriptedArcSolver solver;
    // Each tuple drops out for a different cause: not covered, no arc, and no years. The limit is
    // not among them, since promissor 4's arc of 50 is well below 100.
    auto combos = std::make_shared<const std::vector<DirectionTuple>>(
        std::vector<DirectionTuple>{Tuple(9), Tuple(3), Tuple(4)});
    EXPECT_TRUE(TestSupport::Await(solver.SolveBatchAsync(DirectionBatchRequest{combos, 100}, {})).empty());
    // A batch with an empty list is valid and gives an empty result.
    EXPECT_TRUE(TestSupport::Await(solver.SolveBatchAsync(
                                       DirectionBatchRequest{std::make_shared<const std::vector<DirectionTuple>>(), 100}, {}))
                    .empty());
}

TEST(SolveBatchSequentiallyTest, CancellationEndsTheBatchWithTheCancellationFailure) {
    ScriptedArcSolver solver;
    std::stop_source source;
    solver.CancelAfterFirst = &source;
    // The first tuple goes to the pool and its completion requests the stop. The last tuple would
    // need the pool again, so a count of 1 proves that the batch ended before reaching it.
    auto combos = std::make_shared<const std::vector<DirectionTuple>>(
        std::vector<DirectionTuple>{Tuple(1), Tuple(0), Tuple(1, 3)});
    // Cancellation surfaces as an exception; the solutions found so far are not handed back as a
    // shorter result.
    EXPECT_THROW(TestSupport::Await(solver.SolveBatchSequentiallyAsync(DirectionBatchRequest{combos, 100}, source.get_token())),
                 OperationCanceledException);
    EXPECT_EQ(solver.PoolCompletions, 1);
}

} // namespace
} // namespace Lumo::Controls::Charts
