/*
 * Keeps direction rows in order of perfection and has the host's current solver answer them. Rows
 * come from seeding, from single additions and from a calculation, which runs from the command
 * through ProducePopulationAsync and ApplyPopulation into slices of rows, one slice per UI turn. A
 * solver change answers all listed rows again in similar slices and repeats an armed calculation.
 * Posted turns carry a generation number and the shared m_alive flag, so a turn that belongs to
 * replaced work or to a destroyed list does nothing. Answers that arrive late post one sort for
 * the whole list.
 */
#include "Controls.Charts.ViewModels/ChartDirectionsList.h"

#include "Common/Exceptions.h"
#include "Common/TaskGuard.h"
#include "Common/UiThread.h"
#include "Controls.Charts/DirectionSolving/DirectionCombinations.h"
#include "Controls.Charts/Layout/DirectionText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace Lumo::Controls::Charts::ViewModels {

namespace Outcomes = DirectionSolveOutcomes;
using Layout::DirectionText;

namespace {

constexpr std::int64_t TicksPerSecond = SwissEphemeris::WallClockDateTime::TicksPerSecond;
constexpr std::int64_t TicksPerDay = 86400 * TicksPerSecond;

// Plain clock arithmetic: ticks since a fixed day, without any zone.
std::int64_t ClockTicks(const QDate& date, std::int64_t ticksOfDay) {
    // Differences between two results are plain clock distances: noon on one day and 06:00 on the
    // next are 18 hours apart, whatever a zone did in between.
    return date.toJulianDay() * TicksPerDay + ticksOfDay;
}

std::int64_t ClockTicks(const SwissEphemeris::WallClockDateTime& value) {
    // 01:02:03 gives 3723 seconds; the part below a second is added in ticks afterwards, so
    // nothing is rounded.
    const std::int64_t seconds = std::int64_t{value.Hour()} * 3600 + std::int64_t{value.Minute()} * 60 + value.Second();
    return ClockTicks(QDate(value.Year(), value.Month(), value.Day()), seconds * TicksPerSecond + value.SubsecondTicks());
}

// The positions (into `sequence`) of one longest strictly increasing run, as a flag per position.
std::vector<bool> LongestIncreasing(const std::vector<std::size_t>& sequence) {
    // For the sequence 2, 0, 1, 3 the run is 0, 1, 3, so the flags are false, true, true, true.
    // The search takes n log n steps.
    const std::size_t n = sequence.size();
    std::vector<std::size_t> tails;        // position of the last element of the best run of each length
    std::vector<std::size_t> previous(n);  // the position before each element in its run
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    for (std::size_t i = 0; i < n; ++i) {
        // The values that `tails` points at are strictly increasing, which the binary search
        // needs. It finds the first run length whose last value is not below this one, so an equal
        // value replaces an entry and never lengthens a run.
        const auto at = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                                         [&](std::size_t position, std::size_t value) { return sequence[position] < value; });
        // Linked before `tails` changes, because a later element may overwrite the entry this one
        // builds on.
        previous[i] = at == tails.begin() ? none : *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> kept(n, false);
    // Walks the links back from the end of the longest run. An empty sequence starts at `none` and
    // flags nothing.
    for (std::size_t i = tails.empty() ? none : tails.back(); i != none; i = previous[i]) kept[i] = true;
    return kept;
}

template <class T>
const std::vector<T>& Items(const std::shared_ptr<const std::vector<T>>& list) {
    // Static, because the function returns a reference that must outlive the call when the list is
    // null. A list that is not null must be kept alive by the caller.
    static const std::vector<T> empty;
    return list ? *list : empty;
}

} // namespace

std::string DirectionPopulationInputs::ToString() const {
    // The four lists appear as fixed text; only MaxYears and the flag show their values.
    return std::string("DirectionPopulationInputs { Promissors = List<Body>, Significators = List<Body>, Angles = "
                       "List<Double>, Modes = List<DirectionMode>, MaxYears = ") +
           std::to_string(MaxYears) + ", ExcludesSelfConjunctions = " + (ExcludesSelfConjunctions ? "True" : "False") +
           " }";
}

const ChartDirectionsList::DirectionPopulation& ChartDirectionsList::DirectionPopulation::Empty() {
    // Its list pointer is set, so ApplyPopulation can take Directions from here when a population
    // arrives without a list.
    static const DirectionPopulation empty{std::make_shared<const std::vector<SolvedDirection>>()};
    return empty;
}

std::string ChartDirectionsList::DirectionPopulation::ToString() const {
    return "DirectionPopulation { Directions = List<SolvedDirection> }";
}

// ---------------------------------------------------------------------------------------------------
// Construction and disposal

