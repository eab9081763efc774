#pragma once
// The directions list of a directed chart: one row per direction tuple with the answer the chart's
// current solver gives for it. The list never computes directions itself; it asks the solver that
// its host holds, re-solves every row when the host replaces the solver, completes pending answers
// in the background (dropping a late answer of a replaced solver), keeps its rows ordered (solved
// rows by perfection, then the rest in the order they came), and, once a calculation is armed,
// holds every direction of the owner's combinations within the chart's span, refreshed in the
// background on each solver or input change. It also answers the wheel's drag preview.
//
// UI thread only. Sorting after completions is coalesced into one posted sort per burst; a sort
// that moves few rows reports single moves, a sort that moves many reports one permutation, so a
// re-sort of a long list stays cheap and the view keeps its selection and scroll position.
//
// A calculation's rows reach the list in slices of at most RowsPerTurn rows, one slice per
// event-loop turn, earliest perfections first: each slice is one sorted merge that the view sees as
// one insertion per run of neighbouring new rows (one run while the list holds only this
// calculation's rows), and input, layout and paint run between two slices. The rows are numbered in
// the solver's order when the calculation arrives, so Capture keeps that order; each row is made
// when its slice enters, and the first slice enters on the turn after the calculation arrived. The
// slices of one calculation end in one "Capture" announcement; a newer calculation, a new solver,
// re-arming, disarming or disposal ends the slices still to come.
//
// A new solver re-solves the listed rows the same way: RowsPerTurn rows per turn, in list order. A
// row keeps its place and its former answer until its new answer arrives; the list is sorted once,
// after the last slice, and then announces "DisplayedDirection". A list of at most RowsPerTurn rows
// is re-solved and sorted within the solver's announcement. A newer solver starts the re-solve
// afresh; clearing or disposal ends it.
#include "ChartContracts/DirectionTuple.h"
#include "Common/Command.h"
#include "Common/Event.h"
#include "Common/Logging.h"
#include "Common/ObservableObject.h"
#include "Controls.Charts.ViewModels/CoalescingOperation.h"
#include "Controls.Charts.ViewModels/DirectionPopulationInputs.h"
#include "Controls.Charts.ViewModels/DirectionRow.h"
#include "Controls.Charts.ViewModels/DirectionRowCollection.h"
#include "Controls.Charts.ViewModels/DirectionSolverHost.h"
#include "Controls.Charts.ViewModels/IClipboardService.h"
#include "Controls.Charts.ViewModels/IDirectionsList.h"
#include "Controls.Charts/DirectionSolving/SolvedDirection.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_set>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class ChartDirectionsList final : public ObservableObject, public IDirectionsList {
public:
    using Tuple = ChartContracts::DirectionTuple;
    using PopulationInputsFunction = std::function<DirectionPopulationInputs()>;
    using TupleProjection = std::function<Tuple(const Tuple&)>;

    // The directions one calculation found, in the solver's order.
    struct DirectionPopulation {
        std::shared_ptr<const std::vector<SolvedDirection>> Directions;
        static const DirectionPopulation& Empty();
        std::string ToString() const;
        friend bool operator==(const DirectionPopulation&, const DirectionPopulation&) = default;
    };

    // One armed calculation: the tuples the user removed while it was armed.
    class DirectionCalculation {
    public:
        std::unordered_set<Tuple> Dismissed;
    };

    static constexpr const char* CompletionFailedMessage = "Direction years could not be resolved";
    static constexpr const char* CopyFailedMessage = "Copying directions to the clipboard failed";
    static constexpr const char* CalculationFailedMessage = "Direction calculation failed";
    static constexpr const char* PreviewFailedMessage = "Direction preview could not be completed";

    ChartDirectionsList(IDirectionSolverHost& host, PopulationInputsFunction populationInputs,
                        TupleProjection projection, std::shared_ptr<IClipboardService> clipboard,
                        std::shared_ptr<Logging::ILogger> logger, std::function<void()> rowsChanged, bool showsMode);
    ~ChartDirectionsList() override;
    ChartDirectionsList(const ChartDirectionsList&) = delete;
    ChartDirectionsList& operator=(const ChartDirectionsList&) = delete;

    // --- IDirectionsList ---
    const DirectionRowCollection& Rows() const override { return m_rows; }
    const DirectionRowPtr& SelectedRow() const override { return m_selectedRow; }
    void SetSelectedRow(DirectionRowPtr row) override;
    const std::optional<QDate>& SearchDate() const override { return m_searchDate; }
    void SetSearchDate(std::optional<QDate> value) override;
    const std::shared_ptr<DirectionRowCommand>& GoToDirectionCmd() const override { return m_goToDirectionCmd; }
    bool IsCopyAvailable() const override { return m_clipboard != nullptr; }
    const std::shared_ptr<RelayCommand<>>& CalculateDirectionsCmd() const override { return m_calculateDirectionsCmd; }
    const std::shared_ptr<RelayCommand<DirectionRowsParameter>>& RemoveDirectionsCmd() const override {
        return m_removeDirectionsCmd;
    }
    const std::shared_ptr<RelayCommand<>>& ClearDirectionsCmd() const override { return m_clearDirectionsCmd; }
    const std::shared_ptr<AsyncCommand<DirectionRowsParameter>>& CopyDirectionsCmd() const override {
        return m_copyDirectionsCmd;
    }
    const std::shared_ptr<RelayCommand<>>& FindNearestDirectionCmd() const override { return m_findNearestDirectionCmd; }

    // Once: ends the subscriptions, the calculation runs and the preview completion; the rows stay.
    void Dispose();
    bool IsDisposed() const noexcept { return m_disposed; }

    // --- What the owner uses ---
    // The owner's go-to command (directed moment charts set one right after construction).
    void SetGoToDirectionCmd(std::shared_ptr<DirectionRowCommand> command) { m_goToDirectionCmd = std::move(command); }
    // Fills the list from a saved chart: projected, duplicates skipped, unsolved, nothing announced.
    void Seed(const std::vector<Tuple>& tuples);
    // Adds a dropped direction, solved, selected and revealed; an existing one is selected instead.
    void AddDirection(const Tuple& tuple);
    // The rows' tuples in the order they entered the list.
    std::vector<Tuple> Capture() const;
    // The tuple of the selected row unless that row is Unavailable.
    std::optional<Tuple> DisplayedDirection() const;
    // A row the view should bring into view.
    Event<DirectionRowPtr> RowRevealRequested;

    // --- Calculation and preview ---
    bool IsCalculationArmed() const noexcept { return m_calculation != nullptr; }
    // Asks for a fresh calculation when a solver is held (the owners call it only while armed).
    void RequestPopulation();
    // The label of the direction, or none when no solver is held. A pending answer gives a provisional
    // label at once and is completed in the background; PreviewCompleted then says asking again
    // gives the final label.
    std::optional<std::string> Describe(const Tuple& tuple);
    Event<> PreviewCompleted;

    // --- Operations of the commands, callable directly ---
    // Removes those of the rows that are in the list; with rememberDismissal and an armed calculation
    // their tuples stay out of later calculations.
    void RemoveDirections(const std::vector<DirectionRowPtr>& rows, bool rememberDismissal);
    // Disarms the calculation, then removes every row.
    void ClearDirections();
    bool CanFindNearestDirection() const;
    // The solved row whose perfection (wall clock) lies nearest to noon of the date; the earlier row
    // on a tie; none without a date or without solved rows.
    DirectionRowPtr NearestTo(const std::optional<QDate>& date) const;
    // The copy command's run, awaitable.
    QCoro::Task<void> ExecuteCopyDirectionsCmdAsync(DirectionRowsParameter rows);

    // The row order: solved rows first, by the Julian day of their perfection (NaN first), then by
    // sequence. True when a goes before b.
    static bool Precedes(const DirectionRow& a, const DirectionRow& b) noexcept;
    // At most this many misplaced rows are reported as single moves; more make one re-ordering.
    static constexpr std::size_t MaxSingleMoves = 32;
    // At most this many calculated rows enter the list in one event-loop turn.
    static constexpr std::size_t RowsPerTurn = 24;
    // True while a calculation's rows are still being handed to the list turn by turn.
    bool IsApplyingPopulation() const noexcept { return m_application != nullptr; }
    // True while a new solver's answers are still being fetched for the listed rows, turn by turn.
    bool IsReSolving() const noexcept { return m_reSolve != nullptr; }

