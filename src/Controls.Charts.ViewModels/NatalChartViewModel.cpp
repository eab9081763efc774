/*
 * Builds the chart of a natal record's moment and describes it to the shared base as a request, a
 * saved state and texts. The record, date and time are read from the base's natal moment each
 * time, so edits made in the settings panels reach the next request, title and saved state without
 * being copied here. The factory must finish its steps in order before the chart is used.
 */
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"

#include "Controls.Charts.ViewModels/ChartMomentText.h"

namespace Lumo::Controls::Charts::ViewModels {

using AppServices::SwissEph::BodyListCategory;

// The services are checked while the base's arguments are evaluated, so a missing records service
// throws before any part of the chart exists. The check returns a const reference, so the base
// receives a copy. The last argument is empty because this kind takes no separate parallel
// display; a saved one can come only with the display state.
NatalChartViewModel::NatalChartViewModel(ChartWindowServices services, const ChartContracts::NatalChartParams& params,
                                         const std::optional<ChartDisplayState>& savedDisplayState)
    : NatalMomentChartViewModelBase(NatalMomentFacet::RequireNatalRecordsDataService(services, "Natal charts"),
                                    AppServices::SwissEph::ChartType::Natal, BodyListCategory::ChartNatal,
                                    params.NatalRecord(), params.NatalDateTime(), params.DateTimeUtc(), savedDisplayState,
                                    std::nullopt) {}

std::unique_ptr<NatalChartViewModel> NatalChartViewModel::Create(ChartWindowServices services,
                                                                 const ChartContracts::NatalChartParams& params,
                                                                 std::optional<std::vector<SwissEphemeris::Body>> savedBodies,
                                                                 std::optional<std::vector<double>> savedAspectAngles,
                                                                 std::optional<ChartDisplayState> savedDisplayState) {
    std::unique_ptr<NatalChartViewModel> chart(new NatalChartViewModel(std::move(services), params, savedDisplayState));
    // The object is complete here, so the steps below reach the natal chart's own overrides.
    chart->InitializeState(params.ZodiacSystem(), params.CoordinateOrigin(), params.ReferencePlane(), savedDisplayState);
    chart->SeedBodies(savedBodies, BodyListCategory::ChartNatal);
    chart->SeedAspectAngles(savedAspectAngles);
    // The lists must be seeded by now: the first calculation takes its bodies and aspects from
    // them.
    chart->CompleteInitialization();
    return chart;
}

// Uses the facet's date and time, not the record's own, so a moment edited in the panel is
// calculated and saved while the record stays unchanged. The instant is empty after such an edit.
ChartContracts::NatalChartParams NatalChartViewModel::BuildParams() const {
    return ChartContracts::NatalChartParams(NatalMoment().NatalRecord(), NatalMoment().NatalDateTime(), ZodiacSystem(),
                                            CoordinateOrigin(), ReferencePlane(), PinnedNatalInstant());
}

ChartEngine::ChartCalculationRequest NatalChartViewModel::BuildRequest() {
    return ChartEngine::ChartCalculationRequest::From(BuildParams(), ChartEngine::MakeList(SnapshotBodyList(ChartBodies())),
                                                      CurrentAspectDefinitions(), EffectiveHouseSystem(),
                                                      CurrentParallelDefinitions());
}

ChartWindowState NatalChartViewModel::CaptureState() const {
    return NatalChartWindowState(CaptureDisplayState(), BuildParams(), SnapshotBodyList(ChartBodies()), AspectAngleList());
}

// The date shown is the edited one: for a record at 10:00 whose time was set to 11:00 in the
// panel, the title says 11:00.
std::string NatalChartViewModel::BuildTitle() const {
    return "Natal Chart \u2014 " + NatalMoment().NatalRecord()->Name() + " \u2014 " +
           ChartMomentText::FormatShortDateTime(NatalMoment().NatalDateTime());
}

std::string NatalChartViewModel::BuildSuggestedFileName() const {
    return NatalMoment().NatalRecord()->Name() + " Natal Chart";
}

// The names come from the record, the rest from the request that was calculated. The displayed
// moments are ignored, as this chart has a single moment.
std::string NatalChartViewModel::BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                                    const std::optional<DisplayedMomentPair>&) const {
    const auto& record = NatalMoment().NatalRecord();
    return Services().Presentation->ComposeNatal(record->Name(), record->LocationName(), request.Primary, request.Frame,
                                                 request.HouseSystem);
}

} // namespace Lumo::Controls::Charts::ViewModels