ChartDirectionsList::ChartDirectionsList(IDirectionSolverHost& host, PopulationInputsFunction populationInputs,
                                         TupleProjection projection, std::shared_ptr<IClipboardService> clipboard,
                                         std::shared_ptr<Logging::ILogger> logger, std::function<void()> rowsChanged,
                                         bool showsMode)
    : m_host(host), m_populationInputs(std::move(populationInputs)), m_projection(std::move(projection)),
      m_clipboard(std::move(clipboard)), m_logger(std::move(logger)), m_rowsChanged(std::move(rowsChanged)),
      m_showsMode(showsMode), m_searchDate(QDate::currentDate()) {
    m_calculateDirectionsCmd = std::make_shared<RelayCommand<>>([this](const auto&) { ExecuteCalculateDirectionsCmd(); },
                                                                [this](const auto&) { return m_host.IsEnabled(); }, m_logger);
    m_removeDirectionsCmd = std::make_shared<RelayCommand<DirectionRowsParameter>>(
        [this](const DirectionRowsParameter& rows) { ExecuteRemoveDirectionsCmd(rows); }, nullptr, m_logger);
    m_clearDirectionsCmd = std::make_shared<RelayCommand<>>([this](const auto&) { ClearDirections(); }, nullptr, m_logger);
    m_copyDirectionsCmd = std::make_shared<AsyncCommand<DirectionRowsParameter>>(
        [this](DirectionRowsParameter rows) { return ExecuteCopyDirectionsCmdAsync(std::move(rows)); }, nullptr, m_logger);
    m_findNearestDirectionCmd = std::make_shared<RelayCommand<>>([this](const auto&) { ExecuteFindNearestDirectionCmd(); },
                                                                 [this](const auto&) { return CanFindNearestDirection(); },
                                                                 m_logger);
    // A row that enters or leaves may bring or take the only solution, so the command's
    // availability is asked again. The handler uses m_findNearestDirectionCmd, which therefore has
    // to be created before this subscription.
    m_rowsSubscription = EventSubscription<DirectionRowsChange>(
        m_rows.CollectionChanged, [this](const DirectionRowsChange&) { m_findNearestDirectionCmd->NotifyCanExecuteChanged(); });
    m_solverChangedSubscription = EventSubscription<>(m_host.SolverChanged(), [this] { OnSolverChanged(); });
    // The three callbacks are the stages of a calculation: solving, taking over the result, and
    // logging a failure.
    m_population = std::make_unique<CoalescingOperation<DirectionPopulation>>(
        [this](std::stop_token token) { return ProducePopulationAsync(std::move(token)); },
        [this](DirectionPopulation population) { ApplyPopulation(std::move(population)); },
        [this](std::exception_ptr error) { ReportPopulationFailure(std::move(error)); });
}

ChartDirectionsList::~ChartDirectionsList() {
    // Dispose ends the work first; the flag then tells posted turns and suspended coroutines,
    // which hold their own copy of the pointer, that `this` is gone.
    Dispose();
    *m_alive = false;
}

void ChartDirectionsList::Dispose() {
    // The destructor calls Dispose as well, so a second call must do nothing.
    if (m_disposed) return;
    m_disposed = true;
    // With these two gone, slices already posted find no work under their generation and return.
    m_application.reset();
    m_reSolve.reset();
    // Released before the rest is torn down, so a solver change cannot start a new re-solve.
    m_solverChangedSubscription.Reset();
    m_population->Dispose();
    // Stop is requested before the source is released, since a running CompletePreviewAsync keeps
    // only its token and could no longer be told afterwards.
    if (m_previewSource) m_previewSource->request_stop();
    m_previewLink.reset();
    m_previewSource.reset();
    // Also ends the subscription to the selected row, which may live on elsewhere and would
    // otherwise call into this list.
    SetSelectedRow(nullptr);
}

void ChartDirectionsList::Log(Logging::LogLevel level, std::exception_ptr error, const char* message) const {
    if (m_logger) m_logger->Log(level, std::move(error), message);
}

// ---------------------------------------------------------------------------------------------------
// Order

namespace {
// The order of two solved directions: a perfection that is not a number first, then by perfection,
// then by sequence.
bool SolvedPrecedes(double julianDayA, std::int32_t sequenceA, double julianDayB, std::int32_t sequenceB) noexcept {
    // Every comparison with NaN is false, so without this case the sequence would decide and the
    // order could run in a circle: 5 with sequence 1 before NaN with sequence 2, that before 3
    // with sequence 3, yet 3 before 5. Sorting needs an order without such circles.
    const bool nanA = std::isnan(julianDayA);
    const bool nanB = std::isnan(julianDayB);
    if (nanA != nanB) return nanA;
    if (!nanA && julianDayA != julianDayB) return julianDayA < julianDayB;
    // Sequence numbers are handed out once each, so two different rows never tie and a sort gives
    // the same result each time.
    return sequenceA < sequenceB;
}
} // namespace

bool ChartDirectionsList::Precedes(const DirectionRow& a, const DirectionRow& b) noexcept {
    const DirectionSolution* sa = a.Solution();
    const DirectionSolution* sb = b.Solution();
    // Rows with a solution come before rows without one; those without one keep the order in which
    // they were numbered.
    if ((sa != nullptr) != (sb != nullptr)) return sa != nullptr;
    if (!sa) return a.Sequence() < b.Sequence();
    return SolvedPrecedes(sa->Instant.JulianDayNbr(), a.Sequence(), sb->Instant.JulianDayNbr(), b.Sequence());
}

DirectionRowPtr ChartDirectionsList::CreateRow(const Tuple& tuple, DirectionRowOrigin origin) {
    // The counter is shared with ApplyPopulation, which takes numbers for rows that are made
    // later. Capture relies on these numbers.
    return std::make_shared<DirectionRow>(tuple, m_nextSequence++, origin, m_showsMode);
}

void ChartDirectionsList::InsertRow(const DirectionRowPtr& row) {
    // A linear scan rather than a binary search, because the list can be out of order while a
    // posted sort is waiting.
    std::size_t index = 0;
    while (index < m_rows.Count() && !Precedes(*row, *m_rows[index])) ++index;
    m_rows.Insert(index, row);
}

