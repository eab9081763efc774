/*
 * Turns a natal chart, a directed date and a progression technique into the requests behind the
 * wheel, the directions list and the solver. Charts come from Create, because the constructor
 * leaves the technique editor unset while the solver key reads it. Input changes arrive at the
 * On... handlers, which ask the base for a recalculation or a solver check; TechniqueSolverKey
 * supplies the value to compare, and BuildSolverAsync starts a new solver. PrepareTechniqueAsync
 * stores the progressed instant and angles in two members that BuildRequest later reads, so a
 * request describes the progressed sky only as of the last preparation.
 */
#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"

#include "Controls.Charts.ViewModels/DirectedChartSupport.h"
#include "Controls.Charts/Layout/ChartInfoComposer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Lumo::Controls::Charts::ViewModels {

using AppServices::SwissEph::BodyListCategory;
using AppServices::SwissEph::ChartType;

namespace {
// Called inside the base-class initializer, so a missing service throws before the base is
// constructed; returning the same reference lets the check sit in the argument list.
const ChartWindowServices& RequireProgressionService(const ChartWindowServices& services) {
    if (!services.SecondaryProgressionService)
        throw InvalidOperationException(SecondaryProgressionsChartViewModel::MissingServiceMessage);
    return services;
}

// What the progression solver depends on beyond the natal data and the frame: the aspect angles
// (its table holds their perfections) and the technique.
struct ProgressionSolverKey {
    // Holds the chart's own angle list, not the extra angles that BuildSolverAspects takes from
    // the direction rows.
    SecondaryProgressionsChartViewModel::EquatableAngles Angles;
    SwissEphemeris::SecondaryProgressionSettings Settings;
    // Compares the angles exactly and in order: {0, 90} and {90, 0} are different keys, although
    // the solver would look for the same aspects. The year limit is not in the key, so changing it
    // alone leaves the key equal.
    friend bool operator==(const ProgressionSolverKey&, const ProgressionSolverKey&) = default;
};

ChartEngine::ChartProgressedAngles ChartAnglesOf(const EventFinders::ProgressedAngles& angles) {
    return ChartEngine::ChartProgressedAngles{angles.Midheaven, angles.Ascendant, angles.AscendantMotion};
}
} // namespace

// Leaves m_settings null; anything that reads the technique or the year limit must wait until
// Create has set it. m_lastApplied starts as the given technique, so the first edit is compared
// with what the chart opened with.
SecondaryProgressionsChartViewModel::SecondaryProgressionsChartViewModel(
    ChartWindowServices services, const ChartContracts::SecondaryProgressionsChartParams& params,
    std::optional<std::vector<Body>> savedProgressedBodies, std::optional<std::vector<Body>> savedNatalBodies,
    std::optional<std::vector<double>> savedAspectAngles, std::optional<std::vector<Tuple>> savedDirections,
    std::optional<ChartDisplayState> savedDisplayState)
    : DirectedMomentChartViewModelBase(RequireProgressionService(services), ChartType::SecondaryProgressions,
                                       {"Secondary Progressions charts", SolverBuildFailedMessage, ClampNoticeText},
                                       BodyListCategory::ChartProgressed,
                                       BodyListCategory::ChartProgressedNatal, params.Natal(),
                                       params.ProgressedDateTime(), params.ProgressedDateTimeUtc(),
                                       std::move(savedProgressedBodies), std::move(savedNatalBodies),
                                       std::move(savedAspectAngles), std::move(savedDirections),
                                       std::move(savedDisplayState)),
      m_service(services.SecondaryProgressionService), m_lastApplied(params.Settings()) {}

