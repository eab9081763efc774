#pragma once
// The mundane chart: the sky of a moment at a place.
#include "ChartContracts/MundaneChartParams.h"
#include "Common/ObservableList.h"
#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"

#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class MundaneChartViewModel final : public TransitingChartViewModelBase {
public:
    // A fully initialised mundane chart with its first calculation scheduled. A new chart passes no
    // saved lists; a reopened chart file passes its saved state's members.
    static std::unique_ptr<MundaneChartViewModel>
    Create(ChartWindowServices services, const ChartContracts::MundaneChartParams& params,
           std::optional<std::vector<SwissEphemeris::Body>> bodies = std::nullopt,
           std::optional<std::vector<double>> aspectAngles = std::nullopt,
           std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay = std::nullopt,
           std::optional<ChartDisplayState> displayState = std::nullopt);

    ChartWindowState CaptureState() const override;
    ChartContracts::MundaneChartParams BuildParams() const;

    // Binding descriptors of the mundane panel's place row; SelectedLocation may be written.
    static const PropertyDescriptorPtr& LocationsProperty();
    static const PropertyDescriptorPtr& LocationProperty();
    static const PropertyDescriptorPtr& SelectedLocationProperty();

protected:
    ChartEngine::ChartCalculationRequest BuildRequest() override;
    std::string BuildTitle() const override;
    std::string BuildSuggestedFileName() const override;
    std::string BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                   const std::optional<DisplayedMomentPair>& displayedMoments) const override;

private:
    MundaneChartViewModel(ChartWindowServices services, const ChartContracts::MundaneChartParams& params,
                          std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay,
                          const std::optional<ChartDisplayState>& displayState);
};

} // namespace Lumo::Controls::Charts::ViewModels