void ChartDirectionsList::InsertRows(std::vector<DirectionRowPtr> rows) {
    // Inserted one by one, each row would go before the first listed row it precedes. Taken in
    // order, a later row never precedes a listed row that an earlier one does not, so one walk over
    // the list finds every place, also while a posted sort has yet to restore the list's order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DirectionRowPtr& a, const DirectionRowPtr& b) { return Precedes(*a, *b); });
    // Positions count the list as it is before any insertion and may repeat. With 10 and 20 listed
    // and 5, 15 and 17 arriving, they are 0, 1, 1.
    std::vector<std::size_t> positions;
    positions.reserve(rows.size());
    std::size_t index = 0;
    for (const auto& row : rows) {
        while (index < m_rows.Count() && !Precedes(*row, *m_rows[index])) ++index;
        positions.push_back(index);
    }
    m_rows.InsertBefore(positions, rows);
}

void ChartDirectionsList::SortRows() {
    // Held so that the selection can be put back after the moves, should code they reach change
    // it.
    const DirectionRowPtr selected = m_selectedRow;
    const std::vector<DirectionRowPtr> current = m_rows.ToVector();
    std::vector<DirectionRowPtr> sorted = current;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DirectionRowPtr& a, const DirectionRowPtr& b) { return Precedes(*a, *b); });

    // Turns the current list into target places. For rows C, A, B that belong in the order A, B, C
    // the targets are 2, 0, 1; A and B form the increasing run and only C has to move.
    std::unordered_map<const DirectionRow*, std::size_t> sortedIndex;
    sortedIndex.reserve(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) sortedIndex.emplace(sorted[i].get(), i);
    std::vector<std::size_t> targets(current.size());
    for (std::size_t i = 0; i < current.size(); ++i) targets[i] = sortedIndex.at(current[i].get());

    // The rows of a longest increasing run stay where they are; only the others move.
    const std::vector<bool> keptAt = LongestIncreasing(targets);
    std::vector<bool> staysInSorted(sorted.size(), false);
    std::size_t misplaced = 0;
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (keptAt[i])
            staysInSorted[targets[i]] = true;
        else
            ++misplaced;
    }
    // Beyond MaxSingleMoves one Reorder replaces the separate moves, so the view is not told of
    // each row.
    if (misplaced > MaxSingleMoves) {
        m_rows.Reorder(std::move(sorted));
    } else if (misplaced > 0) {
        // Each misplaced row goes right after its predecessor in the sorted order, which is already
        // in its final place relative to the rows before it.
        for (std::size_t k = 0; k < sorted.size(); ++k) {
            // The order of this loop matters: when place k is handled, the rows sorted before it
            // already stand in order, so the row at k - 1 is a valid anchor.
            if (staysInSorted[k]) continue;
            const std::size_t from = m_rows.IndexOf(sorted[k].get());
            std::size_t to = 0;
            if (k > 0) {
                const std::size_t predecessor = m_rows.IndexOf(sorted[k - 1].get());
                // Taking out a row that stands before its predecessor shifts the predecessor one
                // place down. In C, A, B the row C goes from 0 to 2, the place B had. In A, C, D,
                // B the row B goes from 3 to 1, one after A.
                to = from < predecessor ? predecessor : predecessor + 1;
            }
            m_rows.Move(from, to);
        }
    }
    SetSelectedRow(selected);
    // A postponed reveal is due once its row has an answer, and only here, after the sort, does
    // the row stand where it will be shown.
    if (m_rowToReveal && m_rowToReveal->State() != DirectionRowState::Pending) {
        const DirectionRowPtr row = std::exchange(m_rowToReveal, nullptr);
        // A row the user has meanwhile left is not revealed. The member was emptied before the
        // event, so a handler may ask for another reveal.
        if (row == m_selectedRow) RowRevealRequested.Raise(row);
    }
    // A late answer gives a row a solution without any change to the collection, so the
    // subscription to the rows does not cover it.
    m_findNearestDirectionCmd->NotifyCanExecuteChanged();
}

void ChartDirectionsList::RequestSort() {
    // Several answers that arrive before the posted turn runs share one sort.
    if (m_sortPosted) return;
    m_sortPosted = true;
    UiThread::Post(
        [this, alive = m_alive] {
            if (!*alive) return;
            // Cleared before sorting, so a request made during the sort posts a new turn and is
            // not lost.
            m_sortPosted = false;
            // A re-solve still under way sorts the whole list once it is through.
            if (!m_disposed && !m_reSolve) SortRows();
        },
        DispatcherPriority::Default);
}

// ---------------------------------------------------------------------------------------------------
// Solving

void ChartDirectionsList::SolveRow(const DirectionRowPtr& row) {
    // One copy serves the whole call, so the solver and its lifetime token belong together even if
    // the host changes solvers meanwhile.
    const auto held = m_host.Held();
    if (!held) {
        row->Set(std::nullopt);
        return;
    }
    // Stays empty when the solver throws, and the row then gets the same empty answer as when no
    // solver is held.
    std::optional<DirectionSolveOutcome> answer;
    try {
        answer = held->Solver->Solve(row->Tuple());
    } catch (...) {
        // One tuple the solver trips over must not take the list (or the program) down with it.
        Log(Logging::LogLevel::Warning, std::current_exception(), "A direction could not be solved");
    }
    row->Set(answer);
    if (answer) {
        // The row has its pending answer by now; CompleteRowAsync replaces it later and asks for a
        // sort, because the final answer can change the row's place.
        if (const auto* pending = std::get_if<Outcomes::Pending>(&*answer))
            TaskGuard::Detach(CompleteRowAsync(held->Solver, row, *pending, held->Lifetime));
    }
}