std::unique_ptr<SecondaryProgressionsChartViewModel> SecondaryProgressionsChartViewModel::Create(
    ChartWindowServices services, const ChartContracts::SecondaryProgressionsChartParams& params,
    std::optional<std::vector<Body>> savedProgressedBodies, std::optional<std::vector<Body>> savedNatalBodies,
    std::optional<std::vector<double>> savedAspectAngles, std::optional<std::vector<Tuple>> savedDirections,
    std::optional<ChartDisplayState> savedDisplayState, std::optional<std::int32_t> maxYears) {
    // Uses new because the constructor is private and std::make_unique cannot reach it. The
    // unique_ptr takes the object at once, so an exception in a later phase destroys the
    // half-built chart.
    std::unique_ptr<SecondaryProgressionsChartViewModel> chart(new SecondaryProgressionsChartViewModel(
        std::move(services), params, std::move(savedProgressedBodies), std::move(savedNatalBodies),
        std::move(savedAspectAngles), std::move(savedDirections), std::move(savedDisplayState)));
    // The technique editor first: the phases below already read the technique (the solver key).
    const std::int32_t years = DirectedChartSupport::YearLimit(
        chart->Services(), maxYears, &AppServices::SwissEph::ChartSettings::DefaultProgressionMaxYears);
    // The callback captures the raw object pointer, which stays valid when the unique_ptr is moved
    // out to the caller; the editor is itself a member of the chart it points to.
    SecondaryProgressionsChartViewModel* self = chart.get();
    chart->m_settings = std::make_unique<SecondaryProgressionSettingsFacet>(
        params.Settings(), years, [self] { self->OnProgressionSettingsChanged(); });
    // The object is complete here, so the phases below reach this kind's overrides.
    chart->InitializeDirectedState();
    chart->CompleteDirectedInitialization();
    return chart;
}

// Looks at the plotted bodies on every call and caches nothing, so the answer follows the list; an
// empty list gives false. It decides both whether progressed angles are resolved and whether the
// angle method can be edited.
bool SecondaryProgressionsChartViewModel::PlotsAProgressedAngle() const {
    const auto& bodies = ChartBodies();
    return std::any_of(bodies.begin(), bodies.end(),
                       [](const Body& body) { return body.BodyType == SwissEphemeris::BodyType::DiurnalAngle; });
}

// The editor reports that something was accepted but not what, so the technique is compared with
// the last applied one. An equal technique is taken to mean that the year limit moved, which needs
// no recalculation from here.
void SecondaryProgressionsChartViewModel::OnProgressionSettingsChanged() {
    const SwissEphemeris::SecondaryProgressionSettings settings = m_settings->Settings();
    if (settings == m_lastApplied) {
        OnYearLimitChanged();
        return;
    }
    // Stored before the notification, so a listener that edits the technique again is compared
    // with the new value and not the old one.
    m_lastApplied = settings;
    RaisePropertyChanged("Settings");
    // The technique is part of the solver's key: a recalculation, and through the key a new solver.
    OnPositionalChanged();
}

void SecondaryProgressionsChartViewModel::OnPositionalInputsChanged() {
    DirectedMomentChartViewModelBase::OnPositionalInputsChanged();
    // The property is computed from the body list and no former value is kept, so it is announced
    // after every positional change, even if the answer stays the same.
    RaisePropertyChanged("IsAngleMethodEnabled");
}

void SecondaryProgressionsChartViewModel::OnAspectAnglesChanged() {
    // The angles are part of the solver's key.
    RebuildSolverIfInputsMoved();
    // Comes after the key check, so the rows are requested again once the solver question has been
    // settled. An unarmed list gets no request.
    if (Directions().IsCalculationArmed()) Directions().RequestPopulation();
}

TechniqueSolverKeyValue SecondaryProgressionsChartViewModel::TechniqueSolverKey() const {
    // Everything in the technique takes part in the comparison, so a change of rate, day type or
    // angle method gives a different key.
    return TechniqueSolverKeyValue::Of(ProgressionSolverKey{AspectAngleKey(), m_settings->Settings()});
}

std::vector<SwissEphemeris::Body> SecondaryProgressionsChartViewModel::BuildRoleBodies(
    std::vector<Body> snapshot, const std::function<const Body&(const Tuple&)>& pick) const {
    // Rows can name bodies that the chart no longer plots, and the solver needs those too. With
    // bodies 1 and 2 in the snapshot and rows picking 2, 5 and 5, the result is 1, 2, 5: the
    // second 5 is found because the search covers bodies already appended.
    for (const auto& row : Directions().Rows()) {
        const std::optional<Body> available = FindAvailableBody(pick(row->Tuple()));
        // A body the chart does not offer is left out of the solver's list; the row itself is not
        // touched.
        if (!available) continue;
        // Identity is the body number alone, and the entry appended is the chart's available body
        // rather than the copy inside the tuple.
        const bool held = std::any_of(snapshot.begin(), snapshot.end(),
                                      [&](const Body& body) { return body.Nbr == available->Nbr; });
        if (!held) snapshot.push_back(*available);
    }
    return snapshot;
}