private:
    DirectionRowPtr CreateRow(const Tuple& tuple, DirectionRowOrigin origin);
    void InsertRow(const DirectionRowPtr& row);
    // Inserts the rows where InsertRow would put them one after another, in one merge.
    void InsertRows(std::vector<DirectionRowPtr> rows);
    void SolveRow(const DirectionRowPtr& row);
    QCoro::Task<void> CompleteRowAsync(std::shared_ptr<IDirectionSolver> solver, DirectionRowPtr row,
                                       DirectionSolveOutcomes::Pending pending, std::stop_token token);
    void RequestSort();
    void SortRows();
    void RequestReveal(const DirectionRowPtr& row);
    void OnSolverChanged();
    void ReSolveAllRows();
    void ContinueReSolve(std::uint64_t generation);
    void OnRowsChanged();
    bool FindRow(const Tuple& tuple, DirectionRowPtr& found) const;
    std::vector<DirectionRowPtr> RowsOf(const DirectionRowsParameter& parameter) const;
    void ExecuteCalculateDirectionsCmd();
    void ExecuteRemoveDirectionsCmd(const DirectionRowsParameter& parameter);
    void ExecuteFindNearestDirectionCmd();
    QCoro::Task<DirectionPopulation> ProducePopulationAsync(std::stop_token token);
    void ApplyPopulation(DirectionPopulation population);
    void ContinueApplication(std::uint64_t generation);
    void PostApplicationSlice(std::uint64_t generation);
    // Runs the step on a later turn of the UI thread unless the list is gone; a failing step is
    // logged as a Warning with the message, and onFailure runs.
    void PostTurn(std::function<void()> step, const char* failureMessage, std::function<void()> onFailure);
    void EndApplication();
    void ReportPopulationFailure(std::exception_ptr error);
    void StartPreviewCompletion(const HeldDirectionSolver& held, const Tuple& tuple,
                                const DirectionSolveOutcomes::Pending& pending);
    QCoro::Task<void> CompletePreviewAsync(std::shared_ptr<IDirectionSolver> solver, Tuple tuple,
                                           DirectionSolveOutcomes::Pending pending, std::stop_token token);
    void Log(Logging::LogLevel level, std::exception_ptr error, const char* message) const;

    // A calculation's rows still on their way into the list.
    struct PopulationApplication {
        // One direction still to enter: where it stands in the calculation, and the sequence number
        // its row gets (given in the solver's order when the calculation arrived).
        struct Entry {
            std::size_t Direction = 0;
            std::int32_t Sequence = 0;
        };
        std::uint64_t Generation = 0;
        // The directions found; their rows are made slice by slice.
        std::shared_ptr<const std::vector<SolvedDirection>> Directions;
        // The directions to add, in the list's order; those before Next are in the list.
        std::vector<Entry> Entries;
        std::size_t Next = 0;
        // Directions the user dropped on the wheel meanwhile: their rows are not added twice.
        std::unordered_set<Tuple> AddedMeanwhile;
        // The lifetime of the solver whose answers the rows carry.
        std::stop_token SolverLifetime;
        bool Added = false;
    };

    // The rows a new solver has yet to answer, in list order from Next on.
    struct RowReSolve {
        std::uint64_t Generation = 0;
        std::vector<DirectionRowPtr> Rows;
        std::size_t Next = 0;
    };

    struct PreviewMemo {
        Tuple Direction;
        std::optional<DirectionSolutionDetail> Known;
        std::string Label;
    };

    IDirectionSolverHost& m_host;
    PopulationInputsFunction m_populationInputs;
    TupleProjection m_projection;
    std::shared_ptr<IClipboardService> m_clipboard;
    std::shared_ptr<Logging::ILogger> m_logger;
    std::function<void()> m_rowsChanged;
    bool m_showsMode;

    DirectionRowCollection m_rows;
    std::int32_t m_nextSequence = 0;
    DirectionRowPtr m_selectedRow;
    EventSubscription<std::string> m_selectedRowSubscription;
    DirectionRowPtr m_rowToReveal;
    bool m_sortPosted = false;
    bool m_disposed = false;
    std::optional<QDate> m_searchDate;

    std::unique_ptr<DirectionCalculation> m_calculation;
    std::unique_ptr<PopulationApplication> m_application;
    std::uint64_t m_applicationGeneration = 0;
    std::unique_ptr<RowReSolve> m_reSolve;
    std::uint64_t m_reSolveGeneration = 0;
    std::optional<PreviewMemo> m_previewMemo;
    std::optional<std::stop_source> m_previewSource;
    std::optional<std::stop_callback<std::function<void()>>> m_previewLink;

    std::shared_ptr<DirectionRowCommand> m_goToDirectionCmd;
    std::shared_ptr<RelayCommand<>> m_calculateDirectionsCmd;
    std::shared_ptr<RelayCommand<DirectionRowsParameter>> m_removeDirectionsCmd;
    std::shared_ptr<RelayCommand<>> m_clearDirectionsCmd;
    std::shared_ptr<AsyncCommand<DirectionRowsParameter>> m_copyDirectionsCmd;
    std::shared_ptr<RelayCommand<>> m_findNearestDirectionCmd;

    EventSubscription<DirectionRowsChange> m_rowsSubscription;
    EventSubscription<> m_solverChangedSubscription;
    // Outlives nothing it refers to: tasks check it after each wait.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<CoalescingOperation<DirectionPopulation>> m_population;
};

} // namespace Lumo::Controls::Charts::ViewModels
