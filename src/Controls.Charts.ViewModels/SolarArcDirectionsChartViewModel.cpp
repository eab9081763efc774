/*
 * Drives a chart whose directed points are all displaced by one solar arc. Create builds the
 * object, gives it the technique editor and then runs the base class's set-up phases, an order
 * that matters because those phases read the technique. A change in the editor comes back through
 * OnSolarArcSettingsChanged, which asks for a recalculation. For a calculation, the solver is
 * built from a snapshot of the inputs, PrepareTechniqueAsync stores the arc and its daily rate,
 * and BuildRequest puts both into the request, so it needs them prepared first.
 */
#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"

#include "Controls.Charts.ViewModels/DirectedChartSupport.h"
#include "Controls.Charts/Layout/ChartInfoComposer.h"

#include <utility>

namespace Lumo::Controls::Charts::ViewModels {

using AppServices::SwissEph::BodyListCategory;
using AppServices::SwissEph::ChartType;
using SwissEphemeris::ArcMultiple;

namespace {
// Returns its argument so that the check can sit inside the base class's initializer: a missing
// service then throws before any part of the chart is constructed.
const ChartWindowServices& RequireSolarArcService(const ChartWindowServices& services) {
    if (!services.SolarArcDirectionService)
        throw InvalidOperationException(SolarArcDirectionsChartViewModel::MissingServiceMessage);
    return services;
}
} // namespace

// Leaves m_settings empty, so nothing that reads the technique may run before Create has filled
// it. The services are not moved into the base, because m_service is initialized after it and
// still reads them. m_lastApplied starts with the given settings, so the first callback is
// compared with what the chart opened with.
SolarArcDirectionsChartViewModel::SolarArcDirectionsChartViewModel(
    ChartWindowServices services, const ChartContracts::SolarArcDirectionsChartParams& params,
    std::optional<std::vector<Body>> savedDirectedBodies, std::optional<std::vector<Body>> savedNatalBodies,
    std::optional<std::vector<double>> savedAspectAngles, std::optional<std::vector<Tuple>> savedDirections,
    std::optional<ChartDisplayState> savedDisplayState)
    : DirectedMomentChartViewModelBase(RequireSolarArcService(services), ChartType::SolarArcDirections,
                                       {"Solar Arc Directions charts", SolverBuildFailedMessage, ClampNoticeText},
                                       BodyListCategory::ChartSolarArcDirected,
                                       BodyListCategory::ChartSolarArcNatal, params.Natal(), params.DirectedDateTime(),
                                       params.DirectedDateTimeUtc(), std::move(savedDirectedBodies),
                                       std::move(savedNatalBodies), std::move(savedAspectAngles),
                                       std::move(savedDirections), std::move(savedDisplayState)),
      m_service(services.SolarArcDirectionService), m_lastApplied(params.Settings()) {}

std::unique_ptr<SolarArcDirectionsChartViewModel> SolarArcDirectionsChartViewModel::Create(
    ChartWindowServices services, const ChartContracts::SolarArcDirectionsChartParams& params,
    std::optional<std::vector<Body>> savedDirectedBodies, std::optional<std::vector<Body>> savedNatalBodies,
    std::optional<std::vector<double>> savedAspectAngles, std::optional<std::vector<Tuple>> savedDirections,
    std::optional<ChartDisplayState> savedDisplayState, std::optional<std::int32_t> maxYears) {
    // The services are moved away here, which is why the year limit below is read from
    // chart->Services() and not from the parameter.
    std::unique_ptr<SolarArcDirectionsChartViewModel> chart(new SolarArcDirectionsChartViewModel(
        std::move(services), params, std::move(savedDirectedBodies), std::move(savedNatalBodies),
        std::move(savedAspectAngles), std::move(savedDirections), std::move(savedDisplayState)));
    // The technique editor first: the phases below already read the technique (the solver key).
    const std::int32_t years = DirectedChartSupport::YearLimit(chart->Services(), maxYears,
                                                               &AppServices::SwissEph::ChartSettings::DefaultSolarArcMaxYears);
    // The callback captures the plain pointer, because the local unique_ptr is gone once Create
    // returns. The chart owns the facet that holds the callback, so the pointer does not outlive
    // its target there.
    SolarArcDirectionsChartViewModel* self = chart.get();
    chart->m_settings =
        std::make_unique<SolarArcSettingsFacet>(params.Settings(), years, [self] { self->OnSolarArcSettingsChanged(); });
    // The object is complete here, so the phases below reach this kind's overrides.
    chart->InitializeDirectedState();
    chart->CompleteDirectedInitialization();
    return chart;
}

// Reads the editor's current multiple, not m_lastApplied. Any value other than these three counts
// as not positive. OnSolarArcSettingsChanged lists the same three, so a new positive multiple must
// be added in both places.
bool SolarArcDirectionsChartViewModel::SolarArcMultipleIsPositive() const {
    const ArcMultiple multiple = m_settings->Multiple().Value();
    return multiple == ArcMultiple::Whole || multiple == ArcMultiple::Half || multiple == ArcMultiple::Double;
}

void SolarArcDirectionsChartViewModel::OnSolarArcSettingsChanged() {
    const SwissEphemeris::SolarArcDirectionSettings settings = m_settings->Settings();
    // Equal settings mean that the technique itself did not change, so only the year limit is
    // handled and no recalculation is started.
    if (settings == m_lastApplied) {
        OnYearLimitChanged();
        return;
    }
    const auto positive = [](ArcMultiple m) {
        return m == ArcMultiple::Whole || m == ArcMultiple::Half || m == ArcMultiple::Double;
    };
    // The old sign has to be read before m_lastApplied is overwritten. Going from Whole to Half
    // stays positive and raises only Settings; going from Half to a multiple outside the three
    // raises ForwardRotation as well.
    const bool wasPositive = positive(m_lastApplied.ArcMultiple());
    m_lastApplied = settings;
    RaisePropertyChanged("Settings");
    if (positive(settings.ArcMultiple()) != wasPositive) RaisePropertyChanged("ForwardRotation");
    // The technique is the solver's key: a recalculation, and through the key a new solver.
    OnPositionalChanged();
}

TechniqueSolverKeyValue SolarArcDirectionsChartViewModel::TechniqueSolverKey() const {
    return TechniqueSolverKeyValue::Of(m_settings->Settings());
}

SolarArcSolveRequest SolarArcDirectionsChartViewModel::BuildSolveRequest() const {
    // The body points are copied into a shared constant vector, so later edits to the chart's
    // lists do not reach a solver that is still being built.
    SolarArcSolveRequest request{
        NatalSolveInputs(),
        m_settings->Settings(),
        std::make_shared<const std::vector<Body>>(BuildSolverPoints())};
    return request;
}

QCoro::Task<SolarArcDirectionsChartViewModel::SolverPtr>
SolarArcDirectionsChartViewModel::BuildSolverAsync(std::stop_token token) {
    auto build = m_service->CreateSolverAsync(BuildSolveRequest(), token);
    co_return co_await std::move(build);
}

QCoro::Task<void> SolarArcDirectionsChartViewModel::PrepareTechniqueAsync(SolverPtr solver, double elapsedYears,
                                                                          std::stop_token token) {
    double arc = 0.0;
    // When the solver can give the arc at once, the coroutine goes on without waiting.
    if (!solver->TryDisplacementAt(elapsedYears, arc)) {
        // The true solar arc is sampled on the ephemeris pool.
        const RunToken alive = Tasks().Lifetime();
        auto resolve = solver->ResolveDisplacementAtAsync(elapsedYears, token);
        arc = co_await std::move(resolve);
        // The chart may have been destroyed during the wait, so the token, taken beforehand, is
        // checked before any member is touched. A cancelled or failed wait leaves the previous arc
        // and rate in place.
        if (!alive.IsOwnerAlive()) throw OperationCanceledException();
    }
    m_solarArc = arc;
    m_displacementRate = solver->DisplacementRatePerDay();
}

ChartContracts::SolarArcDirectionsChartParams SolarArcDirectionsChartViewModel::BuildParams() const {
    // BuildRequest and CaptureState both use these parameters, so the calculated chart and the
    // saved one are described in the same way.
    return ChartContracts::SolarArcDirectionsChartParams(
        ChartContracts::NatalChartParams(NatalMoment().NatalRecord(), NatalMoment().NatalDateTime(), ZodiacSystem(),
                                         CoordinateOrigin(), ReferencePlane(), PinnedNatalInstant()),
        m_settings->Settings(), ChartDateTime(), PinnedDirectedInstant());
}

ChartEngine::ChartCalculationRequest SolarArcDirectionsChartViewModel::BuildRequest() {
    ChartEngine::ChartDirectedSet directed{DirectedMoment(), m_solarArc, m_displacementRate};
    return ChartEngine::ChartCalculationRequest::From(
        BuildParams(), std::move(directed), ChartEngine::MakeList(SnapshotBodyList(ChartBodies())),
        ChartEngine::MakeList(SnapshotBodyList(NatalBodies())), CurrentAspectDefinitions(), EffectiveHouseSystem());
}

ChartWindowState SolarArcDirectionsChartViewModel::CaptureState() const {
    // The year limit is saved separately because the parameters do not carry it; Create takes it
    // back as maxYears.
    return SolarArcDirectionsChartWindowState(CaptureDisplayState(), BuildParams(), SnapshotBodyList(ChartBodies()),
                                              SnapshotBodyList(NatalBodies()), AspectAngleList(), Directions().Capture(),
                                              m_settings->MaxYears());
}

DirectionDropResolution SolarArcDirectionsChartViewModel::ResolveDropTuple(const DropRequest& drop) {
    // The directed points move one way whatever the drag's wind: always the direct direction.
    return {drop.ToTuple(SwissEphemeris::DirectionMode::Direct, 1), std::nullopt};
}

std::string SolarArcDirectionsChartViewModel::BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                                                 const std::optional<DisplayedMomentPair>&) const {
    const auto& record = NatalMoment().NatalRecord();
    // The moments come from the request, so the text matches what was calculated. If a natal or
    // directed part is absent, the primary moment stands in for it, and the arc is given as 0.0
    // when there is no directed set.
    const ChartEngine::ChartMoment& natal = request.Natal ? *request.Natal : request.Primary;
    const ChartEngine::ChartMoment& directed = request.Directed ? request.Directed->Moment : request.Primary;
    return Layout::ChartInfoComposer::ComposeSolarArcDirections(record->Name(), record->LocationName(), natal, directed,
                                                        request.Frame, request.HouseSystem, m_settings->Settings(),
                                                        request.Directed ? request.Directed->Arc : 0.0, ElapsedYears());
}

} // namespace Lumo::Controls::Charts::ViewModels