std::vector<double> SecondaryProgressionsChartViewModel::BuildSolverAspects() const {
    std::vector<double> angles = AspectAngleList();
    for (const auto& row : Directions().Rows()) {
        const double angle = row->Tuple().Aspect();
        // The tolerance absorbs rounding in stored angles. With 0 and 90 in the list, a row at
        // 90.0000000001 is 1e-10 away and adds nothing, while a row at 45 is appended once,
        // however many rows use it.
        const bool held =
            std::any_of(angles.begin(), angles.end(), [angle](double a) { return std::abs(a - angle) <= 1e-9; });
        if (!held) angles.push_back(angle);
    }
    return angles;
}

SecondaryProgressionSolveRequest SecondaryProgressionsChartViewModel::BuildSolveRequest() const {
    // The fields are filled by position, so their order must follow the struct. Promissors extend
    // the progressed list and significators the natal one; swapping the two pickers would still
    // compile. The lists are copies behind shared pointers to const, so later edits of the chart
    // do not reach a build in progress.
    SecondaryProgressionSolveRequest request{
        NatalSolveInputs(),
        m_settings->Settings(),
        std::make_shared<const std::vector<Body>>(BuildRoleBodies(
            SnapshotBodyList(ChartBodies()), [](const Tuple& tuple) -> const Body& { return tuple.Promissor(); })),
        std::make_shared<const std::vector<Body>>(BuildRoleBodies(
            SnapshotBodyList(NatalBodies()), [](const Tuple& tuple) -> const Body& { return tuple.Significator(); })),
        std::make_shared<const std::vector<double>>(BuildSolverAspects()),
        m_settings->MaxYears(),
        ResolvedDirectedInstant()};
    return request;
}

QCoro::Task<SecondaryProgressionsChartViewModel::SolverPtr>
SecondaryProgressionsChartViewModel::BuildSolverAsync(std::stop_token token) {
    // The request is taken from the chart before the wait, and no member is used after it.
    auto build = m_service->CreateSolverAsync(BuildSolveRequest(), token);
    co_return co_await std::move(build);
}

QCoro::Task<void> SecondaryProgressionsChartViewModel::PrepareTechniqueAsync(SolverPtr solver, double elapsedYears,
                                                                             std::stop_token token) {
    // Taken before the first wait and kept in the coroutine, so the chart's survival can be tested
    // after a resume without touching its members.
    const RunToken alive = Tasks().Lifetime();
    // The table grows only when needed: with 30 years scanned, 42.5 elapsed years extend it, while
    // 12 are answered from what is there.
    if (elapsedYears > solver->ScannedYears()) {
        auto extend = solver->ExtendToAsync(elapsedYears, token);
        co_await std::move(extend);
        // Leaves by exception, so the caller cannot mistake an abandoned preparation for a
        // finished one.
        if (!alive.IsOwnerAlive()) throw OperationCanceledException();
    }
    m_progressedInstant = SwissEphemeris::DateTimeUTC(solver->ProgressedJulianDayAt(elapsedYears));
    if (!PlotsAProgressedAngle()) {
        // Clears angles from an earlier preparation; otherwise BuildRequest would pass them on
        // after the last angle was removed from the chart.
        m_angles.reset();
        co_return;
    }
    EventFinders::ProgressedAngles angles;
    // Tries the immediate answer first and waits for a resolve only when the solver has none for
    // this moment.
    if (!solver->TryAnglesAt(elapsedYears, angles)) {
        auto resolve = solver->ResolveAnglesAtAsync(elapsedYears, token);
        angles = co_await std::move(resolve);
        if (!alive.IsOwnerAlive()) throw OperationCanceledException();
    }
    m_angles = ChartAnglesOf(angles);
}

