#pragma once
// The secondary progressions chart: the sky of the progressed moment (one day after birth per year of
// life at the standard rate) drawn against the natal chart, with the directions list of the passes at
// which a progressed body perfects an aspect to a natal body. The solver, from the secondary
// progression service, is a table of perfections scanned over a span of years that grows on demand;
// it also gives the progressed instant and, when the progressed bodies hold a diurnal angle, the
// progressed angles. The technique is edited through ProgressionSettings.
//
// Create builds the chart in its phases (see DirectedMomentChartViewModelBase.h). UI thread only.
#include "ChartContracts/SecondaryProgressionsChartParams.h"
#include "ChartEngine/ChartProgressedSet.h"
#include "Controls.Charts.ViewModels/DirectedMomentChartViewModelBase.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionSettingsFacet.h"
#include "Controls.Charts/DirectionSolving/ISecondaryProgressionSolver.h"
#include "Controls.Charts/WindowStates/SecondaryProgressionsChartWindowState.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class SecondaryProgressionsChartViewModel final : public DirectedMomentChartViewModelBase<ISecondaryProgressionSolver> {
public:
    static constexpr const char* MissingServiceMessage =
        "Secondary Progressions charts require a secondary progression service "
        "(ChartWindowServices.SecondaryProgressionService): this chart's wheel is the progressed set, so there is "
        "nothing to draw without it.";
    static constexpr const char* SolverBuildFailedMessage = "Secondary progression solver build failed";
    static constexpr const char* ClampNoticeText =
        "The progressed date is at or before the birth moment, so no time has elapsed: the progressed points sit "
        "on their natal places.";
    static constexpr const char* StillScanningReason = "still scanning";
    static constexpr const char* NoneBeforeReason = "none before this date";

    // The aspect angles as a value: equal when both hold the same angles in the same order.
    struct EquatableAngles {
        std::vector<double> Angles;
        friend bool operator==(const EquatableAngles&, const EquatableAngles&) = default;
        std::string ToString() const { return "EquatableAngles { Angles = System.Double[] }"; }
    };

    // A fully initialised chart with its first calculation scheduled and its first solver requested.
    // Without a secondary progression service or a natal records data service: InvalidOperationException.
    // `maxYears` absent: the chart settings' progression default.
    static std::unique_ptr<SecondaryProgressionsChartViewModel>
    Create(ChartWindowServices services, const ChartContracts::SecondaryProgressionsChartParams& params,
           std::optional<std::vector<Body>> savedProgressedBodies = std::nullopt,
           std::optional<std::vector<Body>> savedNatalBodies = std::nullopt,
           std::optional<std::vector<double>> savedAspectAngles = std::nullopt,
           std::optional<std::vector<Tuple>> savedDirections = std::nullopt,
           std::optional<ChartDisplayState> savedDisplayState = std::nullopt,
           std::optional<std::int32_t> maxYears = std::nullopt);

    SecondaryProgressionSettingsFacet& ProgressionSettings() noexcept { return *m_settings; }
    const SecondaryProgressionSettingsFacet& ProgressionSettings() const noexcept { return *m_settings; }
    // The progressed bodies hold a diurnal angle (the Ascendant, say): the chart asks for progressed angles.
    bool PlotsAProgressedAngle() const;
    bool IsAngleMethodEnabled() const { return PlotsAProgressedAngle(); }
    // Of the last prepared calculation.
    const std::optional<SwissEphemeris::DateTimeUTC>& ProgressedInstant() const noexcept { return m_progressedInstant; }
    const std::optional<ChartEngine::ChartProgressedAngles>& ProgressedAngles() const noexcept { return m_angles; }
    EquatableAngles AspectAngleKey() const { return EquatableAngles{AspectAngleList()}; }

    std::int32_t MaxYears() const override { return m_settings->MaxYears(); }
    bool ForwardRotation() const override { return true; }
    bool OffersOwnPlace() const override { return true; }
    ChartWindowState CaptureState() const override;
    ChartContracts::SecondaryProgressionsChartParams BuildParams() const;
    SecondaryProgressionSolveRequest BuildSolveRequest() const;

    static const PropertyDescriptorPtr& ProgressionSettingsProperty();
    static const PropertyDescriptorPtr& IsAngleMethodEnabledProperty();

protected:
    ChartEngine::ChartCalculationRequest BuildRequest() override;
    std::string BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                   const std::optional<DisplayedMomentPair>& displayedMoments) const override;
    std::optional<std::string> EntityPrimaryQualifier() const override { return std::string("progressed"); }

    TechniqueSolverKeyValue TechniqueSolverKey() const override;
    QCoro::Task<void> PrepareTechniqueAsync(SolverPtr solver, double elapsedYears, std::stop_token token) override;
    QCoro::Task<SolverPtr> BuildSolverAsync(std::stop_token token) override;
    DirectionDropResolution ResolveDropTuple(const DropRequest& drop) override;
    bool RequestIsDirected(const ChartEngine::ChartCalculationRequest& request) const override {
        return request.Progressed.has_value();
    }
    void OnPositionalInputsChanged() override;
    void OnAspectAnglesChanged() override;

private:
    SecondaryProgressionsChartViewModel(ChartWindowServices services,
                                        const ChartContracts::SecondaryProgressionsChartParams& params,
                                        std::optional<std::vector<Body>> savedProgressedBodies,
                                        std::optional<std::vector<Body>> savedNatalBodies,
                                        std::optional<std::vector<double>> savedAspectAngles,
                                        std::optional<std::vector<Tuple>> savedDirections,
                                        std::optional<ChartDisplayState> savedDisplayState);
    void OnProgressionSettingsChanged();
    // A copy of `snapshot`, then the picked body of every row's tuple that the chart offers and the
    // list does not hold yet.
    std::vector<Body> BuildRoleBodies(std::vector<Body> snapshot,
                                      const std::function<const Body&(const Tuple&)>& pick) const;
    // The aspect angles, then every row's angle that no angle of the list is within 1e-9 of.
    std::vector<double> BuildSolverAspects() const;

    std::shared_ptr<ISecondaryProgressionService> m_service;
    std::unique_ptr<SecondaryProgressionSettingsFacet> m_settings;
    SwissEphemeris::SecondaryProgressionSettings m_lastApplied;
    std::optional<SwissEphemeris::DateTimeUTC> m_progressedInstant;
    std::optional<ChartEngine::ChartProgressedAngles> m_angles;
};

} // namespace Lumo::Controls::Charts::ViewModels
