#pragma once
// The solar arc directions chart: every directed body of the natal chart moved on by the solar arc
// accrued between birth and the directed moment (times the chosen multiple), drawn against the natal
// bodies, with the directions list of the directed bodies' aspects to the natal ones. The solver comes
// from the solar-arc direction service; the technique is edited through SolarArcSettings.
//
// Create builds the chart in its phases (see DirectedMomentChartViewModelBase.h). UI thread only.
#include "ChartContracts/SolarArcDirectionsChartParams.h"
#include "Controls.Charts.ViewModels/DirectedMomentChartViewModelBase.h"
#include "Controls.Charts.ViewModels/SolarArcSettingsFacet.h"
#include "Controls.Charts/DirectionSolving/IDirectionSolver.h"
#include "Controls.Charts/WindowStates/SolarArcDirectionsChartWindowState.h"

#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class SolarArcDirectionsChartViewModel final : public DirectedMomentChartViewModelBase<ISolarArcDirectionSolver> {
public:
    static constexpr const char* MissingServiceMessage =
        "Solar Arc Directions charts require a solar arc direction service "
        "(ChartWindowServices.SolarArcDirectionService): this chart's wheel is the directed set, so there is "
        "nothing to draw without it.";
    static constexpr const char* SolverBuildFailedMessage = "Solar arc solver build failed";
    static constexpr const char* ClampNoticeText =
        "The directed date is at or before the birth moment, so no arc has accrued: the directed points sit on "
        "their natal places.";

    // A fully initialised chart with its first calculation scheduled and its first solver requested.
    // Without a solar-arc direction service or a natal records data service: InvalidOperationException.
    // `maxYears` absent: the chart settings' solar-arc default.
    static std::unique_ptr<SolarArcDirectionsChartViewModel>
    Create(ChartWindowServices services, const ChartContracts::SolarArcDirectionsChartParams& params,
           std::optional<std::vector<Body>> savedDirectedBodies = std::nullopt,
           std::optional<std::vector<Body>> savedNatalBodies = std::nullopt,
           std::optional<std::vector<double>> savedAspectAngles = std::nullopt,
           std::optional<std::vector<Tuple>> savedDirections = std::nullopt,
           std::optional<ChartDisplayState> savedDisplayState = std::nullopt,
           std::optional<std::int32_t> maxYears = std::nullopt);

    SolarArcSettingsFacet& SolarArcSettings() noexcept { return *m_settings; }
    const SolarArcSettingsFacet& SolarArcSettings() const noexcept { return *m_settings; }
    // Degrees; of the last prepared calculation.
    double SolarArc() const noexcept { return m_solarArc; }
    // The multiple is Whole, Half or Double: the directed points advance with the zodiac.
    bool SolarArcMultipleIsPositive() const;

    std::int32_t MaxYears() const override { return m_settings->MaxYears(); }
    bool ForwardRotation() const override { return SolarArcMultipleIsPositive(); }
    ChartWindowState CaptureState() const override;
    ChartContracts::SolarArcDirectionsChartParams BuildParams() const;
    SolarArcSolveRequest BuildSolveRequest() const;

    static const PropertyDescriptorPtr& SolarArcSettingsProperty();

protected:
    ChartEngine::ChartCalculationRequest BuildRequest() override;
    std::string BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                   const std::optional<DisplayedMomentPair>& displayedMoments) const override;
    std::optional<std::string> EntityPrimaryQualifier() const override { return std::string("directed"); }

    TechniqueSolverKeyValue TechniqueSolverKey() const override;
    QCoro::Task<void> PrepareTechniqueAsync(SolverPtr solver, double elapsedYears, std::stop_token token) override;
    QCoro::Task<SolverPtr> BuildSolverAsync(std::stop_token token) override;
    DirectionDropResolution ResolveDropTuple(const DropRequest& drop) override;

private:
    SolarArcDirectionsChartViewModel(ChartWindowServices services,
                                     const ChartContracts::SolarArcDirectionsChartParams& params,
                                     std::optional<std::vector<Body>> savedDirectedBodies,
                                     std::optional<std::vector<Body>> savedNatalBodies,
                                     std::optional<std::vector<double>> savedAspectAngles,
                                     std::optional<std::vector<Tuple>> savedDirections,
                                     std::optional<ChartDisplayState> savedDisplayState);
    void OnSolarArcSettingsChanged();

    std::shared_ptr<ISolarArcDirectionService> m_service;
    std::unique_ptr<SolarArcSettingsFacet> m_settings;
    SwissEphemeris::SolarArcDirectionSettings m_lastApplied;
    double m_solarArc = 0.0;
    // Degrees per day of the solver the last calculation was prepared with (0 before any).
    double m_displacementRate = 0.0;
};

} // namespace Lumo::Controls::Charts::ViewModels
