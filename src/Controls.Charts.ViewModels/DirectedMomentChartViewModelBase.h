#pragma once
// The base of the two chart kinds whose wheel shows a natal chart carried forward to a second,
// user-edited moment (solar arc directions, secondary progressions). On top of the natal-moment
// base it keeps the directed date and time with an optional pinned UTC instant, a direction solver
// held by a solver host and rebuilt only when the solver's inputs really moved (never for a change of
// the directed moment alone), the elapsed years from birth with the notice shown when that span is
// not positive, a directions list fed from the chart's two body lists, and the chart's side of a
// promissor drag on the wheel.
//
// Construction is in phases, as for every chart kind: the kind's factory constructs the object, then
// calls InitializeDirectedState (frame, body lists, aspect angles, commands, the directions list and
// its saved rows), builds its technique settings facet and last calls CompleteDirectedInitialization,
// which schedules the first calculation and requests the first solver. Those steps reach the kind's
// overrides, which a constructor could not.
//
// UI thread only.
#include "ChartContracts/ChartSourceBodies.h"
#include "ChartContracts/DirectionTuple.h"
#include "ChartContracts/NatalChartParams.h"
#include "ChartEngine/ChartCalculationException.h"
#include "ChartEngine/ChartFrame.h"
#include "ChartEngine/ChartMoment.h"
#include "Common/Command.h"
#include "Common/Event.h"
#include "Common/Exceptions.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts.ViewModels/ChartDirectionsList.h"
#include "Controls.Charts.ViewModels/ChartMomentText.h"
#include "Controls.Charts.ViewModels/DirectedChartSupport.h"
#include "Controls.Charts.ViewModels/DirectionSolverHost.h"
#include "Controls.Charts.ViewModels/IEditableChartMoment.h"
#include "Controls.Charts.ViewModels/WallClockParts.h"
#include "Controls.Charts.ViewModels/NatalMomentChartViewModelBase.h"
#include "Controls.Charts/Interaction/ChartBodyDirectionDropRequest.h"
#include "Controls.Charts/Interaction/IDirectionDragHost.h"
#include "Controls.Charts/Layout/DirectionText.h"
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

// The part of a solver key that a technique contributes: any value with operator==, compared by
// value; an empty key equals only another empty key.
class TechniqueSolverKeyValue {
public:
    TechniqueSolverKeyValue() = default;
    template <class T>
    static TechniqueSolverKeyValue Of(T value) {
        TechniqueSolverKeyValue key;
        key.m_value = std::make_shared<const Model<T>>(std::move(value));
        return key;
    }
    bool HasValue() const noexcept { return m_value != nullptr; }
    friend bool operator==(const TechniqueSolverKeyValue& a, const TechniqueSolverKeyValue& b) {
        if (!a.m_value || !b.m_value) return !a.m_value && !b.m_value;
        return a.m_value->Equals(*b.m_value);
    }

private:
    struct Concept {
        virtual ~Concept() = default;
        virtual bool Equals(const Concept& other) const = 0;
    };
    template <class T>
    struct Model final : Concept {
        explicit Model(T v) : value(std::move(v)) {}
        bool Equals(const Concept& other) const override {
            const auto* same = dynamic_cast<const Model*>(&other);
            return same && same->value == value;
        }
        T value;
    };
    std::shared_ptr<const Concept> m_value;
};

// What decides whether a directed chart's solver must be rebuilt (the directed moment is not part of
// it): the natal record by identity, the frame, the technique's key, the natal wall clock by ticks
// and the pinned natal instant by Julian day.
struct DirectedSolverKey {
    std::shared_ptr<const SwissEphemeris::NatalRecord> NatalRecord;
    ChartEngine::ChartFrame Frame;
    TechniqueSolverKeyValue Technique;
    SwissEphemeris::WallClockDateTime NatalLocal;
    std::optional<SwissEphemeris::DateTimeUTC> NatalPinned;
    friend bool operator==(const DirectedSolverKey&, const DirectedSolverKey&) = default;
};

// The texts of a directed kind that its base reports.
struct DirectedKindTexts {
    // Begins the message of a missing natal records service ("Solar Arc Directions charts").
    std::string KindLabel;
    // The warning logged when a solver build fails.
    std::string SolverBuildFailed;
    // The notice shown while the directed moment is at or before birth.
    std::string ClampNotice;
};

