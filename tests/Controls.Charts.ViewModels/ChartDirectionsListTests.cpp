// The directions list: row texts, order and moves, solving and completing rows under the held
// solver, seeding and adding, selection and reveal, the nearest direction, removing, clearing and
// copying, the armed calculation and the drag preview.
#include "ChartTestEnvironment.h"
#include "FakeDirectionSolver.h"
#include "TestSupport/Await.h"
#include "TestSupport/HeldSolverHost.h"

#include "Common/UiThread.h"
#include "Controls.Charts.ViewModels/ChartDirectionsList.h"
#include "Controls.Charts/Layout/DirectionText.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ChartTests {
namespace {

using VM::ChartDirectionsList;
using VM::DirectionRow;
using VM::DirectionRowOrigin;
using VM::DirectionRowPtr;
using VM::DirectionRowsChangeAction;
using VM::DirectionRowState;
using WallClock = SE::WallClockDateTime;
namespace Outcomes = DS::DirectionSolveOutcomes;

// A host whose solver the test replaces.
class ListTestHost final : public TestSupport::HeldSolverHost<FakeDirectionSolver> {
public:
    // What IsEnabled reports. The calculate command cannot execute while it is false, whether or
    // not a solver is held.
    bool Enabled = true;

    bool IsEnabled() const override { return Enabled; }
    // Holds `next` (answers copied from the current solver unless given) and announces it.
    std::shared_ptr<FakeDirectionSolver> Replace(std::shared_ptr<FakeDirectionSolver> next = nullptr) {
        // A default replacement takes over the answers only. Waiting completions, batches and
        // throwing tuples stay with the old solver, so a re-solve gives the same outcomes while
        // the new solver's queues start empty.
        if (!next) {
            next = std::make_shared<FakeDirectionSolver>();
            if (Solver) next->Answers = Solver->Answers;
        }
        // The pointer is moved into the host, so the return statement hands out the host's Solver
        // and not the emptied parameter.
        Hold(std::move(next));
        return Solver;
    }
};

SE::Body BodyOf(int nbr) {
    // Built once and shared by later calls, so equal numbers give equal body records throughout
    // the tests.
    static const auto catalogue = SE::EphemerisBodiesFactory::Build(SE::CoordinateOrigin::Geocentric);
    return catalogue->GetBody(nbr);
}

// The mode is fixed to Direct, so two tuples differ by bodies and aspect alone. The long lists
// below use one pair of bodies and vary the aspect to get as many distinct directions as they
// need.
DirectionTuple TupleOf(int promissor, int significator, double aspect = 0.0) {
    return DirectionTuple(BodyOf(promissor), BodyOf(significator), aspect, SE::DirectionMode::Direct);
}

// Member order matters: the host, inputs and counters come before the list because its callbacks
// use them, and the subscriptions come after it so that they are released before the list is
// destroyed.
struct ListFixture {
    ListTestHost Host;
    std::shared_ptr<FakeClipboard> Clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<TestSupport::RecordingLogger> Logger = std::make_shared<TestSupport::RecordingLogger>();
    // Two bodies on one side, one on the other, one aspect and one mode make 2 x 1 x 1 x 1 = 2
    // directions to calculate. The calculation test checks that count and the 90 years.
    VM::DirectionPopulationInputs Inputs{
        std::make_shared<const std::vector<SE::Body>>(std::vector<SE::Body>{BodyOf(0), BodyOf(1)}),
        std::make_shared<const std::vector<SE::Body>>(std::vector<SE::Body>{BodyOf(2)}),
        std::make_shared<const std::vector<double>>(std::vector<double>{0.0}),
        std::make_shared<const std::vector<SE::DirectionMode>>(std::vector<SE::DirectionMode>{SE::DirectionMode::Direct}),
        90, true};
    int RowsChanged = 0;
    // Counts how often the list asks for its inputs, which shows that they are read when a batch
    // starts and not when the calculation is armed.
    int InputReads = 0;
    std::vector<std::string> Notifications;
    std::vector<DirectionRowPtr> Revealed;
    std::vector<DirectionRowsChangeAction> Changes;
    std::unique_ptr<ChartDirectionsList> List;
    Lumo::EventSubscription<std::string> NotificationSubscription;
    Lumo::EventSubscription<DirectionRowPtr> RevealSubscription;
    Lumo::EventSubscription<VM::DirectionRowsChange> ChangeSubscription;