QCoro::Task<void> ChartDirectionsList::CompleteRowAsync(std::shared_ptr<IDirectionSolver> solver, DirectionRowPtr row,
                                                        Outcomes::Pending pending, std::stop_token token) {
    // Copied before the wait, because the list may be destroyed while the solver works. After the
    // wait no member may be touched until the flag has been checked.
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<Logging::ILogger> logger = m_logger;
    try {
        auto completion = solver->CompleteAsync(row->Tuple(), std::move(pending), token);
        DirectionSolveOutcome answer = co_await std::move(completion);
        // A late answer of a solver the host has dropped is discarded.
        if (token.stop_requested()) co_return;
        // The coroutine shares ownership of the row, so it can be answered even if it has left the
        // list or the list is gone.
        row->Set(std::move(answer));
        if (*alive) RequestSort();
    } catch (const OperationCanceledException&) {
    } catch (...) {
        // The row keeps its pending answer, since nothing else is set here. A cancelled completion
        // ends the same way but without a log entry.
        if (logger) logger->LogWarning(std::current_exception(), CompletionFailedMessage);
    }
}

void ChartDirectionsList::OnSolverChanged() {
    // Rows still on their way carry the replaced solver's answers; the new solver's calculation
    // brings its own.
    if (m_application) EndApplication();
    // Its label came from the replaced solver, and its key would still match the next Describe for
    // the same direction.
    m_previewMemo.reset();
    ReSolveAllRows();
    // Only an armed calculation is repeated; without one, the new solver just answers the rows
    // already listed.
    if (m_calculation) RequestPopulation();
}

void ChartDirectionsList::ReSolveAllRows() {
    // A re-solve for an earlier solver is superseded: every row is asked again.
    auto reSolve = std::make_unique<RowReSolve>();
    reSolve->Generation = ++m_reSolveGeneration;
    // A snapshot, so rows inserted or removed between turns do not shift the position the next
    // turn continues from.
    reSolve->Rows = m_rows.ToVector();
    m_reSolve = std::move(reSolve);
    // The first slice runs within this call; only later ones are posted.
    ContinueReSolve(m_reSolve->Generation);
}

void ChartDirectionsList::ContinueReSolve(std::uint64_t generation) {
    // Turns of a superseded re-solve can still be queued, and their generation no longer matches.
    if (!m_reSolve || m_reSolve->Generation != generation || m_disposed) return;
    const std::size_t end = std::min(m_reSolve->Rows.size(), m_reSolve->Next + RowsPerTurn);
    while (m_reSolve->Next < end) {
        // The position advances before the row is solved, so code reached from SolveRow finds
        // consistent progress.
        const DirectionRowPtr row = std::move(m_reSolve->Rows[m_reSolve->Next++]);
        SolveRow(row);
        // A row's notification may have reached code that ended or restarted the re-solve.
        if (!m_reSolve || m_reSolve->Generation != generation) return;
    }
    // Also true at once for an empty list.
    if (m_reSolve->Next >= m_reSolve->Rows.size()) {
        // Ended before the sort, because a posted sort is skipped for as long as a re-solve
        // exists.
        m_reSolve.reset();
        SortRows();
        // SortRows puts back the same selection, which raises nothing, so the new answer for the
        // displayed direction is announced here.
        RaisePropertyChanged("DisplayedDirection");
        return;
    }
    PostTurn([this, generation] { ContinueReSolve(generation); }, "A direction could not be solved",
             [this, generation] {
                 // The rows answered so far keep their answers and the list its order.
                 if (m_reSolve && m_reSolve->Generation == generation) {
                     m_reSolve.reset();
                     SortRows();
                 }
             });
}

void ChartDirectionsList::PostTurn(std::function<void()> step, const char* failureMessage,
                                   std::function<void()> onFailure) {
    UiThread::Post(
        [this, alive = m_alive, step = std::move(step), failureMessage, onFailure = std::move(onFailure)] {
            // Comes before any use of `this`, which the captured flag may outlive.
            if (!*alive) return;
            try {
                step();
            } catch (...) {
                Log(Logging::LogLevel::Warning, std::current_exception(), failureMessage);
                // Lets the caller end its unfinished work, because the step that threw has not
                // posted the next turn.
                onFailure();
            }
        },
        DispatcherPriority::Default);
}

// ---------------------------------------------------------------------------------------------------
// Selection and reveal

void ChartDirectionsList::SetSelectedRow(DirectionRowPtr row) {
    if (row == m_selectedRow) return;
    // The old row is released first, so its later state changes no longer announce a displayed
    // direction that is not its own.
    m_selectedRowSubscription.Reset();
    m_selectedRow = std::move(row);
    if (m_selectedRow)
        m_selectedRowSubscription =
            EventSubscription<std::string>(m_selectedRow->PropertyChanged(), [this](const std::string& name) {
                // DisplayedDirection depends on the row's state: it turns empty when the row
                // becomes unavailable.
                if (name == "State") RaisePropertyChanged("DisplayedDirection");
            });
    RaisePropertyChanged("SelectedRow");
    RaisePropertyChanged("DisplayedDirection");
}

