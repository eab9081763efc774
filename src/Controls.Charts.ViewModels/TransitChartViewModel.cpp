#include "Controls.Charts.ViewModels/TransitChartViewModel.h"

#include "Controls.Charts.ViewModels/ChartMomentText.h"
#include "Controls.Charts/WindowStates/TransitChartWindowState.h"

namespace Lumo::Controls::Charts::ViewModels {

using AppServices::SwissEph::BodyListCategory;

TransitChartViewModel::TransitChartViewModel(ChartWindowServices services, const ChartContracts::TransitChartParams& params,
                                             std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay,
                                             const std::optional<ChartDisplayState>& displayState)
    : TransitingChartViewModelBase(NatalMomentFacet::RequireNatalRecordsDataService(services, "Transit charts"),
                                   AppServices::SwissEph::ChartType::Transit, BodyListCategory::ChartTransiting,
                                   params.LocalDateTime(), params.DateTimeUtc(), parallelAspectDisplay, displayState),
      m_location(params.Location()) {
    m_natalMoment = std::make_unique<NatalMomentFacet>(Services().NatalRecordsDataService->Items(), params.NatalRecord(),
                                                       params.NatalDateTime(), [this](bool) {
                                                           // A new record or an edited natal moment alike.
                                                           RefreshTitle();
                                                           OnPositionalChanged();
                                                       });
    m_natalBodies = RegisterBodyFacet(BodyListCategory::ChartNatal, m_natalBodyList);
    if (auto* locations = Locations())
        m_locationsSubscription = EventSubscription<ListChange<LocationPtr>>(
            locations->CollectionChanged, [this](const ListChange<LocationPtr>&) { RaisePropertyChanged("SelectedLocation"); });
}

void TransitChartViewModel::OnDisposing() {
    m_locationsSubscription.Reset();
    TransitingChartViewModelBase::OnDisposing();
}

std::unique_ptr<TransitChartViewModel>
TransitChartViewModel::Create(ChartWindowServices services, const ChartContracts::TransitChartParams& params,
                              std::optional<std::vector<SwissEphemeris::Body>> bodies,
                              std::optional<std::vector<SwissEphemeris::Body>> natalBodies,
                              std::optional<std::vector<double>> aspectAngles,
                              std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay,
                              std::optional<ChartDisplayState> displayState) {
    std::unique_ptr<TransitChartViewModel> chart(
        new TransitChartViewModel(std::move(services), params, parallelAspectDisplay, displayState));
    // The object is complete here, so the steps below reach the transit chart's own overrides.
    chart->InitializeState(params.ZodiacSystem(), params.CoordinateOrigin(), params.ReferencePlane(), displayState);
    chart->SeedBodies(bodies, BodyListCategory::ChartTransiting);
    chart->SeedBodyList(chart->m_natalBodyList, natalBodies, BodyListCategory::ChartNatal,
                        chart->GetPlanetsWithNorthNode());
    chart->SeedAspectAngles(aspectAngles);
    chart->CompleteInitialization();
    return chart;
}

ObservableList<TransitingChartViewModelBase::LocationPtr>* TransitChartViewModel::Locations() const {
    const auto& service = Services().LocationsDataService;
    return service ? &service->Items() : nullptr;
}

TransitingChartViewModelBase::LocationPtr TransitChartViewModel::SelectedLocation() const {
    if (const auto* locations = Locations())
        for (const auto& location : *locations)
            if (location == m_location) return m_location;
    return nullptr;
}

void TransitChartViewModel::SetSelectedLocation(const LocationPtr& location) {
    if (!location || location == m_location) return;
    const std::string oldZone = m_location->TimeZoneId();
    m_location = location;
    OnLocationReplaced(oldZone, location->TimeZoneId());
}

ChartContracts::TransitChartParams TransitChartViewModel::BuildParams() const {
    return ChartContracts::TransitChartParams(ChartDateTime(), m_location, ZodiacSystem(), CoordinateOrigin(),
                                              ReferencePlane(), m_natalMoment->NatalRecord(),
                                              m_natalMoment->NatalDateTime(), PinnedDateTimeUtc());
}

ChartEngine::ChartCalculationRequest TransitChartViewModel::BuildRequest() {
    return ChartEngine::ChartCalculationRequest::From(
        BuildParams(), ChartEngine::MakeList(SnapshotBodyList(ChartBodies())),
        ChartEngine::MakeList(SnapshotBodyList(m_natalBodyList)), CurrentAspectDefinitions(), EffectiveHouseSystem(),
        CurrentParallelDefinitions());
}

ChartWindowState TransitChartViewModel::CaptureState() const {
    return TransitChartWindowState(CaptureDisplayState(), BuildParams(), SnapshotBodyList(ChartBodies()),
                                   SnapshotBodyList(m_natalBodyList), AspectAngleList());
}

std::string TransitChartViewModel::BuildTitle() const {
    return "Transit Chart \u2014 " + m_natalMoment->NatalRecord()->Name() + " \u2014 " +
           ChartMomentText::FormatShortDateTime(ChartDateTime());
}

std::string TransitChartViewModel::BuildSuggestedFileName() const {
    return m_natalMoment->NatalRecord()->Name() + " Transit Chart " + FileNameStamp(ChartDateTime());
}

std::string TransitChartViewModel::BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                                      const std::optional<DisplayedMomentPair>&) const {
    const auto& record = m_natalMoment->NatalRecord();
    // A transit request always carries the natal moment; the primary stands in should it ever not.
    return Services().Presentation->ComposeTransit(m_location->Name(), request.Primary, record->Name(),
                                                   record->LocationName(), request.Natal.value_or(request.Primary),
                                                   request.Frame, request.HouseSystem);
}

ChartContracts::ChartOrientation
TransitChartViewModel::GetDefaultOrientation(const AppServices::SwissEph::ChartSettings& settings) const {
    return settings.TransitOrientation;
}

const PropertyDescriptorPtr& TransitChartViewModel::LocationsProperty() {
    static const auto descriptor = MakeProperty<TransitChartViewModel>("Locations", &TransitChartViewModel::Locations);
    return descriptor;
}

const PropertyDescriptorPtr& TransitChartViewModel::LocationProperty() {
    static const auto descriptor = MakeProperty<TransitChartViewModel>(
        "Location", [](const TransitChartViewModel& vm) { return vm.Location(); });
    return descriptor;
}

const PropertyDescriptorPtr& TransitChartViewModel::SelectedLocationProperty() {
    static const auto descriptor = MakeProperty<TransitChartViewModel>(
        "SelectedLocation", &TransitChartViewModel::SelectedLocation, &TransitChartViewModel::SetSelectedLocation);
    return descriptor;
}

const PropertyDescriptorPtr& TransitChartViewModel::NatalMomentProperty() {
    static const auto descriptor = MakeProperty<TransitChartViewModel>(
        "NatalMoment", [](TransitChartViewModel& vm) { return &vm.NatalMoment(); });
    return descriptor;
}

const PropertyDescriptorPtr& TransitChartViewModel::NatalBodiesProperty() {
    static const auto descriptor =
        MakeProperty<TransitChartViewModel>("NatalBodies", [](const TransitChartViewModel& vm) {
            return dynamic_cast<ObservableObject*>(vm.NatalBodies().get());
        });
    return descriptor;
}

} // namespace Lumo::Controls::Charts::ViewModels