DirectionDropResolution SecondaryProgressionsChartViewModel::ResolveDropTuple(const DropRequest& drop) {
    const auto& solver = SolverHost().Solver();
    // Without a solver the result is empty on both sides: no tuple and no reason.
    if (!solver) return {};
    const double elapsed = ElapsedYears();
    const double scanned = solver->ScannedYears();
    // Beyond a table that can still grow, the chart's preparation is growing it to the displayed
    // moment. A table scanned to its limit grows no further: every pass it will ever hold lies
    // before a moment beyond it, so the passes are counted over the whole table, and a next pass
    // becomes a direction that the grid lists as having no perfection within the span.
    if (elapsed > scanned && scanned < solver->ScanLimitYears())
        return {std::nullopt, std::string(StillScanningReason)};
    // With 100 years scanned as the limit and 130 elapsed, passes are counted up to 100; with 80
    // scanned and 30 elapsed, up to 30.
    const double counted = elapsed > scanned ? scanned : elapsed;
    const Tuple tuple = drop.ToTuple(SwissEphemeris::DirectionMode::Direct, 1);
    if (drop.Wind == Interaction::DirectionDragWind::Backward) {
        // The last pass at or before the displayed moment.
        const std::int32_t count = solver->CountAtOrBefore(tuple, counted);
        // Occurrences are numbered from 1, so the count is also the number of the last pass:
        // passes at 3, 11 and 27 years with 12 elapsed give occurrence 2. A count of zero has no
        // pass to name and is refused with a reason.
        if (count <= 0) return {std::nullopt, std::string(NoneBeforeReason)};
        return {tuple.WithOccurrence(count), std::nullopt};
    }
    // The next pass after the displayed moment.
    return {tuple.WithOccurrence(solver->OccurrenceAfter(tuple, counted)), std::nullopt};
}

// Reads the live editor and moment, and serves both BuildRequest and CaptureState, so the drawn
// and the saved chart are described in the same way.
ChartContracts::SecondaryProgressionsChartParams SecondaryProgressionsChartViewModel::BuildParams() const {
    return ChartContracts::SecondaryProgressionsChartParams(
        ChartContracts::NatalChartParams(NatalMoment().NatalRecord(), NatalMoment().NatalDateTime(), ZodiacSystem(),
                                         CoordinateOrigin(), ReferencePlane(), PinnedNatalInstant()),
        m_settings->Settings(), ChartDateTime(), PinnedDirectedInstant());
}

ChartEngine::ChartCalculationRequest SecondaryProgressionsChartViewModel::BuildRequest() {
    // Until a preparation has stored a progressed instant, the directed instant stands in for it.
    ChartEngine::ChartProgressedSet progressed{DirectedMoment(), m_progressedInstant.value_or(ResolvedDirectedInstant()),
                                               m_angles};
    return ChartEngine::ChartCalculationRequest::From(
        BuildParams(), std::move(progressed), ChartEngine::MakeList(SnapshotBodyList(ChartBodies())),
        ChartEngine::MakeList(SnapshotBodyList(NatalBodies())), CurrentAspectDefinitions(), EffectiveHouseSystem());
}

ChartWindowState SecondaryProgressionsChartViewModel::CaptureState() const {
    // Saves the plain body and angle lists, not the extended ones made for the solver; otherwise
    // bodies known only from rows would come back as plotted ones.
    return SecondaryProgressionsChartWindowState(CaptureDisplayState(), BuildParams(), SnapshotBodyList(ChartBodies()),
                                                 SnapshotBodyList(NatalBodies()), AspectAngleList(),
                                                 Directions().Capture(), m_settings->MaxYears());
}

std::string SecondaryProgressionsChartViewModel::BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                                                    const std::optional<DisplayedMomentPair>&) const {
    const auto& record = NatalMoment().NatalRecord();
    // The moments come from the request, so the text matches the calculation it accompanies; a
    // part that is absent falls back to the primary moment.
    const ChartEngine::ChartMoment& natal = request.Natal ? *request.Natal : request.Primary;
    const ChartEngine::ChartMoment& progressed = request.Progressed ? request.Progressed->Moment : request.Primary;
    const SwissEphemeris::DateTimeUTC instant =
        request.Progressed ? request.Progressed->Instant : ResolvedDirectedInstant();
    return Layout::ChartInfoComposer::ComposeSecondaryProgressions(
        record->Name(), record->LocationName(), natal, progressed, request.Frame, request.HouseSystem,
        m_settings->Settings(), instant, ElapsedYears(), request.Progressed && request.Progressed->Angles.has_value());
}

} // namespace Lumo::Controls::Charts::ViewModels
