/*
 * Runs the chart of a moving moment drawn against the moment of a natal record. Create constructs
 * the object, then seeds its state, both body lists and the aspect angles before it completes the
 * initialisation. What this class adds to its base is the natal moment facet and the natal ring's
 * body list. BuildParams gathers the current place, moments and frame, and both the calculation
 * request and the captured window state start from it, so the two describe the same chart. The
 * title, file name and info text read the natal record from the facet at the time they are asked
 * for.
 */
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"

#include "Controls.Charts.ViewModels/ChartMomentText.h"
#include "Controls.Charts/WindowStates/TransitChartWindowState.h"

namespace Lumo::Controls::Charts::ViewModels {

using AppServices::SwissEph::BodyListCategory;

// The natal records check runs while the base's first argument is evaluated, so a missing service
// throws before any part of the chart exists. The body below can therefore use that service
// without testing it.
TransitChartViewModel::TransitChartViewModel(ChartWindowServices services, const ChartContracts::TransitChartParams& params,
                                             std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay,
                                             const std::optional<ChartDisplayState>& displayState)
    : TransitingChartViewModelBase(NatalMomentFacet::RequireNatalRecordsDataService(services, "Transit charts"),
                                   AppServices::SwissEph::ChartType::Transit, BodyListCategory::ChartTransiting,
                                   params.Location(), params.LocalDateTime(), params.DateTimeUtc(), parallelAspectDisplay,
                                   displayState) {
    // The callback holds a raw this, which works because the chart owns the facet through a
    // unique_ptr member.
    m_natalMoment = std::make_unique<NatalMomentFacet>(Services().NatalRecordsDataService->Items(), params.NatalRecord(),
                                                       params.NatalDateTime(), [this](bool) {
                                                           // A new record or an edited natal moment alike.
                                                           RefreshTitle();
                                                           OnPositionalChanged();
                                                       });
    // The list is still empty when its editor is made. The members' declaration order makes the
    // chart release this pointer before the list is destroyed.
    m_natalBodies = RegisterBodyFacet(BodyListCategory::ChartNatal, m_natalBodyList);
}

std::unique_ptr<TransitChartViewModel>
TransitChartViewModel::Create(ChartWindowServices services, const ChartContracts::TransitChartParams& params,
                              std::optional<std::vector<SwissEphemeris::Body>> bodies,
                              std::optional<std::vector<SwissEphemeris::Body>> natalBodies,
                              std::optional<std::vector<double>> aspectAngles,
                              std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay,
                              std::optional<ChartDisplayState> displayState) {
    // The constructor is private, so make_unique cannot call it. Wrapping the pointer at once
    // means that a throw in a later step still frees the chart.
    std::unique_ptr<TransitChartViewModel> chart(
        new TransitChartViewModel(std::move(services), params, parallelAspectDisplay, displayState));
    // The object is complete here, so the steps below reach the transit chart's own overrides.
    chart->InitializeState(params.ZodiacSystem(), params.CoordinateOrigin(), params.ReferencePlane(), displayState);
    chart->SeedBodies(bodies, BodyListCategory::ChartTransiting);
    chart->SeedBodyList(chart->m_natalBodyList, natalBodies, BodyListCategory::ChartNatal,
                        chart->GetPlanetsWithNorthNode());
    chart->SeedAspectAngles(aspectAngles);
    // This comes after all the seeding because the first calculation reads both body lists and the
    // aspects through BuildRequest. Called earlier, it could calculate an unfilled natal ring.
    chart->CompleteInitialization();
    return chart;
}

ChartContracts::TransitChartParams TransitChartViewModel::BuildParams() const {
    // The pinned instant travels beside the local time because a local time can occur twice when
    // clocks go back: 02:30 may then name two instants an hour apart.
    return ChartContracts::TransitChartParams(ChartDateTime(), Location(), ZodiacSystem(), CoordinateOrigin(),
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
    // The moments, frame and house system come from the request, while the place and record names
    // are read from the chart as it is now.
    const auto& record = m_natalMoment->NatalRecord();
    // A transit request always carries the natal moment; the primary stands in should it ever not.
    return Services().Presentation->ComposeTransit(Location()->Name(), request.Primary, record->Name(),
                                                   record->LocationName(), request.Natal.value_or(request.Primary),
                                                   request.Frame, request.HouseSystem);
}

const PropertyDescriptorPtr& TransitChartViewModel::NatalMomentProperty() {
    static const auto descriptor = MakeProperty<TransitChartViewModel>(
        "NatalMoment", [](TransitChartViewModel& vm) { return &vm.NatalMoment(); });
    return descriptor;
}

const PropertyDescriptorPtr& TransitChartViewModel::NatalBodiesProperty() {
    static const auto descriptor =
        MakeProperty<TransitChartViewModel>("NatalBodies", [](const TransitChartViewModel& vm) {
            // A dynamic_cast of a null pointer gives null, so a chart without list editors yields
            // nothing here instead of failing.
            return dynamic_cast<ObservableObject*>(vm.NatalBodies().get());
        });
    return descriptor;
}

} // namespace Lumo::Controls::Charts::ViewModels