std::optional<ChartContracts::DirectionTuple> ChartDirectionsList::DisplayedDirection() const {
    // A pending row already shows its direction, since the tuple is known before the solution is.
    if (!m_selectedRow || m_selectedRow->State() == DirectionRowState::Unavailable) return std::nullopt;
    return m_selectedRow->Tuple();
}

void ChartDirectionsList::RequestReveal(const DirectionRowPtr& row) {
    if (!row) return;
    // A pending row may still move when its answer arrives, so its reveal waits for the sort that
    // follows.
    if (row->State() != DirectionRowState::Pending) {
        RowRevealRequested.Raise(row);
        return;
    }
    // Only one row is remembered; a newer pending request replaces it.
    m_rowToReveal = row;
}

// ---------------------------------------------------------------------------------------------------
// Seeding, adding, removing, clearing

bool ChartDirectionsList::FindRow(const Tuple& tuple, DirectionRowPtr& found) const {
    // Tuples are compared as listed, so the caller has to project first. `found` is left alone
    // when there is no match.
    for (const auto& row : m_rows) {
        if (row->Tuple() == tuple) {
            found = row;
            return true;
        }
    }
    return false;
}

void ChartDirectionsList::Seed(const std::vector<Tuple>& tuples) {
    // Holds the listed directions and those taken from `tuples` so far, so a repeat within the
    // input is skipped too.
    std::unordered_set<Tuple> listed;
    for (const auto& row : m_rows) listed.insert(row->Tuple());
    for (const auto& tuple : tuples) {
        // Projected before the comparison: two tuples that differ only in what the projection
        // drops become one row.
        Tuple projected = m_projection ? m_projection(tuple) : tuple;
        if (!listed.insert(projected).second) continue;
        // Seeded rows are neither solved nor announced here; ReSolveAllRows is what asks the
        // solver for them.
        InsertRow(CreateRow(projected, DirectionRowOrigin::Added));
    }
}

void ChartDirectionsList::AddDirection(const Tuple& tuple) {
    const Tuple projected = m_projection ? m_projection(tuple) : tuple;
    DirectionRowPtr existing;
    if (FindRow(projected, existing)) {
        SetSelectedRow(existing);
        RequestReveal(existing);
        return;
    }
    // Adding a direction takes back its earlier dismissal, so a repeated calculation may find it
    // again.
    if (m_calculation) m_calculation->Dismissed.erase(projected);
    // A calculation still handing over its rows must not list this direction a second time.
    if (m_application) m_application->AddedMeanwhile.insert(projected);
    const DirectionRowPtr row = CreateRow(projected, DirectionRowOrigin::Added);
    // Solved before it is inserted, so an immediate answer puts the row in its final place without
    // a sort.
    SolveRow(row);
    InsertRow(row);
    // Selected before the reveal is requested, because a postponed reveal is dropped for a row
    // that is not selected.
    SetSelectedRow(row);
    OnRowsChanged();
    RequestReveal(row);
}

void ChartDirectionsList::RemoveDirections(const std::vector<DirectionRowPtr>& rows, bool rememberDismissal) {
    // One pass over the list finds them all, and the view hears of each run of neighbours once.
    std::unordered_map<const DirectionRow*, std::size_t> positionOf;
    positionOf.reserve(m_rows.Count());
    // The positions stay valid because the list is not changed until all of them are collected.
    for (std::size_t i = 0; i < m_rows.Count(); ++i) positionOf.emplace(m_rows[i].get(), i);
    std::vector<DirectionRowPtr> removed;
    std::vector<std::size_t> positions;
    for (const auto& row : std::vector<DirectionRowPtr>(rows)) {
        if (!row) continue;
        const auto found = positionOf.find(row.get());
        // Rows that are not listed are skipped. A row named twice is found once, since its entry
        // is erased after the first match.
        if (found == positionOf.end()) continue;
        positions.push_back(found->second);
        positionOf.erase(found);
        removed.push_back(row);
    }
    if (removed.empty()) return;
    // The callers' order can be any, such as the order of a selection, so the positions are put in
    // list order first.
    std::sort(positions.begin(), positions.end());
    m_rows.RemoveAll(positions);
    for (const auto& row : removed) {
        // Only a removal by the user is remembered. ApplyPopulation passes false, so a direction
        // one population lacks can return with a later one.
        if (rememberDismissal && m_calculation) m_calculation->Dismissed.insert(row->Tuple());
        if (row == m_selectedRow) SetSelectedRow(nullptr);
        if (row == m_rowToReveal) m_rowToReveal.reset();
    }
    // Sent once for the whole removal, after selection and reveal have let go of the removed rows.
    OnRowsChanged();
}

std::vector<DirectionRowPtr> ChartDirectionsList::RowsOf(const DirectionRowsParameter& parameter) const {
    std::vector<DirectionRowPtr> rows;
    if (!parameter) return rows;
    for (const auto& row : *parameter)
        if (row) rows.push_back(row);
    return rows;
}

void ChartDirectionsList::ExecuteRemoveDirectionsCmd(const DirectionRowsParameter& parameter) {
    std::vector<DirectionRowPtr> rows = RowsOf(parameter);
    // Without rows from the caller the command acts on the selected one.
    if (rows.empty() && m_selectedRow) rows.push_back(m_selectedRow);
    if (!rows.empty()) RemoveDirections(rows, true);
}

