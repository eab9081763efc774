/*
 * Keeps a natal wheel, a table of directions and the solver behind them in step. Create runs the
 * private constructor, then seeds bodies and angles, builds the directions list on the solver host
 * and requests the first solver. From then on edits take one of two paths: a change of position or
 * technique leads to a new solver, while aspect angles and the year limit only repopulate a list
 * that is armed for calculation. Solver and list work from snapshots copied out of the chart's
 * live lists. Drops from the wheel become tuples that are added to the same list.
 */
#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"

#include "ChartContracts/ChartSourceBodies.h"
#include "Controls.Charts.ViewModels/ChartMomentText.h"
#include "Controls.Charts.ViewModels/DirectedChartSupport.h"
#include "Controls.Charts/Layout/ChartInfoComposer.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"

#include <set>
#include <utility>

namespace Lumo::Controls::Charts::ViewModels {

using AppServices::SwissEph::BodyListCategory;
using AppServices::SwissEph::ChartType;
using SwissEphemeris::DirectionMode;

namespace {
// Wraps the two number sets for the wheel and ties them to the Primary point group. The
// constructor calls it with empty sets, so until RefreshDragRoles first runs no body counts as a
// promissor or a significator.
Interaction::ChartDirectionDragRoles PrimaryDragRoles(std::set<std::int32_t> promissors,
                                                      std::set<std::int32_t> significators) {
    return Interaction::ChartDirectionDragRoles{Interaction::MakeBodyNbrSet(std::move(promissors)),
                                                Interaction::MakeBodyNbrSet(std::move(significators)),
                                                ChartEngine::ChartPointGroup::Primary};
}
} // namespace

// Does only what needs no seeded data: the directions list, the drop command and the list
// subscriptions are still null or empty when it ends and are supplied by Create. m_lastApplied and
// m_lastAppliedFrame start from the given settings, so the first edit is compared with what the
// chart was opened with.
PrimaryDirectionsChartViewModel::PrimaryDirectionsChartViewModel(
    ChartWindowServices services, const ChartContracts::PrimaryDirectionsChartParams& params,
    const std::optional<ChartDisplayState>& savedDisplayState, std::int32_t maxYears)
    : NatalMomentChartViewModelBase(NatalMomentFacet::RequireNatalRecordsDataService(services, "Primary Directions charts"),
                                    ChartType::PrimaryDirections, BodyListCategory::ChartPromissors,
                                    params.Natal().NatalRecord(), params.Natal().NatalDateTime(),
                                    params.Natal().DateTimeUtc(), savedDisplayState, std::nullopt),
      m_lastApplied(params.Settings()), m_lastAppliedFrame(params.Settings().Frame()),
      m_dragRoles(PrimaryDragRoles({}, {})) {
    // Without a primary-direction service the host has nothing to build with and stays disabled.
    typename DirectionSolverHost<IDirectionSolver>::BuildFunction build;
    // Read through Services() because the constructor's own `services` argument has been handed to
    // the base class by now.
    if (Services().PrimaryDirectionService)
        build = [this](std::stop_token token) { return BuildSolverAsync(token); };
    m_host = std::make_unique<DirectionSolverHost<IDirectionSolver>>(
        std::move(build), [this](std::exception_ptr error) { ReportSolverBuildFailure(std::move(error)); },
        // A build that failed while the ephemeris pool was not running is tried again by the next
        // calculation rather than answered for good.
        [this](const std::exception_ptr&) { return !IsEngineReady(); });
    // The callback uses m_directionsList without a null check, so no setting may be edited through
    // this facet until Create has built the list. Load does not call it.
    m_settings = std::make_unique<PrimaryDirectionSettingsFacet>(params.Settings(), maxYears,
                                                                 [this] { OnDirectionSettingsChanged(); });
    // Create turns a saved heliocentric origin into a geocentric one, so the selected origin is
    // never the item removed here.
    RemoveCoordinateOriginItem(SwissEphemeris::CoordinateOrigin::Heliocentric);
    m_significatorsEditor = RegisterBodyFacet(BodyListCategory::ChartSignificators, m_significators);
    // The wheel hears every change through its own view of the notifications.
    m_dragHostForwarding = EventSubscription<std::string>(
        ObservableObject::PropertyChanged(),
        [this](const std::string& name) { Interaction::IDirectionDragHost::PropertyChanged().Raise(name); });
}

PrimaryDirectionsChartViewModel::~PrimaryDirectionsChartViewModel() = default;

std::unique_ptr<PrimaryDirectionsChartViewModel> PrimaryDirectionsChartViewModel::Create(
    ChartWindowServices services, const ChartContracts::PrimaryDirectionsChartParams& params,
    std::optional<std::vector<Body>> savedPromissors, std::optional<std::vector<Body>> savedSignificators,
    std::optional<std::vector<double>> savedAspectAngles, std::optional<std::vector<Tuple>> savedDirections,
    std::optional<ChartDisplayState> savedDisplayState, std::optional<std::int32_t> maxYears) {
    // Must come before the next statement, which moves `services` away.
    const std::int32_t years = DirectedChartSupport::YearLimit(
        services, maxYears, &AppServices::SwissEph::ChartSettings::DefaultDirectionMaxYears);
    // The constructor is private, so std::make_unique could not call it; the raw pointer goes
    // straight into its owner.
    std::unique_ptr<PrimaryDirectionsChartViewModel> chart(
        new PrimaryDirectionsChartViewModel(std::move(services), params, savedDisplayState, years));
    // The object is complete here, so the steps below reach this kind's overrides. A heliocentric or
    // equatorial saved chart opens geocentric and ecliptic.
    SwissEphemeris::CoordinateOrigin origin = params.Natal().CoordinateOrigin();
    if (origin == SwissEphemeris::CoordinateOrigin::Heliocentric) origin = SwissEphemeris::CoordinateOrigin::Geocentric;
    chart->InitializeState(params.Natal().ZodiacSystem(), origin, SwissEphemeris::ReferencePlane::Ecliptic,
                           savedDisplayState);
    chart->SeedBodies(savedPromissors, BodyListCategory::ChartPromissors);
    // The catalogue depends on the coordinate origin, so it can be built only after
    // InitializeState has set it. Its filtered bodies accompany the saved significators, which may
    // be absent.
    const auto catalogue = SwissEphemeris::EphemerisBodiesFactory::Build(chart->CoordinateOrigin());
    chart->SeedBodyList(chart->m_significators, savedSignificators, BodyListCategory::ChartSignificators,
                        catalogue->FilterBodies(true, false, false, false, false, false));
    chart->SeedAspectAngles(savedAspectAngles);

    // The callbacks below capture this raw pointer. It stays valid when the unique_ptr is
    // returned, since moving the owner does not move the chart.
    PrimaryDirectionsChartViewModel* self = chart.get();
    // The list is given a reference to the host. m_host is declared before m_directionsList, so on
    // destruction the list goes first and the host outlives it.
    chart->m_directionsList = std::make_unique<ChartDirectionsList>(
        *chart->m_host, [self] { return self->SnapshotPopulationInputs(); },
        [self](const Tuple& tuple) { return self->ProjectTuple(tuple); }, chart->Services().ClipboardService,
        chart->Logger(), [self] { self->RaisePropertyChanged("DirectionsCapture"); }, /*showsMode*/ true);
    chart->m_dropDraggedPromissorCmd = std::make_shared<RelayCommand<DropRequest>>(
        [self](const DropRequest& drop) { self->ExecuteDropDraggedPromissorCmd(drop); }, nullptr, chart->Logger());
    // Saved rows go in before the subscriptions exist, so seeding raises no DisplayedDirection
    // from the chart, and before the solver request below, so that their bodies are part of it.
    if (savedDirections) chart->m_directionsList->Seed(*savedDirections);
    // DisplayedDirection() reads straight from the list, so a change there is a change of the
    // chart's own property. The list's other notifications are not passed on.
    chart->m_listSubscription = EventSubscription<std::string>(
        chart->m_directionsList->PropertyChanged(), [self](const std::string& name) {
            if (name == "DisplayedDirection") self->RaisePropertyChanged("DisplayedDirection");
        });
    chart->m_previewSubscription = EventSubscription<>(chart->m_directionsList->PreviewCompleted, [self] {
        self->Interaction::IDirectionDragPreview::PreviewCompleted().Raise();
    });
    // Replaces the empty roles and angles left by the constructor, now that both body lists and
    // the angles are seeded.
    chart->RefreshDragRoles();
    chart->RefreshDirectionAspectAngles();
    chart->CompleteInitialization();
    // Comes last because BuildSolveRequest reads the body lists, the settings and the list rows,
    // which are all in place only now.
    chart->m_host->RequestBuild();
    return chart;
}

// ---------------------------------------------------------------------------------------------------
// Solver and directions

QCoro::Task<std::shared_ptr<IDirectionSolver>> PrimaryDirectionsChartViewModel::BuildSolverAsync(std::stop_token token) {
    // The request is assembled before the first suspension, so it shows the chart as it was when
    // the build started; a later edit takes effect through another RequestBuild.
    auto build = Services().PrimaryDirectionService->CreateSolverAsync(BuildSolveRequest(), token);
    co_return co_await std::move(build);
}

void PrimaryDirectionsChartViewModel::ReportSolverBuildFailure(std::exception_ptr error) {
    // Only logged: the host keeps the solver it held, and the wheel never waits for the solver.
    if (Logger()) Logger()->LogWarning(std::move(error), SolverBuildFailedMessage);
}

std::vector<SwissEphemeris::Body> PrimaryDirectionsChartViewModel::SnapshotPlottedBodies() const {
    // The promissors come first, so where both lists hold a number the promissor's entry is kept:
    // numbers 0, 1, 2 and 1, 5 give 0, 1, 2, 5.
    return ChartContracts::ChartSourceBodies::Union(SnapshotBodyList(ChartBodies()), SnapshotBodyList(m_significators));
}

// Gathers the points the solver must know: the plotted bodies, plus those named only by rows of
// the directions list. A row can outlive its body's place in the two lists, and its direction
// still has to be solved. With 0 and 1 plotted and a row from 4 to 1, the points are 0, 1, 4.
PrimaryDirectionSolveRequest PrimaryDirectionsChartViewModel::BuildSolveRequest() const {
    std::vector<Body> points = SnapshotPlottedBodies();
    std::set<std::int32_t> held;
    for (const auto& body : points) held.insert(body.Nbr);
    // Adds a body once by number, using the chart's own entry for it. A body the chart does not
    // offer is left out and the request is still built.
    const auto add = [&](const Body& body) {
        if (held.contains(body.Nbr)) return;
        if (auto available = FindAvailableBody(body)) {
            held.insert(available->Nbr);
            points.push_back(*available);
        }
    };
    // The list is null until Create has built it, and a request made before then covers the
    // plotted bodies alone.
    if (m_directionsList) for (const auto& row : m_directionsList->Rows()) {
        add(row->Tuple().Promissor());
        add(row->Tuple().Significator());
    }
    // The points travel in a shared constant vector of their own, so later edits of the chart's
    // lists do not reach a running build.
    return PrimaryDirectionSolveRequest{
        NatalSolveInputs(),
        m_settings->Settings(),
        std::make_shared<const std::vector<Body>>(std::move(points))};
}

// Copies what decides which directions are listed. The aspect angles and the year limit appear
// here and not in the solve request, which is why changing them needs no new solver. Both modes
// are always included, so the list holds direct and converse directions together.
DirectionPopulationInputs PrimaryDirectionsChartViewModel::SnapshotPopulationInputs() const {
    return DirectionPopulationInputs{
        std::make_shared<const std::vector<Body>>(SnapshotBodyList(ChartBodies())),
        std::make_shared<const std::vector<Body>>(SnapshotBodyList(m_significators)),
        std::make_shared<const std::vector<double>>(AspectAngleList()),
        std::make_shared<const std::vector<DirectionMode>>(
            std::vector<DirectionMode>{DirectionMode::Direct, DirectionMode::Converse}),
        m_settings->MaxYears(),
        /*excludesSelfConjunctions*/ true};
}

// Exchanges the tuple's bodies for the chart's own entries; the lookup gives nothing for a body
// the chart does not offer.
PrimaryDirectionsChartViewModel::Tuple PrimaryDirectionsChartViewModel::ProjectTuple(const Tuple& tuple) const {
    return DirectedChartSupport::WithOwnBodies(tuple, [this](const Body& body) { return FindAvailableBody(body); });
}

// Forming the tuple may throw when the drop makes no direction, so Describe and the drop command
// both call it inside a try block.
PrimaryDirectionsChartViewModel::Tuple PrimaryDirectionsChartViewModel::ResolveDropTuple(const DropRequest& drop) {
    return drop.ToTuple(drop.Wind == Interaction::DirectionDragWind::Backward ? DirectionMode::Converse
                                                                              : DirectionMode::Direct,
                        1);
}

// Serves the wheel during a drag, so any failure, in forming the tuple or in describing it, is
// logged and answered with no text instead of being thrown into the drag.
std::optional<std::string> PrimaryDirectionsChartViewModel::Describe(const DropRequest& drop) {
    try {
        return m_directionsList->Describe(ResolveDropTuple(drop));
    } catch (...) {
        Log(Logging::LogLevel::Warning, std::current_exception(), "The dragged direction could not be resolved");
        return std::nullopt;
    }
}

void PrimaryDirectionsChartViewModel::ExecuteDropDraggedPromissorCmd(const DropRequest& drop) {
    // Declared outside the try block so that only forming the tuple is guarded; an error from
    // AddDirection is not reported as an unresolved drop.
    std::optional<Tuple> tuple;
    try {
        tuple = ResolveDropTuple(drop);
    } catch (...) {
        // A drop that forms no direction adds nothing.
        Log(Logging::LogLevel::Warning, std::current_exception(), "The dropped direction could not be resolved");
        return;
    }
    m_directionsList->AddDirection(*tuple);
}

// ---------------------------------------------------------------------------------------------------
// Changes

void PrimaryDirectionsChartViewModel::OnPositionalInputsChanged() {
    // The roles are derived from the two body lists and do not follow them by themselves, so they
    // are refreshed here as well.
    RefreshDragRoles();
    // Rebuilt after every positional change, without comparing inputs.
    m_host->RequestBuild();
}

void PrimaryDirectionsChartViewModel::OnAspectAngleListEdited() {
    RefreshDirectionAspectAngles();
    // The solver does not depend on the aspect angles; an armed list is recalculated.
    if (m_directionsList && m_directionsList->IsCalculationArmed()) m_directionsList->RequestPopulation();
}

// The facet reports that something changed but not what, so the new settings are compared with the
// last applied ones. Moving the year limit from 90 to 120 leaves them equal: MaxYears is raised
// and an armed list is repopulated. A new direction key makes them differ: Settings is raised and
// the positional path runs.
void PrimaryDirectionsChartViewModel::OnDirectionSettingsChanged() {
    const SwissEphemeris::PrimaryDirectionSettings settings = m_settings->Settings();
    if (settings == m_lastApplied) {
        // Only the year limit moved.
        RaisePropertyChanged("MaxYears");
        if (m_directionsList->IsCalculationArmed()) m_directionsList->RequestPopulation();
        return;
    }
    // Stored before any notification, so a handler that edits a setting in turn is compared with
    // this value and not with the older one.
    m_lastApplied = settings;
    RaisePropertyChanged("Settings");
    // OffersAspectPoints is computed from the frame and is true for the zodiacal one alone, so it
    // is announced together with the frame and only when the frame differs.
    if (settings.Frame() != m_lastAppliedFrame) {
        m_lastAppliedFrame = settings.Frame();
        RaisePropertyChanged("DirectionFrame");
        RaisePropertyChanged("OffersAspectPoints");
    }
    // The technique is part of the solve request, so a change of it counts as a positional change,
    // after which the solver is rebuilt.
    OnPositionalChanged();
}

// Rebuilds both sets from the current lists and replaces the roles as a whole. The notification is
// raised even when the numbers are the same. A body in both lists gets both roles.
void PrimaryDirectionsChartViewModel::RefreshDragRoles() {
    std::set<std::int32_t> promissors;
    for (const auto& body : SnapshotBodyList(ChartBodies())) promissors.insert(body.Nbr);
    std::set<std::int32_t> significators;
    for (const auto& body : SnapshotBodyList(m_significators)) significators.insert(body.Nbr);
    m_dragRoles = PrimaryDragRoles(std::move(promissors), std::move(significators));
    RaisePropertyChanged("DirectionDragRoles");
}

// The wheel reads this copy and not the live angle list, so every edit of the angles has to pass
// through here to become visible in a drag.
void PrimaryDirectionsChartViewModel::RefreshDirectionAspectAngles() {
    m_directionAspectAngles = AspectAngleList();
    RaisePropertyChanged("DirectionAspectAngles");
}

// The subscriptions go first, so nothing the list raises while closing is passed on by the chart.
// The list is disposed before the host it was built on. It may be null if Create stopped early,
// whereas the host exists once the constructor has finished.
void PrimaryDirectionsChartViewModel::OnDisposing() {
    m_listSubscription.Reset();
    m_previewSubscription.Reset();
    if (m_directionsList) m_directionsList->Dispose();
    m_host->Dispose();
}

// ---------------------------------------------------------------------------------------------------
// Chart kind

ChartContracts::PrimaryDirectionsChartParams PrimaryDirectionsChartViewModel::BuildParams() const {
    // Reads the live moment, zodiac, origin and settings, not the parameters the chart was opened
    // with, so time steps and edits are included.
    return ChartContracts::PrimaryDirectionsChartParams(
        ChartContracts::NatalChartParams(NatalMoment().NatalRecord(), NatalMoment().NatalDateTime(), ZodiacSystem(),
                                         CoordinateOrigin(), ReferencePlane(), PinnedNatalInstant()),
        m_settings->Settings());
}

// Only the natal part of the parameters is used: the technique affects the directions list, not
// the wheel's positions. The points are the union of both lists, so a significator that is not a
// promissor is calculated too.
ChartEngine::ChartCalculationRequest PrimaryDirectionsChartViewModel::BuildRequest() {
    return ChartEngine::ChartCalculationRequest::From(BuildParams().Natal(), ChartEngine::MakeList(SnapshotPlottedBodies()),
                                                      CurrentAspectDefinitions(), EffectiveHouseSystem(),
                                                      CurrentParallelDefinitions());
}

// Collects the values Create accepts as its saved arguments, so the chart can be opened again with
// the same bodies, angles, directions and year limit.
ChartWindowState PrimaryDirectionsChartViewModel::CaptureState() const {
    return PrimaryDirectionsChartWindowState(CaptureDisplayState(), BuildParams(), SnapshotBodyList(ChartBodies()),
                                             SnapshotBodyList(m_significators), AspectAngleList(),
                                             m_directionsList->Capture(), m_settings->MaxYears());
}

std::string PrimaryDirectionsChartViewModel::BuildTitle() const {
    return "Primary Directions \u2014 " + NatalMoment().NatalRecord()->Name() + " \u2014 " +
           ChartMomentText::FormatShortDateTime(NatalMoment().NatalDateTime());
}

// Leaves out the moment, unlike the title, so the suggestion stays the same while time is stepped.
std::string PrimaryDirectionsChartViewModel::BuildSuggestedFileName() const {
    return NatalMoment().NatalRecord()->Name() + " Primary Directions";
}

// Moment, frame and houses come from the given request, but the technique is read from the current
// settings. The displayed moments are ignored.
std::string PrimaryDirectionsChartViewModel::BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                                                const std::optional<DisplayedMomentPair>&) const {
    const auto& record = NatalMoment().NatalRecord();
    return Layout::ChartInfoComposer::ComposePrimaryDirections(record->Name(), record->LocationName(), request.Primary,
                                                       request.Frame, request.HouseSystem, m_settings->Settings());
}

} // namespace Lumo::Controls::Charts::ViewModels
