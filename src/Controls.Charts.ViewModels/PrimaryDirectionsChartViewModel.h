#pragma once
// The primary directions chart: the natal chart itself on the wheel and, beside it, the directions
// list of the moments at which promissors, carried by the primary motion, reach the significators or
// their aspect points. The user picks the promissors (the chart's own body list), the significators,
// the aspect angles and the technique (DirectionSettings), and may drag a promissor on the wheel onto
// a significator to add that direction. The solver comes from the primary-direction service and is
// rebuilt after every positional change; without that service the chart still opens, with dragging
// and calculating off. Time stepping moves the natal moment.
//
// Create builds the chart in phases, as every kind. UI thread only.
#include "ChartContracts/PrimaryDirectionsChartParams.h"
#include "Common/Command.h"
#include "Controls.Charts.ViewModels/ChartDirectionsList.h"
#include "Controls.Charts.ViewModels/DirectionSolverHost.h"
#include "Controls.Charts.ViewModels/NatalMomentChartViewModelBase.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionSettingsFacet.h"
#include "Controls.Charts/Interaction/ChartBodyDirectionDropRequest.h"
#include "Controls.Charts/Interaction/IDirectionDragHost.h"
#include "Controls.Charts/WindowStates/PrimaryDirectionsChartWindowState.h"

#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class PrimaryDirectionsChartViewModel final : public NatalMomentChartViewModelBase,
                                              public Interaction::IDirectionDragHost {
public:
    using Tuple = ChartContracts::DirectionTuple;
    using DropRequest = Interaction::ChartBodyDirectionDropRequest;
    static constexpr const char* SolverBuildFailedMessage = "Primary direction solver build failed";

    // A fully initialised chart with its first calculation scheduled and its first solver requested.
    // Without a natal records data service: InvalidOperationException. `maxYears` absent: the chart
    // settings' direction default.
    static std::unique_ptr<PrimaryDirectionsChartViewModel>
    Create(ChartWindowServices services, const ChartContracts::PrimaryDirectionsChartParams& params,
           std::optional<std::vector<Body>> savedPromissors = std::nullopt,
           std::optional<std::vector<Body>> savedSignificators = std::nullopt,
           std::optional<std::vector<double>> savedAspectAngles = std::nullopt,
           std::optional<std::vector<Tuple>> savedDirections = std::nullopt,
           std::optional<ChartDisplayState> savedDisplayState = std::nullopt,
           std::optional<std::int32_t> maxYears = std::nullopt);
    ~PrimaryDirectionsChartViewModel() override;

    // Both views of the object's change notifications are the same event.
    Event<std::string>& PropertyChanged() override { return ObservableObject::PropertyChanged(); }

    PrimaryDirectionSettingsFacet& DirectionSettings() noexcept { return *m_settings; }
    const PrimaryDirectionSettingsFacet& DirectionSettings() const noexcept { return *m_settings; }
    const std::vector<Body>& Significators() const noexcept { return m_significators; }
    const std::shared_ptr<IBodyListEditor>& SignificatorsEditor() const noexcept { return m_significatorsEditor; }
    DirectionSolverHost<IDirectionSolver>& SolverHost() noexcept { return *m_host; }
    ChartDirectionsList& Directions() noexcept { return *m_directionsList; }
    const ChartDirectionsList& Directions() const noexcept { return *m_directionsList; }
    SwissEphemeris::DirectionFrame DirectionFrame() const { return m_settings->Frame().Value(); }
    // Always false: the chart's reference plane is the ecliptic.
    bool IsReferencePlaneEnabled() const noexcept { return false; }

    // --- Chart kind ---
    bool SupportsBodyDrag() const override { return m_host->IsEnabled(); }
    Interaction::ChartBodyDragMode ShiftDragMode() const override { return Interaction::ChartBodyDragMode::DirectionJump; }
    Interaction::IDirectionDragHost* DirectionDragHost() override { return this; }
    IDirectionsList* DirectionsList() override { return m_directionsList.get(); }
    bool HasDirectionsList() const override { return m_directionsList != nullptr; }
    int WindowDefaultWidth() const override { return 1328; }
    int WindowMinWidth() const override { return 1263; }
    bool PlotsAspects() const override { return false; }
    ChartWindowState CaptureState() const override;
    ChartContracts::PrimaryDirectionsChartParams BuildParams() const;
    PrimaryDirectionSolveRequest BuildSolveRequest() const;
    DirectionPopulationInputs SnapshotPopulationInputs() const;

    // --- The wheel's partner in a direction drag ---
    Interaction::ChartDirectionDragRoles DirectionDragRoles() const override { return m_dragRoles; }
    std::vector<double> DirectionAspectAngles() const override { return m_directionAspectAngles; }
    bool OffersAspectPoints() const override { return DirectionFrame() == SwissEphemeris::DirectionFrame::Zodiacal; }
    bool ShowsDragAspects() const override { return false; }
    // The wheel places a target's aspect points at its longitude minus each angle.
    int AspectSense() const override { return 1; }
    bool OffersOwnPlace() const override { return false; }
    bool ForwardRotation() const override { return false; }
    std::optional<Tuple> DisplayedDirection() const override { return m_directionsList->DisplayedDirection(); }
    std::shared_ptr<Interaction::DirectionDropCommand> DropDraggedPromissorCmd() const override {
        return m_dropDraggedPromissorCmd;
    }
    std::optional<std::string> Describe(const DropRequest& drop) override;
    // A backward wind gives the converse direction, any other the direct one; always the first pass.
    static Tuple ResolveDropTuple(const DropRequest& drop);

    static const PropertyDescriptorPtr& DirectionSettingsProperty();
    static const PropertyDescriptorPtr& SignificatorsProperty();
    static const PropertyDescriptorPtr& IsReferencePlaneEnabledProperty();

protected:
    ChartEngine::ChartCalculationRequest BuildRequest() override;
    std::string BuildTitle() const override;
    std::string BuildSuggestedFileName() const override;
    std::string BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                   const std::optional<DisplayedMomentPair>& displayedMoments) const override;
    void OnPositionalInputsChanged() override;
    void OnAspectAngleListEdited() override;
    void OnDisposing() override;

