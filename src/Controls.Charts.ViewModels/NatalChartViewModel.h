#pragma once
// The natal chart: the bodies at a natal record's moment.
#include "Controls.Charts.ViewModels/NatalMomentChartViewModelBase.h"
#include "Controls.Charts/WindowStates/NatalChartWindowState.h"
#include "ChartContracts/NatalChartParams.h"

#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class NatalChartViewModel final : public NatalMomentChartViewModelBase {
public:
    // A fully initialised natal chart with its first calculation scheduled. The services must carry a
    // natal records data service (InvalidOperationException beginning "Natal charts" otherwise). A new
    // chart passes no saved lists; a reopened chart file passes its saved state's members.
    static std::unique_ptr<NatalChartViewModel> Create(ChartWindowServices services,
                                                       const ChartContracts::NatalChartParams& params,
                                                       std::optional<std::vector<SwissEphemeris::Body>> savedBodies = std::nullopt,
                                                       std::optional<std::vector<double>> savedAspectAngles = std::nullopt,
                                                       std::optional<ChartDisplayState> savedDisplayState = std::nullopt);

    bool OffersBodyMetrics() const override { return true; }
    ChartWindowState CaptureState() const override;
    ChartContracts::NatalChartParams BuildParams() const;

protected:
    ChartEngine::ChartCalculationRequest BuildRequest() override;
    std::string BuildTitle() const override;
    std::string BuildSuggestedFileName() const override;
    std::string BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                   const std::optional<DisplayedMomentPair>& displayedMoments) const override;

private:
    NatalChartViewModel(ChartWindowServices services, const ChartContracts::NatalChartParams& params,
                        const std::optional<ChartDisplayState>& savedDisplayState);
};

} // namespace Lumo::Controls::Charts::ViewModels