// A drop's direction, or the reason the kind cannot form one.
struct DirectionDropResolution {
    std::optional<ChartContracts::DirectionTuple> Tuple;
    std::optional<std::string> Reason;
};

template <class TSolver>
class DirectedMomentChartViewModelBase : public NatalMomentChartViewModelBase,
                                         public IEditableChartMoment,
                                         public Interaction::IDirectionDragHost {
public:
    using SolverPtr = std::shared_ptr<TSolver>;
    using Tuple = ChartContracts::DirectionTuple;
    using DropRequest = Interaction::ChartBodyDirectionDropRequest;
    using Self = DirectedMomentChartViewModelBase<TSolver>;

    static constexpr const char* ReExpressWarning =
        "The directed moment was not re-expressed: the selected natal record's time zone id is not a known TZDB "
        "identifier";
    static constexpr std::int64_t TicksPerDay = std::int64_t{86400} * SwissEphemeris::WallClockDateTime::TicksPerSecond;

    // Binding descriptors of the chart window's moment editor and of the settings panels
    static const PropertyDescriptorPtr& ChartDateProperty();
    static const PropertyDescriptorPtr& ChartTimeProperty();
    static const PropertyDescriptorPtr& SetMomentToNowCmdProperty();
    static const PropertyDescriptorPtr& NatalBodiesProperty();
    static const PropertyDescriptorPtr& IsReferencePlaneEnabledProperty();

    // Always false: a directed chart's reference plane is the ecliptic.
    bool IsReferencePlaneEnabled() const noexcept { return false; }

    // Both views of the object's change notifications are the same event.
    Event<std::string>& PropertyChanged() override { return ObservableObject::PropertyChanged(); }

    // --- The directed moment (the chart window's moment editor) ---
    SwissEphemeris::WallClockDateTime ChartDate() const override { return m_chartDate; }
    // Keeps the date part; a change clears the pin and recalculates.
    void SetChartDate(const SwissEphemeris::WallClockDateTime& value) override;
    TimeOfDay ChartTime() const override { return m_chartTime; }
    // A value outside one day is an ArgumentOutOfRangeException and changes nothing.
    void SetChartTime(TimeOfDay value) override;
    const std::shared_ptr<RelayCommand<>>& SetMomentToNowCmd() const override { return m_setMomentToNowCmd; }
    SwissEphemeris::WallClockDateTime ChartDateTime() const;
    const std::optional<SwissEphemeris::DateTimeUTC>& PinnedDirectedInstant() const noexcept { return m_pinnedDirected; }
    // The pinned instant, else the wall clock read in the natal record's zone.
    SwissEphemeris::DateTimeUTC ResolvedDirectedInstant() const;
    ChartEngine::ChartMoment DirectedMoment() const;
    double NatalJulianDay() const;
    double MomentJulianDay() const;
    // Of the last completed preparation of a calculation.
    double ElapsedYears() const noexcept { return m_elapsedYears; }

    // --- Lists, solver and directions ---
    // The significators.
    const std::vector<Body>& NatalBodies() const noexcept { return m_natalBodies; }
    // The editor of the significator list (none without list editors).
    const std::shared_ptr<IBodyListEditor>& NatalBodiesEditor() const noexcept { return m_natalBodiesEditor; }
    DirectionSolverHost<TSolver>& SolverHost() noexcept { return *m_host; }
    ChartDirectionsList& Directions() noexcept { return *m_directionsList; }
    const ChartDirectionsList& Directions() const noexcept { return *m_directionsList; }
    IDirectionsList* DirectionsList() override { return m_directionsList.get(); }
    bool HasDirectionsList() const override { return m_directionsList != nullptr; }
    const std::shared_ptr<DirectionRowCommand>& GoToDirectionCmd() const noexcept { return m_goToDirectionCmd; }
    // The promissors and significators, then the bodies the directions list refers to (first
    // occurrence of each number kept).
    std::vector<Body> BuildSolverPoints() const;
    virtual std::int32_t MaxYears() const = 0;

    // --- The wheel's partner in a direction drag ---
    Interaction::ChartDirectionDragRoles DirectionDragRoles() const override { return m_dragRoles; }
    std::vector<double> DirectionAspectAngles() const override { return m_directionAspectAngles; }
    bool OffersAspectPoints() const override { return true; }
    bool ShowsDragAspects() const override { return true; }
    int AspectSense() const override { return 0; }
    bool OffersOwnPlace() const override { return false; }
    std::optional<Tuple> DisplayedDirection() const override { return m_directionsList->DisplayedDirection(); }
    std::shared_ptr<Interaction::DirectionDropCommand> DropDraggedPromissorCmd() const override {
        return m_dropDraggedPromissorCmd;
    }
    std::optional<std::string> Describe(const DropRequest& drop) override;

    // --- Fixed answers of the directed kinds ---
    bool SupportsBodyDrag() const override { return true; }
    Interaction::ChartBodyDragMode ShiftDragMode() const override {
        return Interaction::ChartBodyDragMode::DirectionJump;
    }
    Interaction::IDirectionDragHost* DirectionDragHost() override { return this; }
    IEditableChartMoment* EditableMoment() override { return this; }
    int WindowDefaultWidth() const override { return 1328; }
    int WindowMinWidth() const override { return 1263; }
    bool PlotsAspects() const override { return true; }
    bool PlotsParallels() const override { return false; }

protected:
    DirectedMomentChartViewModelBase(ChartWindowServices services, AppServices::SwissEph::ChartType chartType,
                                     DirectedKindTexts texts,
                                     AppServices::SwissEph::BodyListCategory promissorCategory,
                                     AppServices::SwissEph::BodyListCategory significatorCategory,
                                     const ChartContracts::NatalChartParams& natalParams,
                                     const SwissEphemeris::WallClockDateTime& directedDateTime,
                                     std::optional<SwissEphemeris::DateTimeUTC> pinnedDirectedInstant,
                                     std::optional<std::vector<Body>> savedPromissors = std::nullopt,
                                     std::optional<std::vector<Body>> savedSignificators = std::nullopt,
                                     std::optional<std::vector<double>> savedAspectAngles = std::nullopt,
                                     std::optional<std::vector<Tuple>> savedDirections = std::nullopt,
                                     std::optional<ChartDisplayState> savedDisplayState = std::nullopt);

    // The second phase, called by the kind's factory right after construction: the frame (a
    // heliocentric origin read as geocentric, the plane always ecliptic), the two body lists and the
    // aspect angles, the commands and the directions list with its saved rows.
    void InitializeDirectedState();
    // The last step of the kind's factory, after its settings facet exists.
    void CompleteDirectedInitialization();

    // --- Virtual operations of the kinds ---
    virtual TechniqueSolverKeyValue TechniqueSolverKey() const = 0;
    // Runs before each calculation once the solver is known, with the elapsed years (0 at or before
    // birth).
    virtual QCoro::Task<void> PrepareTechniqueAsync(SolverPtr solver, double elapsedYears, std::stop_token token) = 0;
    virtual QCoro::Task<SolverPtr> BuildSolverAsync(std::stop_token token) = 0;
    // Logs the kind's warning: the host keeps the solver it held, and the wheel never waits for it.
    virtual void ReportSolverBuildFailure(std::exception_ptr error);
    virtual DirectionDropResolution ResolveDropTuple(const DropRequest& drop) = 0;
    virtual std::string ClampNotice() const { return m_texts.ClampNotice; }
    virtual bool RequestIsDirected(const ChartEngine::ChartCalculationRequest& request) const {
        return request.Directed.has_value();
    }
    // The aspect angles changed: a calculation in force is refreshed.
    virtual void OnAspectAnglesChanged() {
        if (m_directionsList->IsCalculationArmed()) m_directionsList->RequestPopulation();
    }

    // A change of the technique editor's year limit alone: the solver and the wheel stay, an armed
    // directions list is calculated again.
    void OnYearLimitChanged();

    // --- Overrides of the chart base ---
    // "<kind> \u2014 <record> \u2014 <directed moment>", and "<record> <kind> <directed date>" for a file.
    std::string BuildTitle() const override;
    std::string BuildSuggestedFileName() const override;
    QCoro::Task<void> PrepareRequestAsync(std::stop_token token) override;
    void OnCalculationPublished(const ChartEngine::ChartCalculationRequest& request) override;
    SwissEphemeris::WallClockDateTime StepLocalMoment() const override { return ChartDateTime(); }
    std::optional<SwissEphemeris::DateTimeUTC> StepPinnedInstant() const override { return m_pinnedDirected; }
    std::optional<SwissEphemeris::WallClockDateTime> NatalReferenceMoment() const override {
        return NatalMoment().NatalDateTime();
    }
    void ApplyStep(const SwissEphemeris::WallClockDateTime& local, const SwissEphemeris::DateTimeUTC& utc) override;
    void OnPositionalInputsChanged() override;
    void OnAspectAngleListEdited() override;
    void OnDisposing() override;
    void OnNatalRecordChanged() override;

    // --- Solver inputs ---
    DirectedSolverKey CurrentSolverKey() const;
    void ObserveSolverInputs();
    void RebuildSolverIfInputsMoved();
    // Counts a request and asks the host for a build.
    void RequestSolverBuild() { m_host->RequestBuild(); }
    static bool SameBodies(const std::vector<Body>& a, const std::vector<Body>& b);
    void RefreshDragRoles();
    void RefreshDirectionAspectAngles();
    // What a calculation of the directions list combines now.
    DirectionPopulationInputs SnapshotPopulationInputs() const;
    // The tuple with its bodies replaced by the chart's own records of the same numbers.
    Tuple ProjectTuple(const Tuple& tuple) const;
    std::vector<Body>& MutableNatalBodies() noexcept { return m_natalBodies; }

private:
    void OnDirectedMomentEdited();
    void OnDirectionsListChanged();
    void OnDirectionsListPropertyChanged(const std::string& name);
    void WatchSelectedRow(const DirectionRowPtr& row);
    void ExecuteGoToDirectionCmd(const DirectionRowPtr& row);
    void ExecuteDropDraggedPromissorCmd(const DropRequest& drop);

    // The arguments the second phase consumes.
    struct SavedInputs {
        AppServices::SwissEph::BodyListCategory PromissorCategory;
        AppServices::SwissEph::BodyListCategory SignificatorCategory;
        SwissEphemeris::ZodiacSystem Zodiac;
        SwissEphemeris::CoordinateOrigin Origin;
        std::optional<std::vector<Body>> Promissors;
        std::optional<std::vector<Body>> Significators;
        std::optional<std::vector<double>> AspectAngles;
        std::optional<std::vector<Tuple>> Directions;
        std::optional<ChartDisplayState> DisplayState;
    };

    DirectedKindTexts m_texts;
    std::vector<Body> m_natalBodies;
    std::shared_ptr<IBodyListEditor> m_natalBodiesEditor;
    std::unique_ptr<DirectionSolverHost<TSolver>> m_host;
    std::unique_ptr<ChartDirectionsList> m_directionsList;
    SwissEphemeris::WallClockDateTime m_chartDate;
    TimeOfDay m_chartTime{0};
    std::optional<SwissEphemeris::DateTimeUTC> m_pinnedDirected;
    double m_elapsedYears = 0.0;
    Interaction::ChartDirectionDragRoles m_dragRoles;
    std::vector<double> m_directionAspectAngles;
    DirectionRowPtr m_watchedRow;
    EventSubscription<std::string> m_watchedRowSubscription;
    std::optional<DirectedSolverKey> m_observedKey;
    std::vector<Body> m_observedPromissors;
    std::vector<Body> m_observedSignificators;
    std::int32_t m_directionsListVersion = 0;
    std::int32_t m_observedDirectionsListVersion = 0;
    std::shared_ptr<DirectionRowCommand> m_goToDirectionCmd;
    std::shared_ptr<RelayCommand<DropRequest>> m_dropDraggedPromissorCmd;
    std::shared_ptr<RelayCommand<>> m_setMomentToNowCmd;
    std::optional<SavedInputs> m_saved;
    EventSubscription<std::string> m_listSubscription;
    EventSubscription<> m_previewSubscription;
    EventSubscription<std::string> m_dragHostForwarding;
};

} // namespace Lumo::Controls::Charts::ViewModels

#include "Controls.Charts.ViewModels/DirectedMomentChartViewModelBase.inl"

namespace Lumo::Controls::Charts {
class ISecondaryProgressionSolver;
}

namespace Lumo::Controls::Charts::ViewModels {
// Instantiated once, in the library.
extern template class DirectedMomentChartViewModelBase<ISolarArcDirectionSolver>;
extern template class DirectedMomentChartViewModelBase<ISecondaryProgressionSolver>;
} // namespace Lumo::Controls::Charts::ViewModels
