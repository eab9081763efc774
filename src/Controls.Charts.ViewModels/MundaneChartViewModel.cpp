#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"

#include "Controls.Charts.ViewModels/ChartMomentText.h"
#include "Controls.Charts/WindowStates/MundaneChartWindowState.h"

namespace Lumo::Controls::Charts::ViewModels {

using AppServices::SwissEph::BodyListCategory;

MundaneChartViewModel::MundaneChartViewModel(ChartWindowServices services, const ChartContracts::MundaneChartParams& params,
                                             std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay,
                                             const std::optional<ChartDisplayState>& displayState)
    : TransitingChartViewModelBase(std::move(services), AppServices::SwissEph::ChartType::Mundane,
                                   BodyListCategory::ChartTransiting, params.LocalDateTime(), params.DateTimeUtc(),
                                   parallelAspectDisplay, displayState),
      m_location(params.Location()) {
    if (auto* locations = Locations())
        m_locationsSubscription = EventSubscription<ListChange<LocationPtr>>(
            locations->CollectionChanged, [this](const ListChange<LocationPtr>&) { RaisePropertyChanged("SelectedLocation"); });
}

void MundaneChartViewModel::OnDisposing() {
    m_locationsSubscription.Reset();
    TransitingChartViewModelBase::OnDisposing();
}

std::unique_ptr<MundaneChartViewModel>
MundaneChartViewModel::Create(ChartWindowServices services, const ChartContracts::MundaneChartParams& params,
                              std::optional<std::vector<SwissEphemeris::Body>> bodies,
                              std::optional<std::vector<double>> aspectAngles,
                              std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay,
                              std::optional<ChartDisplayState> displayState) {
    std::unique_ptr<MundaneChartViewModel> chart(
        new MundaneChartViewModel(std::move(services), params, parallelAspectDisplay, displayState));
    // The object is complete here, so the steps below reach the mundane chart's own overrides.
    chart->InitializeState(params.ZodiacSystem(), params.CoordinateOrigin(), params.ReferencePlane(), displayState);
    chart->SeedBodies(bodies, BodyListCategory::ChartTransiting);
    chart->SeedAspectAngles(aspectAngles);
    chart->CompleteInitialization();
    return chart;
}

ObservableList<TransitingChartViewModelBase::LocationPtr>* MundaneChartViewModel::Locations() const {
    const auto& service = Services().LocationsDataService;
    return service ? &service->Items() : nullptr;
}

TransitingChartViewModelBase::LocationPtr MundaneChartViewModel::SelectedLocation() const {
    if (const auto* locations = Locations())
        for (const auto& location : *locations)
            if (location == m_location) return m_location;
    return nullptr;
}

void MundaneChartViewModel::SetSelectedLocation(const LocationPtr& location) {
    if (!location || location == m_location) return;
    const std::string oldZone = m_location->TimeZoneId();
    m_location = location;
    OnLocationReplaced(oldZone, location->TimeZoneId());
}

ChartContracts::MundaneChartParams MundaneChartViewModel::BuildParams() const {
    return ChartContracts::MundaneChartParams(ChartDateTime(), m_location, ZodiacSystem(), CoordinateOrigin(),
                                              ReferencePlane(), PinnedDateTimeUtc());
}

ChartEngine::ChartCalculationRequest MundaneChartViewModel::BuildRequest() {
    return ChartEngine::ChartCalculationRequest::From(BuildParams(), ChartEngine::MakeList(SnapshotBodyList(ChartBodies())),
                                                      CurrentAspectDefinitions(), EffectiveHouseSystem(),
                                                      CurrentParallelDefinitions());
}

ChartWindowState MundaneChartViewModel::CaptureState() const {
    return MundaneChartWindowState(CaptureDisplayState(), BuildParams(), SnapshotBodyList(ChartBodies()),
                                   AspectAngleList());
}

std::string MundaneChartViewModel::BuildTitle() const {
    return "Mundane Chart \u2014 " + m_location->Name() + " \u2014 " +
           ChartMomentText::FormatShortDateTime(ChartDateTime());
}

std::string MundaneChartViewModel::BuildSuggestedFileName() const {
    return "Mundane Chart " + FileNameStamp(ChartDateTime());
}

std::string MundaneChartViewModel::BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                                      const std::optional<DisplayedMomentPair>&) const {
    return Services().Presentation->ComposeMundane(m_location->Name(), request.Primary, request.Frame,
                                                   request.HouseSystem);
}

ChartContracts::ChartOrientation
MundaneChartViewModel::GetDefaultOrientation(const AppServices::SwissEph::ChartSettings& settings) const {
    return settings.MundaneOrientation;
}

} // namespace Lumo::Controls::Charts::ViewModels