void ChartDirectionsList::ClearDirections() {
    // The rows still on their way belong to the calculation that ends here; clearing announces itself.
    m_application.reset();
    m_reSolve.reset();
    // The dismissals go with it. A population still being solved is dropped on arrival, and a
    // solver change no longer requests one.
    m_calculation.reset();
    RaisePropertyChanged("IsCalculationArmed");
    // Disarming alone does not change the rows, so no row change is announced.
    if (m_rows.Empty()) return;
    // Dropped before the list is emptied, so handlers of the collection do not meet a selected row
    // that is no longer listed.
    SetSelectedRow(nullptr);
    m_rowToReveal.reset();
    m_rows.Clear();
    OnRowsChanged();
}

void ChartDirectionsList::OnRowsChanged() {
    RaisePropertyChanged("Capture");
    if (m_rowsChanged) m_rowsChanged();
}

std::vector<ChartContracts::DirectionTuple> ChartDirectionsList::Capture() const {
    std::vector<const DirectionRow*> rows;
    rows.reserve(m_rows.Count());
    for (const auto& row : m_rows) rows.push_back(row.get());
    // Restores the order in which rows were numbered: rows shown as 2, 0, 1 are captured as 0, 1,
    // 2. The result therefore does not depend on the solver's answers.
    std::sort(rows.begin(), rows.end(), [](const DirectionRow* a, const DirectionRow* b) { return a->Sequence() < b->Sequence(); });
    std::vector<Tuple> tuples;
    tuples.reserve(rows.size());
    for (const auto* row : rows) tuples.push_back(row->Tuple());
    return tuples;
}

// ---------------------------------------------------------------------------------------------------
// Nearest direction

void ChartDirectionsList::SetSearchDate(std::optional<QDate> value) {
    // Done before the comparison, so an invalid date given when none is set changes nothing.
    if (value && !value->isValid()) value.reset();
    if (value == m_searchDate) return;
    m_searchDate = value;
    RaisePropertyChanged("SearchDate");
    m_findNearestDirectionCmd->NotifyCanExecuteChanged();
}

bool ChartDirectionsList::CanFindNearestDirection() const {
    if (!m_searchDate) return false;
    return std::any_of(m_rows.begin(), m_rows.end(), [](const DirectionRowPtr& row) { return row->Solution() != nullptr; });
}

DirectionRowPtr ChartDirectionsList::NearestTo(const std::optional<QDate>& date) const {
    if (!date || !date->isValid()) return nullptr;
    // Measured from noon, so the day's own hours count as near. For 20:00 that day and 23:00 the
    // evening before, the distances are 8 and 13 hours; from midnight they would be 20 and 1, and
    // the wrong day would win.
    const std::int64_t noon = ClockTicks(*date, 12 * 3600 * TicksPerSecond);
    DirectionRowPtr best;
    std::int64_t bestDistance = 0;
    for (const auto& row : m_rows) {
        const DirectionSolution* solution = row->Solution();
        if (!solution) continue;
        const std::int64_t distance = std::llabs(ClockTicks(solution->LocalDateTime) - noon);
        // With equal distances the row listed first wins.
        if (!best || distance < bestDistance) {
            best = row;
            bestDistance = distance;
        }
    }
    return best;
}

void ChartDirectionsList::ExecuteFindNearestDirectionCmd() {
    if (const DirectionRowPtr row = NearestTo(m_searchDate)) {
        SetSelectedRow(row);
        RequestReveal(row);
    }
}

// ---------------------------------------------------------------------------------------------------
// Copying

QCoro::Task<void> ChartDirectionsList::ExecuteCopyDirectionsCmdAsync(DirectionRowsParameter parameter) {
    if (!m_clipboard) co_return;
    std::vector<DirectionRowPtr> rows = RowsOf(parameter);
    if (rows.empty() && m_selectedRow) rows.push_back(m_selectedRow);
    if (rows.empty()) co_return;
    // The text is complete before the wait, so rows that change or vanish during it do not affect
    // the copy.
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A break goes between rows only: three rows get two breaks and none at the end.
        if (i > 0) text += "\r\n";
        text += rows[i]->CopyText();
    }
    // Local copies, because the list may be gone when the clipboard answers.
    const auto clipboard = m_clipboard;
    const auto logger = m_logger;
    try {
        auto copy = clipboard->SetTextAsync(std::move(text));
        co_await std::move(copy);
    } catch (const OperationCanceledException&) {
    } catch (...) {
        if (logger) logger->LogWarning(std::current_exception(), CopyFailedMessage);
    }
}

// ---------------------------------------------------------------------------------------------------
// Calculation

void ChartDirectionsList::ExecuteCalculateDirectionsCmd() {
    // Rows of the calculation armed before are not handed over any further.
    if (m_application) EndApplication();
    // A new calculation starts without dismissals, so directions removed under the earlier one can
    // come back.
    m_calculation = std::make_unique<DirectionCalculation>();
    RaisePropertyChanged("IsCalculationArmed");
    RequestPopulation();
}

void ChartDirectionsList::RequestPopulation() {
    // Without a solver the calculation stays armed, and OnSolverChanged makes the request once the
    // host has one.
    if (m_host.Held()) m_population->Request();
}

