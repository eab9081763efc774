#pragma once
// The transit chart: a moving moment at a place, drawn against the moment of a natal record.
#include "ChartContracts/TransitChartParams.h"
#include "Common/ObservableList.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts.ViewModels/NatalMomentFacet.h"
#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"

#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class TransitChartViewModel final : public TransitingChartViewModelBase {
public:
    // A fully initialised transit chart with its first calculation scheduled. The services must carry
    // a natal records data service (InvalidOperationException beginning "Transit charts" otherwise).
    // Without natal bodies the natal ring shows the planets with the north node.
    static std::unique_ptr<TransitChartViewModel>
    Create(ChartWindowServices services, const ChartContracts::TransitChartParams& params,
           std::optional<std::vector<SwissEphemeris::Body>> bodies = std::nullopt,
           std::optional<std::vector<SwissEphemeris::Body>> natalBodies = std::nullopt,
           std::optional<std::vector<double>> aspectAngles = std::nullopt,
           std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay = std::nullopt,
           std::optional<ChartDisplayState> displayState = std::nullopt);

    NatalMomentFacet& NatalMoment() noexcept { return *m_natalMoment; }
    const NatalMomentFacet& NatalMoment() const noexcept { return *m_natalMoment; }
    // The natal ring's bodies and their editor (null without list editors).
    const std::vector<SwissEphemeris::Body>& NatalBodyList() const noexcept { return m_natalBodyList; }
    const std::shared_ptr<IBodyListEditor>& NatalBodies() const noexcept { return m_natalBodies; }

    ChartWindowState CaptureState() const override;
    ChartContracts::TransitChartParams BuildParams() const;

    // Binding descriptors of the settings panels
    // The transit panel's own steps beside the place (the transiting base's): the natal moment (a
    // pointer to the facet) and the natal ring's body list (its editor as the observable object it is,
    // or nothing without list editors). Neither may be written.
    static const PropertyDescriptorPtr& NatalMomentProperty();
    static const PropertyDescriptorPtr& NatalBodiesProperty();
    // The place row, as the mundane chart's; SelectedLocation may be written.
    static const PropertyDescriptorPtr& LocationsProperty();
    static const PropertyDescriptorPtr& LocationProperty();
    static const PropertyDescriptorPtr& SelectedLocationProperty();

protected:
    ChartEngine::ChartCalculationRequest BuildRequest() override;
    std::string BuildTitle() const override;
    std::string BuildSuggestedFileName() const override;
    std::string BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                   const std::optional<DisplayedMomentPair>& displayedMoments) const override;
    std::optional<SwissEphemeris::WallClockDateTime> NatalReferenceMoment() const override {
        return m_natalMoment->NatalDateTime();
    }

private:
    TransitChartViewModel(ChartWindowServices services, const ChartContracts::TransitChartParams& params,
                          std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay,
                          const std::optional<ChartDisplayState>& displayState);

    // Empty until Create seeds it; its editor holds a reference to it.
    std::vector<SwissEphemeris::Body> m_natalBodyList;
    std::unique_ptr<NatalMomentFacet> m_natalMoment;
    std::shared_ptr<IBodyListEditor> m_natalBodies;
};

} // namespace Lumo::Controls::Charts::ViewModels