    explicit ListFixture(bool withClipboard = true) {
        List = std::make_unique<ChartDirectionsList>(
            Host,
            [this] {
                ++InputReads;
                return Inputs;
            },
            // The owner's projection: its own records (here: the catalogue's) for the bodies.
            [](const DirectionTuple& t) {
                return DirectionTuple(BodyOf(t.Promissor().Nbr), BodyOf(t.Significator().Nbr), t.Aspect(), t.Mode(),
                                      t.Occurrence());
            },
            withClipboard ? Clipboard : nullptr, Logger, [this] { ++RowsChanged; }, false);
        // The subscriptions are made once the list exists, so notifications raised during its
        // construction are not recorded.
        NotificationSubscription =
            Lumo::EventSubscription<std::string>(List->PropertyChanged(), [this](const std::string& n) { Notifications.push_back(n); });
        RevealSubscription =
            Lumo::EventSubscription<DirectionRowPtr>(List->RowRevealRequested, [this](const DirectionRowPtr& r) { Revealed.push_back(r); });
        ChangeSubscription = Lumo::EventSubscription<VM::DirectionRowsChange>(
            List->Rows().CollectionChanged, [this](const VM::DirectionRowsChange& c) { Changes.push_back(c.Action); });
    }
    // Work still waiting ends, so no suspended completion outlives the test.
    ~ListFixture() {
        // The order matters: the list is disposed, waiting work is told to stop, and then the
        // queue is run, so that continuations finish while the fixture's members still exist.
        List->Dispose();
        Host.Lifetime.request_stop();
        ChartEnvironment::Process();
    }
    int Count(const std::string& name) const { return static_cast<int>(std::count(Notifications.begin(), Notifications.end(), name)); }
    // A row's sequence is its number in the order of adding, so this shows which entry stands at
    // each place: {3, 1} means that the fourth added comes first and the second added next.
    std::vector<int> Sequences() const {
        std::vector<int> order;
        for (const auto& row : List->Rows()) order.push_back(row->Sequence());
        return order;
    }
    // Finds a row by its tuple and gives null when the direction is not listed, so tests also use
    // it to check that a row is absent.
    DirectionRowPtr RowFor(const DirectionTuple& tuple) const {
        for (const auto& row : List->Rows())
            if (row->Tuple() == tuple) return row;
        return nullptr;
    }
    // Answers the oldest waiting completion; there must be one. It leaves the queue before its
    // result is set, so a completion started in response is not confused with it. The row changes
    // only once the queue has been processed.
    void CompleteNext(DS::DirectionSolveOutcome outcome) {
        auto& completions = Host.Solver->Completions;
        auto completion = completions.front();
        completions.pop_front();
        completion.Result.SetResult(std::move(outcome));
    }
};

// --- Rows ------------------------------------------------------------------------------------------------

TEST(DirectionRowTest, StatesTextsAndOpacitiesFollowTheOutcome) {
    const auto tuple = TupleOf(0, 1, 90);
    // The pair text depends on the tuple alone, so it is worked out once and expected at the start
    // of each case's direction text.
    const std::string pair = Lumo::Controls::Charts::Layout::DirectionText::RowPair(tuple, false);
    // Here omitted covers the Unavailable state too: the row reports IsOmitted and is dimmed to
    // 0.55 in both, although State still tells them apart.
    struct Case {
        const char* name;
        std::optional<DS::DirectionSolveOutcome> outcome;
        DirectionRowState state;
        bool omitted;
        double opacity;
        bool pendingDate;
    };
    const Case cases[] = {
        {"no answer yet", std::nullopt, DirectionRowState::Pending, false, 1.0, true},
        {"pending", Outcomes::Pending{}, DirectionRowState::Pending, false, 1.0, true},
        {"solved", SolvedAt(2451545.0, WallClock(2000, 1, 1, 12)), DirectionRowState::Solved, false, 1.0, false},
        {"omitted", Outcomes::Omitted{}, DirectionRowState::Omitted, true, 0.55, false},
        {"unavailable", Outcomes::Unavailable{}, DirectionRowState::Unavailable, true, 0.55, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirectionRow row(tuple, 3, DirectionRowOrigin::Added, false);
        std::vector<std::string> names;
        Lumo::EventSubscription<std::string> s(row.PropertyChanged(), [&](const std::string& n) { names.push_back(n); });
        row.Set(c.outcome);
        EXPECT_EQ(row.State(), c.state);
        EXPECT_EQ(row.IsOmitted(), c.omitted);
        EXPECT_DOUBLE_EQ(row.TextOpacity(), c.opacity);
        EXPECT_EQ(row.Solution() != nullptr, c.state == DirectionRowState::Solved);
        // A row that is still waiting shows an ellipsis as its date, while one that will get no
        // date shows an empty text, so the two can be told apart in the date column.
        if (c.pendingDate) {
            EXPECT_EQ(row.DateText(), "\u2026");
        }
        if (c.omitted) {
            EXPECT_EQ(row.DateText(), "");
        }
        if (c.state == DirectionRowState::Solved) {
            EXPECT_NE(row.DateText().find("2000"), std::string::npos);
        }
        // Checked in full only for the row without an outcome, because a Pending outcome may carry
        // provisional details, such as an arc, that belong in the text.
        if (!c.outcome) {
            EXPECT_EQ(row.DirectionText(), pair + " \u00B7 \u2026");
        }
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(row.DirectionText().rfind(pair, 0), 0u) << "the text starts with the pair";
        EXPECT_EQ(row.CopyText(), row.DateText() + "\t" + row.DirectionText());
        // The names and their order are the same for each outcome, including those that leave the
        // state Pending: Set announces the whole group and does not compare old with new.
        EXPECT_EQ(names, (std::vector<std::string>{"Outcome", "State", "Solution", "IsOmitted", "TextOpacity", "DateText",
                                                   "DirectionText", "CopyText"}));
    }
}

TEST(DirectionRowTest, SettingTheSameOutcomeAgainStillNotifies) {
    DirectionRow row(TupleOf(0, 1), 0, DirectionRowOrigin::Added, false);
    row.Set(Outcomes::Omitted{});
    int count = 0;
    Lumo::EventSubscription<std::string> s(row.PropertyChanged(), [&](const std::string&) { ++count; });
    row.Set(Outcomes::Omitted{});
    // Eight is the number of names in the group checked by the previous test. The first Set came
    // before the subscription and is not counted.
    EXPECT_EQ(count, 8);
}

// --- Order -----------------------------------------------------------------------------------------------

TEST(ChartDirectionsListTest, SolvedRowsComeFirstByPerfectionThenTheRestInTheOrderAdded) {
    ListFixture f;
    auto solver = f.Host.Replace();
    // Sequence 0..5 in this order of adding; perfection days where solved.
    const struct {
        DirectionTuple tuple;
        DS::DirectionSolveOutcome outcome;
    } rows[] = {
        {TupleOf(0, 1), Outcomes::Omitted{}},
        {TupleOf(0, 2), SolvedAt(2451600.0)},
        {TupleOf(0, 3), Outcomes::Unavailable{}},
        {TupleOf(0, 4), SolvedAt(2451500.0)},
        {TupleOf(0, 5), SolvedAt(2451600.0)}, // same instant as sequence 1: keeps the order added
        {TupleOf(0, 6), Outcomes::Pending{}},
    };
    // The answers are loaded before the first row is added, because adding a direction asks the
    // solver at once.
    for (const auto& r : rows) solver->Answers.insert_or_assign(r.tuple, r.outcome);
    for (const auto& r : rows) f.List->AddDirection(r.tuple);
    // Sequence 3 perfects first, at 2451500. Sequences 1 and 4 share 2451600 and keep their order
    // of adding. Then come the rows without a solution, 0, 2 and 5, whatever the reason they have
    // none.
    EXPECT_EQ(f.Sequences(), (std::vector<int>{3, 1, 4, 0, 2, 5}));
    EXPECT_EQ(f.RowsChanged, 6);
}

TEST(ChartDirectionsListTest, AReSortReportsFewMovesSinglyAndManyAsOnePermutationKeepingTheSelection) {
    // One displaced row should be reported as a single Move, while 200 displaced rows should give
    // one Reorder instead of a long series of moves that a view would have to replay.
    for (const int moved : {1, 200}) {
        SCOPED_TRACE(moved);
        ListFixture f;
        auto solver = f.Host.Replace();
        std::vector<DirectionTuple> tuples;
        for (int i = 0; i < 400; ++i) tuples.push_back(TupleOf(0, 1, 0.5 * i));
        for (int i = 0; i < 400; ++i) solver->Answers.insert_or_assign(tuples[i], SolvedAt(2451000.0 + i));
        f.List->Seed(tuples);
        // Announces a solver with the same answers, so that the seeded rows are dated 0 to 399 in
        // order before the change under test.
        f.Host.Replace();
        ChartEnvironment::Process();
        // Row 10 stays among the unmoved rows when one row moves and is itself moved when 200 do,
        // so the selection is checked both ways.
        const auto selected = f.List->Rows()[10];
        f.List->SetSelectedRow(selected);
        // The new solver dates the first `moved` rows after all the others.
        auto next = std::make_shared<FakeDirectionSolver>();
        // With one moved row, row 0 goes from 2451000 to 2452000, behind row 399 at 2451399. With
        // 200, rows 0 to 199 go behind the rest and keep their order among themselves.
        for (int i = 0; i < 400; ++i) next->Answers.insert_or_assign(tuples[i], SolvedAt(2451000.0 + (i < moved ? 1000 + i : i)));
        f.Changes.clear();
        f.Host.Replace(next);
        ChartEnvironment::Process();
        // Comparing neighbours is enough: if each row precedes the next, the whole list is in
        // order.
        for (std::size_t i = 1; i < f.List->Rows().Count(); ++i)
            ASSERT_TRUE(ChartDirectionsList::Precedes(*f.List->Rows()[i - 1], *f.List->Rows()[i]));
        const auto expected = moved == 1 ? DirectionRowsChangeAction::Move : DirectionRowsChangeAction::Reorder;
        // Comparing the complete list of changes also shows that nothing else was reported, such
        // as a removal and an insertion in place of a move.
        EXPECT_EQ(f.Changes, std::vector<DirectionRowsChangeAction>{expected});
        EXPECT_EQ(f.List->SelectedRow(), selected);
    }
}

// A list of `count` rows, numbered 0.. in the order of their perfections under the first solver.
struct LongListFixture : ListFixture {
    std::vector<DirectionTuple> Tuples;

    explicit LongListFixture(std::size_t count) {
        auto first = std::make_shared<FakeDirectionSolver>();
        for (std::size_t i = 0; i < count; ++i) {
            Tuples.push_back(TupleOf(0, 1, 0.25 * static_cast<double>(i)));
            first->Answers.insert_or_assign(Tuples.back(), SolvedAt(2451000.0 + static_cast<double>(i)));
        }
        // The rows are seeded before the host holds a solver, so they get their first answers from
        // the replacement on the next line, over several turns when the list is long.
        List->Seed(Tuples);
        Host.Replace(first);
        ChartEnvironment::Process();
    }
    // A solver that dates the rows in the reverse order, `offset` days on.
    std::shared_ptr<FakeDirectionSolver> Reversing(double offset) const {
        auto solver = std::make_shared<FakeDirectionSolver>();
        // With offset 0 the first row is dated 2452000 and the next one 2451999, so the last row
        // perfects earliest and a complete sort turns the list round. Different offsets make two
        // such solvers distinguishable by their answers.
        for (std::size_t i = 0; i < Tuples.size(); ++i)
            solver->Answers.insert_or_assign(Tuples[i], SolvedAt(2452000.0 + offset - static_cast<double>(i)));
        return solver;
    }
    // The rows whose answer the solver gives now.
    std::size_t AnsweredBy(FakeDirectionSolver& solver) const {
        // Compares whole outcomes, so a row still holding an older solver's date does not count.
        // The lookup throws for a tuple the solver has no answer for, so the list may hold only
        // the fixture's own tuples.
        std::size_t answered = 0;
        for (const auto& row : List->Rows())
            if (row->Outcome() && *row->Outcome() == solver.Answers.at(row->Tuple())) ++answered;
        return answered;
    }
};

TEST(ChartDirectionsListTest, ASolverChangeOverALongListReSolvesItTurnByTurnAndSortsOnceAtTheEnd) {
    // Two full slices and five rows over, so the work needs three slices and the last one is
    // short.
    const std::size_t count = 2 * ChartDirectionsList::RowsPerTurn + 5;
    LongListFixture f(count);
    std::vector<int> entryOrder(count);
    for (std::size_t i = 0; i < count; ++i) entryOrder[i] = static_cast<int>(i);
    ASSERT_EQ(f.Sequences(), entryOrder);
    // The last row becomes the first after the reversal, so the selection has to follow the row
    // object and not its index.
    const auto selected = f.List->Rows()[count - 1];
    f.List->SetSelectedRow(selected);

    // Which turn each row got its new answer in: -1 inside the solver's announcement, then one turn
    // per run of the marker posted behind each slice.
    int turn = -1;
    std::map<int, std::size_t> answeredInTurn;
    std::vector<Lumo::EventSubscription<std::string>> watches;
    // Each row is watched separately, and an Outcome notification is booked under the turn that is
    // current when it arrives.
    for (const auto& row : f.List->Rows())
        watches.emplace_back(row->PropertyChanged(), [&](const std::string& name) {
            if (name == "Outcome") ++answeredInTurn[turn];
        });
    // What an observer finds between two slices: the order of the rows, how many still lack the
    // new solver's answer, and whether the list says it is busy.
    struct Between {
        std::vector<int> Order;
        std::size_t Stale = 0;
        bool ReSolving = false;
    };
    std::vector<Between> seen;
    auto next = f.Reversing(0.0);
    std::function<void()> marker = [&] {
        seen.push_back({f.Sequences(), count - f.AnsweredBy(*next), f.List->IsReSolving()});
        ++turn;
        // The marker queues itself again behind the slice that is queued next, so it looks once
        // after each. It stops when the list reports that it has finished; without that condition
        // it would go on queueing itself.
        if (f.List->IsReSolving()) Lumo::UiThread::Post(marker);
    };
    f.Changes.clear();
    f.Notifications.clear();
    f.Host.Replace(next);
    EXPECT_TRUE(f.List->IsReSolving());
    // No processing has happened yet, so these answers were given inside the call to Replace.
    EXPECT_EQ(f.AnsweredBy(*next), ChartDirectionsList::RowsPerTurn) << "the first slice within the announcement";
    // The second slice is already queued at this point. Setting the turn to 0 labels its answers,
    // and the marker posted next runs just behind it.
    turn = 0;
    Lumo::UiThread::Post(marker);
    ChartEnvironment::Process();

    EXPECT_EQ(answeredInTurn, (std::map<int, std::size_t>{
                                  {-1, ChartDirectionsList::RowsPerTurn}, {0, ChartDirectionsList::RowsPerTurn}, {1, 5}}));
    ASSERT_EQ(seen.size(), 2u);
    // Between two slices the rows stand where they stood, those not yet reached with their old answers.
    EXPECT_TRUE(seen[0].ReSolving);
    EXPECT_EQ(seen[0].Order, entryOrder);
    // Two slices have run by the first look, so of 2 x RowsPerTurn + 5 rows only the last five
    // still hold old answers.
    EXPECT_EQ(seen[0].Stale, 5u);
    // After the last slice: every row answered by the new solver and sorted once, in one re-ordering.
    EXPECT_FALSE(seen[1].ReSolving);
    EXPECT_EQ(seen[1].Stale, 0u);
    // Sorting after each slice would show up here as further changes, and rows would jump about
    // while the list is still working.
    EXPECT_EQ(f.Changes, std::vector<DirectionRowsChangeAction>{DirectionRowsChangeAction::Reorder});
    std::vector<int> reversed(entryOrder.rbegin(), entryOrder.rend());
    EXPECT_EQ(f.Sequences(), reversed);
    EXPECT_EQ(f.List->SelectedRow(), selected);
    ASSERT_FALSE(f.Notifications.empty());
    // The selected row got a new answer, so what is displayed for it must be read again, and this
    // comes after the sorting.
    EXPECT_EQ(f.Notifications.back(), "DisplayedDirection");
    EXPECT_EQ(f.RowsChanged, 0) << "the same rows: nothing to save";
}

TEST(ChartDirectionsListTest, WhatHappensBetweenTwoReSolveSlicesRestartsOrEndsTheRest) {
    const std::size_t count = 2 * ChartDirectionsList::RowsPerTurn + 5;
    const struct Case {
        const char* name;
        std::function<void(LongListFixture&)> between; // runs after the first slice
        std::size_t rows;
        double finalOffset; // the days of the solver whose answers every row ends with
    } cases[] = {
        {"a newer solver starts afresh", [](LongListFixture& f) { f.Host.Replace(f.Reversing(500.0)); }, count, 500.0},
        {"rows removed meanwhile stay removed",
         [](LongListFixture& f) { f.List->RemoveDirections({f.List->Rows()[0], f.List->Rows()[count - 1]}, false); },
         count - 2, 0.0},
        {"a drop meanwhile is answered by the new solver and kept",
         [](LongListFixture& f) { f.List->AddDirection(TupleOf(5, 6)); }, count + 1, 0.0},
        {"clearing ends the rest", [](LongListFixture& f) { f.List->ClearDirections(); }, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LongListFixture f(count);
        // The replacement answers the first slice at once and queues the next. The action posted
        // below lands behind that one, so it runs while the last five rows are still waiting.
        f.Host.Replace(f.Reversing(0.0));
        Lumo::UiThread::Post([&] { c.between(f); });
        ChartEnvironment::Process();
        EXPECT_FALSE(f.List->IsReSolving());
        ASSERT_EQ(f.List->Rows().Count(), c.rows);
        // Builds a solver with equal answers for comparison. In the first case the offset of 500
        // dates row 0 at 2452500 instead of 2452000, so an answer left over from the interrupted
        // pass would be noticed.
        const auto last = f.Reversing(c.finalOffset);
        for (const auto& row : f.List->Rows()) {
            // The dropped direction is not among the fixture's tuples, so the solver has no answer
            // for it and reports it as omitted. It is checked by its state because the lookup
            // below would throw.
            if (row->Tuple() == TupleOf(5, 6)) {
                EXPECT_EQ(row->State(), DirectionRowState::Omitted);
                continue;
            }
            EXPECT_EQ(*row->Outcome(), last->Answers.at(row->Tuple())) << row->Sequence();
        }
        // Interrupting the pass must not cost the final sort, so the order is checked whatever
        // happened in between.
        for (std::size_t i = 1; i < f.List->Rows().Count(); ++i)
            ASSERT_TRUE(ChartDirectionsList::Precedes(*f.List->Rows()[i - 1], *f.List->Rows()[i])) << i;
    }
}

TEST(DirectionRowCollectionTest, RowsAddedOrRemovedTogetherAreReportedOncePerRunOfNeighbours) {
    // The list starts as rows 0..4; added rows are numbered from 100 in the order given.
    struct Run {
        // The part of a notification that matters here: what was done, at which index, and to how
        // many neighbouring rows. The defaulted comparison lets whole lists of runs be compared.
        DirectionRowsChangeAction action;
        std::size_t index;
        std::size_t count;
        bool operator==(const Run&) const = default;
    };
    const struct Case {
        const char* name;
        // Positions refer to the list before the call. The reported index counts rows inserted
        // earlier in it: for {0, 2, 2, 4} the second run is reported at 2 + 1 = 3 and the third at
        // 4 + 3 = 7.
        std::vector<std::size_t> insertBefore; // one position per added row
        // Also positions before the call. The runs are reported from the back: for {0, 1, 3} index
        // 3 goes first and then the two rows at 0, so the earlier index is still right when its
        // turn comes.
        std::vector<std::size_t> remove;
        std::vector<int> after;
        std::vector<Run> runs;
    } cases[] = {
        {"all at the end", {5, 5, 5}, {}, {0, 1, 2, 3, 4, 100, 101, 102}, {{DirectionRowsChangeAction::Add, 5, 3}}},
        {"in three gaps",
         {0, 2, 2, 4},
         {},
         {100, 0, 1, 101, 102, 2, 3, 103, 4},
         {{DirectionRowsChangeAction::Add, 0, 1}, {DirectionRowsChangeAction::Add, 3, 2}, {DirectionRowsChangeAction::Add, 7, 1}}},
        {"two runs removed",
         {},
         {0, 1, 3},
         {2, 4},
         {{DirectionRowsChangeAction::Remove, 3, 1}, {DirectionRowsChangeAction::Remove, 0, 2}}},
        {"one removed", {}, {4}, {0, 1, 2, 3}, {{DirectionRowsChangeAction::Remove, 4, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VM::DirectionRowCollection rows;
        // These single insertions happen before the watch is attached, so they do not appear among
        // the runs.
        for (int i = 0; i < 5; ++i) rows.Insert(static_cast<std::size_t>(i), std::make_shared<DirectionRow>(TupleOf(0, 1), i, DirectionRowOrigin::Added, false));
        // A view that knows only the notifications must end with the collection's rows.
        std::vector<DirectionRowPtr> mirror = rows.ToVector();
        std::vector<Run> runs;
        Lumo::EventSubscription<VM::DirectionRowsChange> watch(rows.CollectionChanged, [&](const VM::DirectionRowsChange& change) {
            runs.push_back({change.Action, change.Index, change.Rows.size()});
            ASSERT_FALSE(change.Rows.empty());
            // The single Row repeats the first of Rows, so a reader that looks at one row only
            // still gets a valid one.
            EXPECT_EQ(change.Row, change.Rows.front());
            const auto at = mirror.begin() + static_cast<std::ptrdiff_t>(change.Index);
            if (change.Action == DirectionRowsChangeAction::Add) {
                mirror.insert(at, change.Rows.begin(), change.Rows.end());
            } else {
                // Before erasing, checks that the mirror holds exactly the announced rows at that
                // index. A wrong index or a wrong reporting order would fail here even if the
                // final count happened to match.
                ASSERT_EQ(std::vector<DirectionRowPtr>(at, at + static_cast<std::ptrdiff_t>(change.Rows.size())), change.Rows);
                mirror.erase(at, at + static_cast<std::ptrdiff_t>(change.Rows.size()));
            }
        });
        std::vector<DirectionRowPtr> added;
        for (std::size_t k = 0; k < c.insertBefore.size(); ++k)
            added.push_back(std::make_shared<DirectionRow>(TupleOf(0, 2), 100 + static_cast<int>(k), DirectionRowOrigin::Calculated, false));
        if (!added.empty()) rows.InsertBefore(c.insertBefore, added);
        if (!c.remove.empty()) rows.RemoveAll(c.remove);
        std::vector<int> after;
        for (const auto& row : rows) after.push_back(row->Sequence());
        EXPECT_EQ(after, c.after);
        // The notifications alone led the mirror to the same rows in the same order, which is what
        // a bound view depends on.
        EXPECT_EQ(mirror, rows.ToVector());
        EXPECT_EQ(runs, c.runs);
    }
    VM::DirectionRowCollection rows;
    rows.Insert(0, std::make_shared<DirectionRow>(TupleOf(0, 1), 0, DirectionRowOrigin::Added, false));
    const auto row = std::make_shared<DirectionRow>(TupleOf(0, 2), 1, DirectionRowOrigin::Added, false);
    // With one row the places to insert before are 0 and 1, the latter meaning the end, so 2 is
    // out of range.
    EXPECT_THROW(rows.InsertBefore({2}, {row}), Lumo::ArgumentOutOfRangeException);
    // Position 0 exists, but naming it twice is refused: a row can be removed only once.
    EXPECT_THROW(rows.RemoveAll({0, 0}), Lumo::ArgumentOutOfRangeException);
    EXPECT_EQ(rows.Count(), 1u) << "a refused change changes nothing";
}

// --- Solving and completing ------------------------------------------------------------------------------

TEST(ChartDirectionsListTest, SeedingProjectsSkipsDuplicatesAndSolvesNothingUntilTheFirstSolver) {
    ListFixture f;
    // The same body number under another name. The tuple built from it counts as a duplicate of
    // the first one, so the name plays no part in whether two directions are the same.
    auto stranger = BodyOf(1);
    stranger.Name = "A record of another list";
    const DirectionTuple same(BodyOf(0), stranger, 0.0, SE::DirectionMode::Direct);
    f.List->Seed({TupleOf(0, 1), same, TupleOf(0, 2)});
    ASSERT_EQ(f.List->Rows().Count(), 2u);
    EXPECT_EQ(f.List->Rows()[0]->Tuple().Significator().Name, BodyOf(1).Name) << "projected to the owner's records";
    EXPECT_EQ(f.List->Rows()[0]->DateText(), "\u2026");
    // Seeding restores rows that are already stored, so it announces neither a new capture nor a
    // change to save, and it selects nothing.
    EXPECT_EQ(f.Count("Capture"), 0);
    EXPECT_EQ(f.RowsChanged, 0);
    EXPECT_FALSE(f.List->SelectedRow());

    auto solver = std::make_shared<FakeDirectionSolver>();
    // Only the second tuple gets a date and the first is omitted, so a re-solve followed by a sort
    // must swap them.
    solver->Answers.insert_or_assign(TupleOf(0, 2), SolvedAt(2451545.0));
    f.Host.Replace(solver);
    // No processing is needed before this check: two rows fit into the first slice, which runs
    // within the solver's announcement.
    EXPECT_EQ(f.List->Rows()[0]->Tuple(), TupleOf(0, 2)) << "re-solved and sorted at once";
    EXPECT_EQ(f.Count("DisplayedDirection"), 1);
}

TEST(ChartDirectionsListTest, APendingDropIsRevealedOnlyAfterItsAnswerHasMovedIt) {
    ListFixture f;
    auto solver = f.Host.Replace();
    solver->Answers.insert_or_assign(TupleOf(0, 1), SolvedAt(2451545.0));
    solver->Answers.insert_or_assign(TupleOf(0, 2), Outcomes::Pending{});
    solver->Answers.insert_or_assign(TupleOf(0, 3), Outcomes::Omitted{});
    f.List->AddDirection(TupleOf(0, 1));
    f.List->AddDirection(TupleOf(0, 3));
    // The two earlier drops had final answers and may have been revealed, so the record starts
    // empty for the pending one.
    f.Revealed.clear();
    f.List->AddDirection(TupleOf(0, 2));
    // The dropped row is selected straight away, although it is not revealed until its place is
    // settled.
    const auto dropped = f.List->SelectedRow();
    ASSERT_TRUE(dropped);
    EXPECT_EQ(f.Sequences(), (std::vector<int>{0, 1, 2})) << "inserted among the unsolved rows";
    EXPECT_TRUE(f.Revealed.empty());
    // Only the pending drop started a completion; the solved and the omitted one were final from
    // the start.
    ASSERT_EQ(solver->Completions.size(), 1u);

    // 2451000 lies before the 2451545 of the row in front, so the answer takes the dropped row
    // from the last place to the first. Revealing it earlier would have scrolled to a place it was
    // about to leave.
    f.CompleteNext(SolvedAt(2451000.0));
    ChartEnvironment::Process();
    EXPECT_EQ(f.List->Rows()[0], dropped);
    EXPECT_EQ(f.Revealed, std::vector<DirectionRowPtr>{dropped});
    EXPECT_EQ(f.List->SelectedRow(), dropped);
}

TEST(ChartDirectionsListTest, CompletionsArrivingTogetherCauseOneSortAndALateOneIsIgnored) {
    ListFixture f;
    auto solver = f.Host.Replace();
    solver->HonoursCancellation = false; // the third answer arrives although its solver was dropped
    for (int s : {1, 2, 3}) solver->Answers.insert_or_assign(TupleOf(0, s), Outcomes::Pending{});
    for (int s : {1, 2, 3}) f.List->AddDirection(TupleOf(0, s));
    ASSERT_EQ(solver->Completions.size(), 3u);
    f.Changes.clear();
    // Both answers are set before the queue runs. Sequence 0 gets 2451003 and sequence 1 gets
    // 2451001, so the one sort puts 1 before 0, with the unanswered 2 last.
    f.CompleteNext(SolvedAt(2451003.0));
    f.CompleteNext(SolvedAt(2451001.0));
    ChartEnvironment::Process();
    EXPECT_EQ(f.Sequences(), (std::vector<int>{1, 0, 2}));
    // One posted sort, which moved the row of sequence 1 once.
    EXPECT_EQ(f.Changes, std::vector<DirectionRowsChangeAction>{DirectionRowsChangeAction::Move});

    // The third answer arrives after the host replaced its solver: the re-solve's answer stands.
    auto third = solver->Completions.front();
    // Taken off the queue by hand, because its result has to be set after the replacement and on
    // the old solver's completion.
    solver->Completions.pop_front();
    auto next = std::make_shared<FakeDirectionSolver>();
    next->Answers = solver->Answers;
    // The new answer must differ visibly from the late one: Omitted against a date of 2450000,
    // which would make the row solved and put it first.
    next->Answers.insert_or_assign(TupleOf(0, 3), Outcomes::Omitted{});
    f.Host.Replace(next);
    third.Result.SetResult(SolvedAt(2450000.0));
    ChartEnvironment::Process();
    EXPECT_EQ(f.RowFor(TupleOf(0, 3))->State(), DirectionRowState::Omitted);
}

TEST(ChartDirectionsListTest, ASolverThatThrowsLeavesTheRowWithoutAnAnswerAndLogsAWarning) {
    ListFixture f;
    auto solver = f.Host.Replace();
    // The solver throws for this tuple instead of returning an outcome. The row must still be
    // listed, because the user's drop is kept whether or not it can be dated.
    solver->Throwing.push_back(TupleOf(0, 1));
    f.List->AddDirection(TupleOf(0, 1));
    ASSERT_EQ(f.List->Rows().Count(), 1u);
    EXPECT_FALSE(f.List->Rows()[0]->Outcome());
    EXPECT_TRUE(f.Logger->Contains("A direction could not be solved"));
    // A preview of the same direction meets the same exception and gives no text instead of
    // passing it on.
    EXPECT_EQ(f.List->Describe(TupleOf(0, 1)), std::nullopt);
}

TEST(ChartDirectionsListTest, AFailedCompletionKeepsThePendingAnswerAndIsLogged) {
    ListFixture f;
    auto solver = f.Host.Replace();
    solver->Answers.insert_or_assign(TupleOf(0, 1), Outcomes::Pending{});
    f.List->AddDirection(TupleOf(0, 1));
    auto completion = solver->Completions.front();
    // The completion fails with an exception in place of a result. The row keeps the pending
    // answer it had, and the failure is only logged.
    completion.Result.SetException(std::make_exception_ptr(Lumo::InvalidOperationException("no ephemeris")));
    ChartEnvironment::Process();
    EXPECT_EQ(f.List->Rows()[0]->State(), DirectionRowState::Pending);
    EXPECT_TRUE(f.Logger->Contains(ChartDirectionsList::CompletionFailedMessage));
}

// --- Adding, selecting, removing -------------------------------------------------------------------------

TEST(ChartDirectionsListTest, AddingAListedDirectionSelectsAndRevealsTheExistingRow) {
    ListFixture f;
    auto solver = f.Host.Replace();
    solver->Answers.insert_or_assign(TupleOf(0, 1), SolvedAt(2451545.0));
    f.List->AddDirection(TupleOf(0, 1));
    f.List->AddDirection(TupleOf(0, 2));
    // The dated direction stands before the omitted one, so this is the row that the repeated drop
    // must find. The second drop had moved the selection away from it.
    const auto first = f.List->Rows()[0];
    f.Revealed.clear();
    f.List->AddDirection(TupleOf(0, 1));
    EXPECT_EQ(f.List->Rows().Count(), 2u);
    EXPECT_EQ(f.List->SelectedRow(), first);
    EXPECT_EQ(f.Revealed, std::vector<DirectionRowPtr>{first});
    // Two new rows were announced. The repeated drop changed only the selection, so there is
    // nothing more to save.
    EXPECT_EQ(f.RowsChanged, 2);
}

TEST(ChartDirectionsListTest, TheDisplayedDirectionSkipsUnavailableRowsAndFollowsTheSelectedRowsState) {
    ListFixture f;
    auto solver = f.Host.Replace();
    solver->Answers.insert_or_assign(TupleOf(0, 1), Outcomes::Unavailable{});
    solver->Answers.insert_or_assign(TupleOf(0, 2), Outcomes::Omitted{});
    f.List->AddDirection(TupleOf(0, 1));
    // The row is listed and selected by the drop, but an unavailable direction is not displayed.
    EXPECT_EQ(f.List->DisplayedDirection(), std::nullopt);
    f.List->AddDirection(TupleOf(0, 2));
    // An omitted direction has no date and is displayed all the same, unlike an unavailable one.
    EXPECT_EQ(f.List->DisplayedDirection(), TupleOf(0, 2));
    f.Notifications.clear();
    // Setting the same outcome raises the row's eight notifications again. The list must answer
    // with one of its own and not with eight.
    f.List->SelectedRow()->Set(Outcomes::Omitted{});
    EXPECT_EQ(f.Count("DisplayedDirection"), 1) << "only the row's State notification counts";
    // Selecting the row that is already selected announces nothing.
    f.List->SetSelectedRow(f.List->SelectedRow());
    EXPECT_EQ(f.Count("SelectedRow"), 0);
}

TEST(ChartDirectionsListTest, RemovingAndClearing) {
    ListFixture f;
    // This solver has no answers, so the rows are omitted and stay in the order they are added,
    // which makes the indexes below predictable.
    f.Host.Replace();
    for (int s : {1, 2, 3}) f.List->AddDirection(TupleOf(0, s));
    const auto removed = f.List->Rows()[2];
    f.List->SetSelectedRow(removed);
    f.Notifications.clear();

    // The command without a parameter removes the selected row.
    f.List->RemoveDirectionsCmd()->Execute(std::nullopt);
    EXPECT_EQ(f.List->Rows().Count(), 2u);
    EXPECT_FALSE(f.List->SelectedRow());
    EXPECT_EQ(f.Count("Capture"), 1);

    // A row no longer listed changes nothing.
    f.Notifications.clear();
    // The row was removed above and is passed again through the pointer the test kept, so it is no
    // longer found and the list announces no new capture.
    f.List->RemoveDirections({removed}, true);
    EXPECT_EQ(f.Count("Capture"), 0);

    // Only the rows of the parameter, skipping empty entries.
    f.List->RemoveDirectionsCmd()->Execute(std::vector<DirectionRowPtr>{nullptr, f.List->Rows()[0]});
    EXPECT_EQ(f.List->Rows().Count(), 1u);

    f.Notifications.clear();
    f.List->ClearDirectionsCmd()->Execute();
    EXPECT_TRUE(f.List->Rows().Empty());
    // Clearing first disarms the calculation and then announces the new capture, in this order.
    EXPECT_EQ(f.Notifications, (std::vector<std::string>{"IsCalculationArmed", "Capture"}));
    f.Notifications.clear();
    f.List->ClearDirections();
    EXPECT_EQ(f.Notifications, std::vector<std::string>{"IsCalculationArmed"}) << "an empty list: no Capture";
    EXPECT_EQ(f.List->Capture().size(), 0u);
}

TEST(ChartDirectionsListTest, CaptureIsInTheOrderTheRowsCame) {
    ListFixture f;
    auto solver = f.Host.Replace();
    // Only the last direction added is dated, so it is shown first although it was entered last.
    solver->Answers.insert_or_assign(TupleOf(0, 3), SolvedAt(2451545.0));
    for (int s : {1, 2, 3}) f.List->AddDirection(TupleOf(0, s));
    EXPECT_EQ(f.List->Rows()[0]->Tuple(), TupleOf(0, 3));
    // Capture follows the order of entry and not the order shown, so stored directions do not
    // change places when dates change.
    EXPECT_EQ(f.List->Capture(), (std::vector<DirectionTuple>{TupleOf(0, 1), TupleOf(0, 2), TupleOf(0, 3)}));
}

// --- Nearest direction -------------------------------------------------------------------------------------

TEST(ChartDirectionsListTest, TheNearestDirectionIsMeasuredFromNoonOnTheWallClock) {
    ListFixture f;
    auto solver = f.Host.Replace();
    EXPECT_FALSE(f.List->FindNearestDirectionCmd()->CanExecute()) << "no solved row";
    // 02:00 the day after is 14 hours from noon, 23:00 the day before 13 hours.
    solver->Answers.insert_or_assign(TupleOf(0, 1), SolvedAt(2451000.0, WallClock(2020, 5, 11, 2)));
    solver->Answers.insert_or_assign(TupleOf(0, 2), SolvedAt(2451001.0, WallClock(2020, 5, 9, 23)));
    // Equal distances: the earlier row in list order wins.
    solver->Answers.insert_or_assign(TupleOf(0, 3), SolvedAt(2452000.0, WallClock(2021, 1, 1, 12)));
    solver->Answers.insert_or_assign(TupleOf(0, 4), SolvedAt(2452001.0, WallClock(2021, 1, 3, 12)));
    for (int s : {1, 2, 3, 4}) f.List->AddDirection(TupleOf(0, s));
    // The distance is measured from noon on this day, so a direction late on the day before can be
    // nearer than one early on the day after.
    f.List->SetSearchDate(QDate(2020, 5, 10));
    ASSERT_TRUE(f.List->FindNearestDirectionCmd()->CanExecute());
    f.Revealed.clear();
    f.List->FindNearestDirectionCmd()->Execute();
    // 13 hours beat 14. Both dates are one calendar day away, so comparing whole days would have
    // found a tie and taken the row that is earlier in the list.
    EXPECT_EQ(f.List->SelectedRow()->Tuple(), TupleOf(0, 2));
    EXPECT_EQ(f.Revealed.size(), 1u);
    // Noon on 1 January and noon on 3 January are both 24 hours from noon on the 2nd, so the row
    // that comes first in the list is chosen.
    EXPECT_EQ(f.List->NearestTo(QDate(2021, 1, 2))->Tuple(), TupleOf(0, 3));

    f.Notifications.clear();
    f.List->SetSearchDate(std::nullopt);
    EXPECT_EQ(f.Count("SearchDate"), 1);
    // Solved rows are still there, so it is the missing date alone that turns the command off.
    EXPECT_FALSE(f.List->FindNearestDirectionCmd()->CanExecute());
    EXPECT_FALSE(f.List->NearestTo(std::nullopt));
}

// --- Copying -----------------------------------------------------------------------------------------------

TEST(ChartDirectionsListTest, CopyingJoinsTheRowsWithCrLfAndCopiesNothingWithoutRows) {
    ListFixture f;
    auto solver = f.Host.Replace();
    for (int s : {1, 2, 3}) f.List->AddDirection(TupleOf(0, s));
    const auto rows = f.List->Rows().ToVector();
    // Adding left the last row selected. Without this line the call below would have no parameter
    // but still a selection, and would not be the case of nothing to copy.
    f.List->SetSelectedRow(nullptr);
    TestSupport::Await(f.List->ExecuteCopyDirectionsCmdAsync(std::nullopt));
    EXPECT_TRUE(f.Clipboard->Texts.empty());

    TestSupport::Await(f.List->ExecuteCopyDirectionsCmdAsync(rows));
    ASSERT_EQ(f.Clipboard->Texts.size(), 1u);
    // The line break stands between rows only, so the copied text does not end with one.
    EXPECT_EQ(f.Clipboard->Texts[0], rows[0]->CopyText() + "\r\n" + rows[1]->CopyText() + "\r\n" + rows[2]->CopyText());

    // The clipboard now fails. The awaited command still ends normally and the failure goes to the
    // log.
    f.Clipboard->Fail = true;
    TestSupport::Await(f.List->ExecuteCopyDirectionsCmdAsync(rows));
    EXPECT_TRUE(f.Logger->Contains(ChartDirectionsList::CopyFailedMessage));

    // A list built without a clipboard reports that copying is not available, so a view can hide
    // the command.
    ListFixture without(false);
    EXPECT_FALSE(without.List->IsCopyAvailable());
    EXPECT_TRUE(f.List->IsCopyAvailable());
}

// --- Calculation -------------------------------------------------------------------------------------------

DS::SolvedDirection Found(const DirectionTuple& tuple, double julianDay) {
    // The wall clock date is the same for each direction made here, so the order the tests see can
    // come only from the Julian day.
    return DS::SolvedDirection{tuple, SolutionAt(julianDay, WallClock(2000, 1, 1))};
}

TEST(ChartDirectionsListTest, ArmingWithoutASolverWaitsForTheSolversArrival) {
    ListFixture f;
    f.Host.Enabled = true;
    ASSERT_TRUE(f.List->CalculateDirectionsCmd()->CanExecute());
    // Armed with no solver held: the request is remembered, and the inputs stay unread until a
    // batch can start.
    f.List->CalculateDirectionsCmd()->Execute();
    EXPECT_TRUE(f.List->IsCalculationArmed());
    EXPECT_EQ(f.InputReads, 0);
    // The batch starts within the solver's announcement, as no processing comes before the next
    // check.
    auto solver = f.Host.Replace();
    ASSERT_EQ(solver->Batches.size(), 1u);
    EXPECT_EQ(solver->Batches[0].Request.MaxYears, 90);
    // Sun and Moon to Mercury at the conjunction.
    EXPECT_EQ(solver->Batches[0].Request.Count(), 2u);
    // The later direction is given first, 2451600 before 2451500, so the order checked below is
    // the work of the list and not of the solver.
    solver->Batches[0].Result.SetResult({Found(TupleOf(1, 2), 2451600.0), Found(TupleOf(0, 2), 2451500.0)});
    ChartEnvironment::Process();
    ASSERT_EQ(f.List->Rows().Count(), 2u);
    EXPECT_EQ(f.List->Rows()[0]->Tuple(), TupleOf(0, 2));
    EXPECT_EQ(f.List->Rows()[0]->Origin(), DirectionRowOrigin::Calculated);
    // Two rows arrived in one population, which counts as one change to save.
    EXPECT_EQ(f.RowsChanged, 1);

    ListFixture disabled;
    disabled.Host.Enabled = false;
    EXPECT_FALSE(disabled.List->CalculateDirectionsCmd()->CanExecute());
}

TEST(ChartDirectionsListTest, DismissedRowsStayOutUntilDroppedAgainOrRearmed) {
    ListFixture f;
    auto solver = f.Host.Replace();
    f.List->CalculateDirectionsCmd()->Execute();
    const std::vector<DS::SolvedDirection> found{Found(TupleOf(0, 2), 2451500.0), Found(TupleOf(1, 2), 2451600.0)};
    // Runs one more population and answers it at once. The newest batch is taken because earlier
    // ones have already been answered.
    auto populate = [&] {
        f.List->RequestPopulation();
        auto batch = solver->Batches.back();
        batch.Result.SetResult(found);
        ChartEnvironment::Process();
    };
    solver->Batches.back().Result.SetResult(found);
    ChartEnvironment::Process();
    ASSERT_EQ(f.List->Rows().Count(), 2u);

    // Removing a calculated row counts as dismissing it, which the list remembers for later
    // populations.
    f.List->RemoveDirectionsCmd()->Execute(std::vector<DirectionRowPtr>{f.RowFor(TupleOf(0, 2))});
    populate();
    EXPECT_FALSE(f.RowFor(TupleOf(0, 2))) << "a dismissed row does not come back";

    // Dropping the direction by hand lifts the dismissal and makes the row the user's own, so its
    // origin is Added from now on, even when a population finds it again.
    f.List->AddDirection(TupleOf(0, 2));
    populate();
    ASSERT_TRUE(f.RowFor(TupleOf(0, 2)));
    EXPECT_EQ(f.RowFor(TupleOf(0, 2))->Origin(), DirectionRowOrigin::Added);
    EXPECT_EQ(f.List->Rows().Count(), 2u) << "the hand-added row stays single";

    // A population that no longer finds it leaves the added row and drops the calculated one.
    f.List->RequestPopulation();
    // An empty result takes away what earlier calculations put there. Rows added by hand are not
    // the calculation's to remove.
    solver->Batches.back().Result.SetResult({});
    ChartEnvironment::Process();
    EXPECT_TRUE(f.RowFor(TupleOf(0, 2)));
    EXPECT_FALSE(f.RowFor(TupleOf(1, 2)));

    // Re-arming forgets the dismissals.
    f.List->RemoveDirections({f.RowFor(TupleOf(0, 2))}, true);
    // The direction was removed with dismissal just before, yet it is back after this run because
    // arming starts with no dismissals.
    f.List->CalculateDirectionsCmd()->Execute();
    solver->Batches.back().Result.SetResult(found);
    ChartEnvironment::Process();
    EXPECT_EQ(f.List->Rows().Count(), 2u);

    // Clearing disarms: a solver change does not populate again.
    f.List->ClearDirections();
    // A solver change while armed would have started a batch within Replace, so a count of zero
    // shows that clearing disarmed the calculation.
    const auto batches = f.Host.Replace()->Batches.size();
    EXPECT_EQ(batches, 0u);
    EXPECT_FALSE(f.List->IsCalculationArmed());
}

TEST(ChartDirectionsListTest, TwoRequestsDuringABatchGiveOneMoreRunAndTheRunningResultIsNotShown) {
    ListFixture f;
    auto solver = f.Host.Replace();
    f.List->CalculateDirectionsCmd()->Execute();
    // Requests made while a batch runs do not start another beside it. They mark the running one
    // as outdated, and two of them still lead to one more run.
    f.List->RequestPopulation();
    f.List->RequestPopulation();
    ASSERT_EQ(solver->Batches.size(), 1u);
    solver->Batches[0].Result.SetResult({Found(TupleOf(0, 2), 2451500.0)});
    ChartEnvironment::Process();
    // The first batch succeeded, but its inputs had been superseded by the time it ended, so its
    // direction must not appear, not even briefly.
    EXPECT_TRUE(f.List->Rows().Empty());
    ASSERT_EQ(solver->Batches.size(), 2u);
    // Read once for each batch started, so the second run works with the inputs as they are then.
    EXPECT_EQ(f.InputReads, 2);
    solver->Batches[1].Result.SetResult({Found(TupleOf(1, 2), 2451500.0)});
    ChartEnvironment::Process();
    ASSERT_EQ(f.List->Rows().Count(), 1u);
    EXPECT_EQ(f.List->Rows()[0]->Tuple(), TupleOf(1, 2));
    // The second run answered both requests, so its end does not start a third.
    EXPECT_EQ(solver->Batches.size(), 2u);

    // A failed batch is logged and keeps the rows.
    f.List->RequestPopulation();
    solver->Batches.back().Result.SetException(std::make_exception_ptr(Lumo::InvalidOperationException("pool")));
    ChartEnvironment::Process();
    EXPECT_TRUE(f.Logger->Contains(ChartDirectionsList::CalculationFailedMessage));
    EXPECT_EQ(f.List->Rows().Count(), 1u);

    // A result that arrives when nothing is armed changes nothing.
    f.List->RequestPopulation();
    f.List->ClearDirections();
    solver->Batches.back().Result.SetResult({Found(TupleOf(0, 2), 2451500.0)});
    ChartEnvironment::Process();
    EXPECT_TRUE(f.List->Rows().Empty());
}

// A calculation of more rows than one turn takes, perfecting in the reverse of the solver's order.
std::vector<DS::SolvedDirection> LargePopulation(std::size_t count) {
    std::vector<DS::SolvedDirection> found;
    // The first direction perfects at 2460000 and each later one a day earlier, so the list must
    // show them in reverse while still numbering them in the solver's order.
    for (std::size_t i = 0; i < count; ++i)
        found.push_back(Found(TupleOf(0, 1, 0.25 * static_cast<double>(i)), 2460000.0 - static_cast<double>(i)));
    return found;
}

TEST(ChartDirectionsListTest, ALargeCalculationArrivesInOrderedSlicesOfOneInsertEachAndIsAnnouncedOnce) {
    ListFixture f;
    auto solver = f.Host.Replace();
    f.List->AddDirection(TupleOf(5, 6)); // omitted by the solver: stays after every solved row
    f.List->CalculateDirectionsCmd()->Execute();
    const std::size_t count = 2 * ChartDirectionsList::RowsPerTurn + 5;
    std::vector<std::size_t> slices;
    std::vector<int> announcedBefore;
    Lumo::EventSubscription<VM::DirectionRowsChange> watch(f.List->Rows().CollectionChanged, [&](const VM::DirectionRowsChange& change) {
        // Anything other than an insertion is written down as 0, so a move or a removal between
        // slices would break the expected list of sizes.
        slices.push_back(change.Action == DirectionRowsChangeAction::Add ? change.Rows.size() : 0);
        // Notes how many announcements had been made when each slice arrived. A save announced
        // after every slice would appear here as 0, 1, 2.
        announcedBefore.push_back(f.RowsChanged);
        EXPECT_TRUE(f.List->IsApplyingPopulation());
    });
    // The drop above already counted as a change, so the counter restarts for the calculation
    // alone.
    f.RowsChanged = 0;
    f.Notifications.clear();
    solver->Batches.back().Result.SetResult(LargePopulation(count));
    ChartEnvironment::Process();

    EXPECT_EQ(slices, (std::vector<std::size_t>{ChartDirectionsList::RowsPerTurn, ChartDirectionsList::RowsPerTurn, 5}));
    EXPECT_EQ(announcedBefore, (std::vector<int>{0, 0, 0})) << "announced once, after the last slice";
    EXPECT_EQ(f.RowsChanged, 1);
    EXPECT_EQ(f.Count("Capture"), 1);
    EXPECT_FALSE(f.List->IsApplyingPopulation());
    // The calculated rows and the one dropped by hand.
    ASSERT_EQ(f.List->Rows().Count(), count + 1);
    for (std::size_t i = 1; i < f.List->Rows().Count(); ++i)
        ASSERT_TRUE(ChartDirectionsList::Precedes(*f.List->Rows()[i - 1], *f.List->Rows()[i])) << i;
    EXPECT_EQ(f.List->Rows()[count]->Tuple(), TupleOf(5, 6));
    // Capture keeps the order of entry: the dropped row, then the calculation in the solver's order.
    const auto captured = f.List->Capture();
    ASSERT_EQ(captured.size(), count + 1);
    EXPECT_EQ(captured[0], TupleOf(5, 6));
    // Aspect 0 was first in the solver's result but perfects last. It is captured right behind the
    // dropped row although it is shown after the other solved rows.
    EXPECT_EQ(captured[1], TupleOf(0, 1, 0.0));
    EXPECT_EQ(captured[count], TupleOf(0, 1, 0.25 * static_cast<double>(count - 1)));
}

TEST(ChartDirectionsListTest, WhatHappensBetweenTwoSlicesShapesOrEndsTheRest) {
    const std::size_t count = 2 * ChartDirectionsList::RowsPerTurn + 5;
    // The solver's first direction perfects last, so it comes with the last slice.
    const DirectionTuple late = TupleOf(0, 1, 0.0);
    const struct Case {
        const char* name;
        std::function<void(ListFixture&)> between; // runs after the first slice
        std::size_t rows;
        // How often the list reports a change to save. The drop gives 2, one for itself and one
        // for the finished population. Clearing, a new solver and re-arming each give 1 for the
        // rows changed so far, and disposal gives none.
        int announced;
        bool newBatch;
    } cases[] = {
        {"a drop of a direction still to come is listed once, selected and revealed",
         [late](ListFixture& f) { f.List->AddDirection(late); }, count, 2, false},
        {"a selection made meanwhile stays",
         [](ListFixture& f) { f.List->SetSelectedRow(f.List->Rows()[3]); }, count, 1, false},
        {"a new solver ends the rest and calculates again", [](ListFixture& f) { f.Host.Replace(); },
         ChartDirectionsList::RowsPerTurn, 1, true},
        {"re-arming ends the rest and calculates again",
         [](ListFixture& f) { f.List->CalculateDirectionsCmd()->Execute(); }, ChartDirectionsList::RowsPerTurn, 1, true},
        {"clearing ends the rest", [](ListFixture& f) { f.List->ClearDirections(); }, 0, 1, false},
        {"disposal ends the rest", [](ListFixture& f) { f.List->Dispose(); }, ChartDirectionsList::RowsPerTurn, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f;
        auto solver = f.Host.Replace();
        f.List->CalculateDirectionsCmd()->Execute();
        DirectionRowPtr selected;
        bool posted = false;
        Lumo::EventSubscription<VM::DirectionRowsChange> watch(f.List->Rows().CollectionChanged, [&](const VM::DirectionRowsChange&) {
            // Only the first slice posts the action. Later slices, and the removal made by
            // clearing, pass through here as well and must not post it again.
            if (std::exchange(posted, true)) return;
            // Queued behind this slice, ahead of the next one.
            Lumo::UiThread::Post([&] {
                c.between(f);
                // Remembers the selection right after the action, so the check at the end shows
                // whether the remaining slices disturbed it.
                selected = f.List->SelectedRow();
            });
        });
        solver->Batches.back().Result.SetResult(LargePopulation(count));
        ChartEnvironment::Process();
        EXPECT_EQ(f.List->Rows().Count(), c.rows);
        EXPECT_EQ(f.RowsChanged, c.announced);
        EXPECT_FALSE(f.List->IsApplyingPopulation());
        // Disposal drops the selection even though the rows stay, so for that case nothing is
        // expected to be selected.
        EXPECT_EQ(f.List->SelectedRow(), f.List->IsDisposed() ? nullptr : selected);
        // Batches belong to a solver. After a replacement the new solver holds only its own first
        // batch, while re-arming adds a second to the same solver. In the other cases the count
        // stays at the one that was started.
        EXPECT_EQ(f.Host.Solver->Batches.size(), c.newBatch ? (f.Host.Solver == solver ? 2u : 1u) : (f.Host.Solver == solver ? 1u : 0u));
        for (std::size_t i = 1; i < f.List->Rows().Count(); ++i)
            ASSERT_TRUE(ChartDirectionsList::Precedes(*f.List->Rows()[i - 1], *f.List->Rows()[i])) << i;
        if (std::string(c.name).starts_with("a drop")) {
            const auto rows = f.List->Rows().ToVector();
            // The direction was both dropped by hand and still to come from the calculation. The
            // later slice must recognise it and not insert it a second time.
            EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const DirectionRowPtr& r) { return r->Tuple() == late; }), 1);
            ASSERT_TRUE(f.RowFor(late));
            EXPECT_EQ(f.RowFor(late)->Origin(), DirectionRowOrigin::Added);
            EXPECT_EQ(f.List->SelectedRow(), f.RowFor(late));
            EXPECT_EQ(f.Revealed, std::vector<DirectionRowPtr>{f.RowFor(late)});
        }
    }
}

TEST(ChartDirectionsListTest, ASolverChangeStopsTheRunningBatch) {
    ListFixture f;
    auto solver = f.Host.Replace();
    f.List->CalculateDirectionsCmd()->Execute();
    // Taken before the replacement, because the old solver's batch is no longer reachable through
    // the host afterwards.
    const auto token = solver->Batches[0].Token;
    auto next = f.Host.Replace();
    // The stop is requested within the announcement, before any processing, so the old solver does
    // not go on with work whose result would be thrown away.
    EXPECT_TRUE(token.stop_requested());
    ChartEnvironment::Process();
    EXPECT_EQ(next->Batches.size(), 1u) << "the armed calculation runs again for the new solver";
}

// --- Preview -----------------------------------------------------------------------------------------------

TEST(ChartDirectionsListTest, APendingPreviewCompletesOnceAndASolverChangeDiscardsIt) {
    ListFixture f;
    EXPECT_EQ(f.List->Describe(TupleOf(0, 1)), std::nullopt) << "no solver";
    auto solver = f.Host.Replace();
    solver->Answers.insert_or_assign(TupleOf(0, 2), SolvedAt(2451545.0));
    // This answer is final, so the label is complete at once and no completion is started for it.
    EXPECT_TRUE(f.List->Describe(TupleOf(0, 2)));
    EXPECT_TRUE(solver->Completions.empty());

    // A pending answer may carry an arc, which gives the preview something to show while the date
    // is still being worked out.
    solver->Answers.insert_or_assign(TupleOf(0, 1), Outcomes::Pending{DS::DirectionSolutionDetails::Arc{12.0}});
    int completed = 0;
    Lumo::EventSubscription<> s(f.List->PreviewCompleted, [&] { ++completed; });
    const auto provisional = f.List->Describe(TupleOf(0, 1));
    // During a drag the same direction may be described again and again. The second call returns
    // the remembered label without asking for another completion.
    EXPECT_EQ(f.List->Describe(TupleOf(0, 1)), provisional);
    ASSERT_EQ(solver->Completions.size(), 1u) << "the memo keeps a second completion from starting";

    // The preview is announced as complete only when this result has been processed, and the next
    // description then contains the date.
    f.CompleteNext(SolvedAt(2451545.0, WallClock(2000, 1, 1, 12)));
    ChartEnvironment::Process();
    EXPECT_EQ(completed, 1);
    const auto final = f.List->Describe(TupleOf(0, 1));
    EXPECT_NE(final, provisional);
    EXPECT_NE(final->find("2000"), std::string::npos);

    // A new provisional label, then a solver change before its completion.
    solver->Answers.insert_or_assign(TupleOf(0, 1), Outcomes::Pending{DS::DirectionSolutionDetails::Arc{13.0}});
    f.List->Describe(TupleOf(0, 1));
    ASSERT_EQ(solver->Completions.size(), 1u);
    auto late = solver->Completions.front();
    auto next = f.Host.Replace();
    // Nobody will read the old solver's answer any more, so its completion is told to stop at
    // once.
    EXPECT_TRUE(late.Token.stop_requested());
    late.Result.TrySetResult(SolvedAt(2451545.0)); // too late: already cancelled
    ChartEnvironment::Process();
    // Still the one announcement from before: the discarded completion must not make a view
    // refresh a label that belongs to the old solver.
    EXPECT_EQ(completed, 1);
    // The new solver took over the pending answer, so describing the direction again has to start
    // a completion there. A label remembered from before would have hidden that.
    f.List->Describe(TupleOf(0, 1));
    EXPECT_EQ(next->Completions.size(), 1u) << "the memo was cleared";
}

TEST(ChartDirectionsListTest, DisposalEndsTheWorkButKeepsTheRows) {
    ListFixture f;
    auto solver = f.Host.Replace();
    solver->Answers.insert_or_assign(TupleOf(0, 1), Outcomes::Pending{});
    // Leaves one row completion waiting, and the calculation below leaves one batch running, so
    // disposal meets both kinds of work.
    f.List->AddDirection(TupleOf(0, 1));
    f.List->CalculateDirectionsCmd()->Execute();
    const auto batch = solver->Batches[0].Token;
    f.List->Dispose();
    // The batch is stopped, but the row's completion is treated differently: its result is still
    // accepted below.
    EXPECT_TRUE(batch.stop_requested());
    EXPECT_FALSE(f.List->SelectedRow());
    EXPECT_EQ(f.List->Rows().Count(), 1u);
    f.CompleteNext(SolvedAt(2451545.0));
    ChartEnvironment::Process();
    EXPECT_EQ(f.List->Rows()[0]->State(), DirectionRowState::Solved) << "a completion in flight may still land";
    // The replacement copies the Pending answer for this tuple. If the list still followed the
    // host, the row would go back from Solved to Pending.
    f.Host.Replace();
    EXPECT_EQ(f.List->Rows()[0]->State(), DirectionRowState::Solved) << "no longer following the host";
}

} // namespace
} // namespace ChartTests

namespace ChartTests {
namespace {

// Views reach the list through these descriptors by name, so a wrong name or a missing setter
// would show up only when a binding is used. Only the selection and the search date may be
// written.
TEST(ChartDirectionsListTest, TheBindingDescriptorsNameTheMembersAndWriteOnlyTheSettableOnes) {
    struct Case {
        const Lumo::PropertyDescriptorPtr& descriptor;
        const char* name;
        bool settable;
    };
    const Case cases[] = {
        {VM::IDirectionsList::RowsProperty(), "Rows", false},
        {VM::IDirectionsList::SelectedRowProperty(), "SelectedRow", true},
        {VM::IDirectionsList::SearchDateProperty(), "SearchDate", true},
        {VM::IDirectionsList::GoToDirectionCmdProperty(), "GoToDirectionCmd", false},
        {VM::IDirectionsList::IsCopyAvailableProperty(), "IsCopyAvailable", false},
        {VM::IDirectionsList::CalculateDirectionsCmdProperty(), "CalculateDirectionsCmd", false},
        {VM::IDirectionsList::RemoveDirectionsCmdProperty(), "RemoveDirectionsCmd", false},
        {VM::IDirectionsList::ClearDirectionsCmdProperty(), "ClearDirectionsCmd", false},
        {VM::IDirectionsList::CopyDirectionsCmdProperty(), "CopyDirectionsCmd", false},
        {VM::IDirectionsList::FindNearestDirectionCmdProperty(), "FindNearestDirectionCmd", false},
        {VM::ChartViewModelBase::DirectionsListProperty(), "DirectionsList", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.descriptor->Name(), QString(c.name));
        EXPECT_EQ(c.descriptor->CanSet(), c.settable);
    }

    ListFixture f;
    f.Host.Replace();
    f.List->AddDirection(TupleOf(0, 1));
    f.List->AddDirection(TupleOf(0, 2));
    // The cast matters: the variant must hold the interface pointer type that the descriptors
    // belong to, not a pointer to the concrete list.
    const QVariant source = QVariant::fromValue(static_cast<VM::IDirectionsList*>(f.List.get()));
    // The second drop is selected at this point, so writing row 0 is a real change and not a
    // repeat.
    VM::IDirectionsList::SelectedRowProperty()->SetValue(source, QVariant::fromValue(f.List->Rows()[0]));
    EXPECT_EQ(f.List->SelectedRow(), f.List->Rows()[0]);
    // An empty variant stands for no date, which is how a cleared date field reaches the list.
    VM::IDirectionsList::SearchDateProperty()->SetValue(source, QVariant());
    EXPECT_FALSE(f.List->SearchDate());
    VM::IDirectionsList::SearchDateProperty()->SetValue(source, QVariant::fromValue(QDate(2001, 2, 3)));
    EXPECT_EQ(f.List->SearchDate(), QDate(2001, 2, 3));
    // Compares addresses: the descriptor must hand out the list's own collection, because a copy
    // would not report later changes to a view.
    EXPECT_EQ(VM::IDirectionsList::RowsProperty()->GetValue(source).value<const VM::DirectionRowCollection*>(),
              &f.List->Rows());
    // The source must offer an object that a binding can listen to; without one, changes would not
    // reach the view.
    EXPECT_NE(VM::IDirectionsList::RowsProperty()->NotifierOfSource(source), nullptr);
}

} // namespace
} // namespace ChartTests