QCoro::Task<ChartDirectionsList::DirectionPopulation> ChartDirectionsList::ProducePopulationAsync(std::stop_token token) {
    const auto held = m_host.Held();
    if (!held) co_return DirectionPopulation::Empty();
    // Read on the UI thread, before any wait.
    const DirectionPopulationInputs inputs = m_populationInputs();
    // Shared and constant, so the batch can hold the combinations for as long as the solver works
    // on them.
    auto combinations = std::make_shared<const std::vector<Tuple>>(DirectionCombinations::Enumerate(
        Items(inputs.Promissors), Items(inputs.Significators), Items(inputs.Angles), Items(inputs.Modes),
        inputs.ExcludesSelfConjunctions));
    DirectionBatchRequest batch{std::move(combinations), inputs.MaxYears};
    // Stops when the run is superseded or disposed, and when the host drops the solver.
    std::stop_source linked;
    // The lambda's copy of the source shares its stop state, so either callback stops the same
    // token. Both callbacks live in the coroutine and stay registered through the wait.
    const std::stop_callback onRun(token, [linked]() mutable { linked.request_stop(); });
    const std::stop_callback onSolver(held->Lifetime, [linked]() mutable { linked.request_stop(); });
    const std::shared_ptr<IDirectionSolver> solver = held->Solver;
    auto solving = solver->SolveBatchAsync(std::move(batch), linked.get_token());
    // From here on only locals are used, so the coroutine can finish even if the list no longer
    // exists.
    std::vector<SolvedDirection> directions = co_await std::move(solving);
    co_return DirectionPopulation{std::make_shared<const std::vector<SolvedDirection>>(std::move(directions))};
}

void ChartDirectionsList::ApplyPopulation(DirectionPopulation population) {
    // A result that arrives after clearing or disposal has no calculation to belong to.
    if (!m_calculation || m_disposed) return;
    // An earlier population still on its way is superseded; what it added is announced with this one.
    const bool addedBefore = m_application && m_application->Added;
    m_application.reset();
    const auto directions =
        population.Directions ? population.Directions : DirectionPopulation::Empty().Directions;

    // Rows of an earlier calculation that this one no longer finds leave the list.
    const bool holdsCalculated = std::any_of(m_rows.begin(), m_rows.end(), [](const DirectionRowPtr& row) {
        return row->Origin() == DirectionRowOrigin::Calculated;
    });
    if (holdsCalculated) {
        // Holds every direction found, including those already listed, so a calculated row found
        // again stays with its number.
        std::unordered_set<Tuple> found;
        found.reserve(directions->size());
        for (const auto& direction : *directions) found.insert(direction.Tuple);
        std::vector<DirectionRowPtr> lost;
        for (const auto& row : m_rows)
            if (row->Origin() == DirectionRowOrigin::Calculated && !found.contains(row->Tuple())) lost.push_back(row);
        if (!lost.empty()) RemoveDirections(lost, false);
    }

    // The new directions are numbered now, in the solver's order, and put in the list's order; their
    // rows are made as their slice enters, so the turn the calculation arrives in stays short.
    auto application = std::make_unique<PopulationApplication>();
    application->Directions = directions;
    // A listed direction keeps its row whatever its origin, so one the user added stays an added
    // one. The same set drops repeats within the result.
    std::unordered_set<Tuple> listed;
    listed.reserve(m_rows.Count() + directions->size());
    for (const auto& row : m_rows) listed.insert(row->Tuple());
    for (std::size_t i = 0; i < directions->size(); ++i) {
        const Tuple& tuple = (*directions)[i].Tuple;
        if (!listed.insert(tuple).second) continue;
        // Checked before a number is taken, so a dismissed direction leaves no gap in the
        // sequence.
        if (m_calculation->Dismissed.contains(tuple)) continue;
        // With perfections 30, 10, 20 and 7 as the next number, the entries get 7, 8, 9 in solver
        // order and are then sorted to 8, 9, 7.
        application->Entries.push_back({i, m_nextSequence++});
    }
    // The list's order for solved rows (Precedes).
    std::sort(application->Entries.begin(), application->Entries.end(),
              [&](const PopulationApplication::Entry& a, const PopulationApplication::Entry& b) {
                  return SolvedPrecedes((*directions)[a.Direction].Solution.Instant.JulianDayNbr(), a.Sequence,
                                        (*directions)[b.Direction].Solution.Instant.JulianDayNbr(), b.Sequence);
              });
    application->Generation = ++m_applicationGeneration;
    // Later slices check this token, so they stop once the host drops the solver.
    if (const auto held = m_host.Held()) application->SolverLifetime = held->Lifetime;
    application->Added = addedBefore;
    m_application = std::move(application);
    const std::uint64_t generation = m_application->Generation;
    // With nothing to insert the application ends at once, which also announces rows that a
    // superseded one had added.
    if (m_application->Entries.empty()) {
        ContinueApplication(generation);
        return;
    }
    // The first slice enters on the next turn too: whatever arrived with the calculation (the
    // wheel's paint, input) runs first.
    PostApplicationSlice(generation);
}

void ChartDirectionsList::PostApplicationSlice(std::uint64_t generation) {
    // On a failure the rows listed so far stay; the rest of this calculation is given up.
    PostTurn([this, generation] { ContinueApplication(generation); }, CalculationFailedMessage,
             [this] { EndApplication(); });
}

