/*
 * Builds the chart of one moment at one place, for a new chart or a reopened file, and supplies
 * what the shared base asks of this kind: calculation request, saved state, title, file name and
 * info text. The factory constructs the object, then initialises, seeds and completes it, in that
 * order. Calculating and saving both start from the same parameters, rebuilt from the chart's
 * current values.
 */
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"

#include "Controls.Charts.ViewModels/ChartMomentText.h"
#include "Controls.Charts/WindowStates/MundaneChartWindowState.h"

namespace Lumo::Controls::Charts::ViewModels {

using AppServices::SwissEph::BodyListCategory;

MundaneChartViewModel::MundaneChartViewModel(ChartWindowServices services, const ChartContracts::MundaneChartParams& params,
                                             std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay,
                                             const std::optional<ChartDisplayState>& displayState)
    : TransitingChartViewModelBase(std::move(services), AppServices::SwissEph::ChartType::Mundane,
                                   BodyListCategory::ChartTransiting, params.Location(), params.LocalDateTime(),
                                   params.DateTimeUtc(), parallelAspectDisplay, displayState) {}

std::unique_ptr<MundaneChartViewModel>
MundaneChartViewModel::Create(ChartWindowServices services, const ChartContracts::MundaneChartParams& params,
                              std::optional<std::vector<SwissEphemeris::Body>> bodies,
                              std::optional<std::vector<double>> aspectAngles,
                              std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay,
                              std::optional<ChartDisplayState> displayState) {
    // The constructor is private, so the object is made with new and owned at once: if a later
    // step throws, the half-built chart is freed.
    std::unique_ptr<MundaneChartViewModel> chart(
        new MundaneChartViewModel(std::move(services), params, parallelAspectDisplay, displayState));
    // The object is complete here, so the steps below reach the mundane chart's own overrides.
    chart->InitializeState(params.ZodiacSystem(), params.CoordinateOrigin(), params.ReferencePlane(), displayState);
    chart->SeedBodies(bodies, BodyListCategory::ChartTransiting);
    chart->SeedAspectAngles(aspectAngles);
    // Comes last because the first calculation reads the frame, bodies and aspects that the steps
    // above set.
    chart->CompleteInitialization();
    return chart;
}

// The pinned instant travels with the wall clock because a clock time alone can be ambiguous: when
// clocks go back an hour, 01:30 occurs twice.
ChartContracts::MundaneChartParams MundaneChartViewModel::BuildParams() const {
    return ChartContracts::MundaneChartParams(ChartDateTime(), Location(), ZodiacSystem(), CoordinateOrigin(),
                                              ReferencePlane(), PinnedDateTimeUtc());
}

ChartEngine::ChartCalculationRequest MundaneChartViewModel::BuildRequest() {
    return ChartEngine::ChartCalculationRequest::From(BuildParams(), ChartEngine::MakeList(SnapshotBodyList(ChartBodies())),
                                                      CurrentAspectDefinitions(), EffectiveHouseSystem(),
                                                      CurrentParallelDefinitions());
}

// Aspects are kept as plain angles, the form in which Create takes them back; the request uses
// full definitions instead.
ChartWindowState MundaneChartViewModel::CaptureState() const {
    return MundaneChartWindowState(CaptureDisplayState(), BuildParams(), SnapshotBodyList(ChartBodies()),
                                   AspectAngleList());
}

std::string MundaneChartViewModel::BuildTitle() const {
    return "Mundane Chart \u2014 " + Location()->Name() + " \u2014 " +
           ChartMomentText::FormatShortDateTime(ChartDateTime());
}

std::string MundaneChartViewModel::BuildSuggestedFileName() const {
    return "Mundane Chart " + FileNameStamp(ChartDateTime());
}

// Moment, frame and house system come from the request, so the text describes the chart as
// calculated. Only the place name is read from the chart itself.
std::string MundaneChartViewModel::BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                                      const std::optional<DisplayedMomentPair>&) const {
    return Services().Presentation->ComposeMundane(Location()->Name(), request.Primary, request.Frame,
                                                   request.HouseSystem);
}

} // namespace Lumo::Controls::Charts::ViewModels