private:
    PrimaryDirectionsChartViewModel(ChartWindowServices services, const ChartContracts::PrimaryDirectionsChartParams& params,
                                    const std::optional<ChartDisplayState>& savedDisplayState, std::int32_t maxYears);
    QCoro::Task<std::shared_ptr<IDirectionSolver>> BuildSolverAsync(std::stop_token token);
    void ReportSolverBuildFailure(std::exception_ptr error);
    void OnDirectionSettingsChanged();
    void RefreshDragRoles();
    void RefreshDirectionAspectAngles();
    Tuple ProjectTuple(const Tuple& tuple) const;
    void ExecuteDropDraggedPromissorCmd(const DropRequest& drop);
    // The promissors and the significators, first occurrence of each number kept.
    std::vector<Body> SnapshotPlottedBodies() const;

    std::vector<Body> m_significators;
    std::shared_ptr<IBodyListEditor> m_significatorsEditor;
    std::unique_ptr<PrimaryDirectionSettingsFacet> m_settings;
    SwissEphemeris::PrimaryDirectionSettings m_lastApplied;
    SwissEphemeris::DirectionFrame m_lastAppliedFrame;
    std::unique_ptr<DirectionSolverHost<IDirectionSolver>> m_host;
    std::unique_ptr<ChartDirectionsList> m_directionsList;
    Interaction::ChartDirectionDragRoles m_dragRoles;
    std::vector<double> m_directionAspectAngles;
    std::shared_ptr<RelayCommand<DropRequest>> m_dropDraggedPromissorCmd;
    EventSubscription<std::string> m_listSubscription;
    EventSubscription<> m_previewSubscription;
    EventSubscription<std::string> m_dragHostForwarding;
};

} // namespace Lumo::Controls::Charts::ViewModels