void ChartDirectionsList::ContinueApplication(std::uint64_t generation) {
    if (!m_application || m_application->Generation != generation || m_disposed) return;
    // The reference is valid only until the rows are inserted; after that the member has to be
    // read again.
    PopulationApplication& application = *m_application;
    if (application.SolverLifetime.stop_requested()) {
        EndApplication();
        return;
    }
    std::vector<DirectionRowPtr> rows;
    // The limit counts rows made, so skipped entries do not use up the slice.
    while (application.Next < application.Entries.size() && rows.size() < RowsPerTurn) {
        const PopulationApplication::Entry entry = application.Entries[application.Next++];
        const SolvedDirection& direction = (*application.Directions)[entry.Direction];
        // Removed by the user, or dropped on the wheel, since the calculation arrived.
        if (m_calculation && m_calculation->Dismissed.contains(direction.Tuple)) continue;
        if (application.AddedMeanwhile.contains(direction.Tuple)) continue;
        // Takes the number given in ApplyPopulation, not a new one, so the slices fit the order
        // the entries were sorted in.
        auto row = std::make_shared<DirectionRow>(direction.Tuple, entry.Sequence, DirectionRowOrigin::Calculated, m_showsMode);
        // The batch has already solved this direction, so the solver is not asked again.
        row->Set(DirectionSolveOutcome(Outcomes::Solved{direction.Solution}));
        rows.push_back(std::move(row));
    }
    if (!rows.empty()) {
        // Set before inserting, because code reached from there may end the application, and
        // EndApplication announces only what this flag records.
        application.Added = true;
        InsertRows(std::move(rows));
    }
    // Inserting may have reached code that ended or replaced this application.
    if (!m_application || m_application->Generation != generation) return;
    if (m_application->Next >= m_application->Entries.size()) {
        EndApplication();
        return;
    }
    PostApplicationSlice(generation);
}

void ChartDirectionsList::EndApplication() {
    // Read before the reset destroys it. The rows of all slices are announced once, here, after
    // the application is gone, so a handler sees it as finished.
    const bool added = m_application && m_application->Added;
    m_application.reset();
    if (added) OnRowsChanged();
}

void ChartDirectionsList::ReportPopulationFailure(std::exception_ptr error) {
    // Listed rows stay and the calculation remains armed, so a later solver change tries again.
    Log(Logging::LogLevel::Warning, std::move(error), CalculationFailedMessage);
}

// ---------------------------------------------------------------------------------------------------
// Drag preview

std::optional<std::string> ChartDirectionsList::Describe(const Tuple& tuple) {
    const auto held = m_host.Held();
    // Without a solver there is no label at all, unlike a row, which is kept with an empty answer.
    if (!held) return std::nullopt;
    std::optional<DirectionSolveOutcome> answer;
    try {
        answer = held->Solver->Solve(tuple);
    } catch (...) {
        Log(Logging::LogLevel::Warning, std::current_exception(), "A direction could not be solved");
        return std::nullopt;
    }
    const auto* pending = std::get_if<Outcomes::Pending>(&*answer);
    if (!pending) return DirectionText::FormatLabel(tuple, answer, m_showsMode);
    // While a drag stays on one direction, repeated calls get the stored label and start no second
    // completion. After the completion the same key leads to the final label.
    if (m_previewMemo && m_previewMemo->Direction == tuple && m_previewMemo->Known == pending->Known)
        return m_previewMemo->Label;
    std::string label = DirectionText::FormatLabel(tuple, answer, m_showsMode);
    // Stored before the completion starts, because one that finishes at once writes the final
    // label here and must not be overwritten by this interim one.
    m_previewMemo = PreviewMemo{tuple, pending->Known, label};
    StartPreviewCompletion(*held, tuple, *pending);
    return label;
}

void ChartDirectionsList::StartPreviewCompletion(const HeldDirectionSolver& held, const Tuple& tuple,
                                                 const Outcomes::Pending& pending) {
    // Only the latest preview matters, so the one before it is told to stop.
    if (m_previewSource) m_previewSource->request_stop();
    m_previewLink.reset();
    m_previewSource.emplace();
    // Passes the host's drop of the solver on to this preview. The copied source shares its stop
    // state with m_previewSource.
    m_previewLink.emplace(held.Lifetime,
                          std::function<void()>([source = *m_previewSource]() mutable { source.request_stop(); }));
    // Direction and pending answer are passed by value, since the caller's references end before
    // the completion does.
    TaskGuard::Detach(CompletePreviewAsync(held.Solver, tuple, pending, m_previewSource->get_token()));
}

QCoro::Task<void> ChartDirectionsList::CompletePreviewAsync(std::shared_ptr<IDirectionSolver> solver, Tuple tuple,
                                                            Outcomes::Pending pending, std::stop_token token) {
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<Logging::ILogger> logger = m_logger;
    try {
        // A copy of `pending` is passed on, not moved, because its Known part is needed again as
        // the key of the memo.
        auto completion = solver->CompleteAsync(tuple, pending, token);
        const DirectionSolveOutcome answer = co_await std::move(completion);
        // A superseded preview must not overwrite the memo of the newer one.
        if (token.stop_requested() || !*alive) co_return;
        m_previewMemo = PreviewMemo{tuple, pending.Known, DirectionText::FormatLabel(tuple, answer, m_showsMode)};
        // Raised after the memo is written, so a handler that calls Describe again gets the final
        // label.
        PreviewCompleted.Raise();
    } catch (const OperationCanceledException&) {
    } catch (...) {
        // The memo keeps the interim label, so further calls for this direction do not retry until
        // it is replaced or dropped.
        if (logger) logger->LogWarning(std::current_exception(), PreviewFailedMessage);
    }
}

} // namespace Lumo::Controls::Charts::ViewModels
