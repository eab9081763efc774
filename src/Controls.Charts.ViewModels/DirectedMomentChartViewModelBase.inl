// The member definitions of DirectedMomentChartViewModelBase<TSolver>; included by its header only.
#pragma once

namespace Lumo::Controls::Charts::ViewModels {

// ---------------------------------------------------------------------------------------------------
// Construction

template <class TSolver>
DirectedMomentChartViewModelBase<TSolver>::DirectedMomentChartViewModelBase(
    ChartWindowServices services, AppServices::SwissEph::ChartType chartType, DirectedKindTexts texts,
    AppServices::SwissEph::BodyListCategory promissorCategory,
    AppServices::SwissEph::BodyListCategory significatorCategory, const ChartContracts::NatalChartParams& natalParams,
    const SwissEphemeris::WallClockDateTime& directedDateTime,
    std::optional<SwissEphemeris::DateTimeUTC> pinnedDirectedInstant, std::optional<std::vector<Body>> savedPromissors,
    std::optional<std::vector<Body>> savedSignificators, std::optional<std::vector<double>> savedAspectAngles,
    std::optional<std::vector<Tuple>> savedDirections, std::optional<ChartDisplayState> savedDisplayState)
    : NatalMomentChartViewModelBase(NatalMomentFacet::RequireNatalRecordsDataService(services, texts.KindLabel), chartType,
                                    promissorCategory, natalParams.NatalRecord(), natalParams.NatalDateTime(),
                                    natalParams.DateTimeUtc(), savedDisplayState,
                                    ChartContracts::ParallelAspectDisplay::None),
      m_texts(std::move(texts)),
      m_dragRoles{Interaction::MakeBodyNbrSet({}), Interaction::MakeBodyNbrSet({}), ChartEngine::ChartPointGroup::Natal} {
    m_host = std::make_unique<DirectionSolverHost<TSolver>>(
        [this](std::stop_token token) { return BuildSolverAsync(token); },
        [this](std::exception_ptr error) { ReportSolverBuildFailure(std::move(error)); },
        // A build that failed while the ephemeris pool was not running is tried again by the next
        // calculation rather than answered for good.
        [this](const std::exception_ptr&) { return !IsEngineReady(); });
    m_chartDate = WallClockParts::DateOf(directedDateTime);
    m_chartTime = WallClockParts::TimeOf(directedDateTime);
    m_pinnedDirected = std::move(pinnedDirectedInstant);
    RemoveCoordinateOriginItem(SwissEphemeris::CoordinateOrigin::Heliocentric);
    m_natalBodiesEditor = RegisterBodyFacet(significatorCategory, m_natalBodies);
    SwissEphemeris::CoordinateOrigin origin = natalParams.CoordinateOrigin();
    if (origin == SwissEphemeris::CoordinateOrigin::Heliocentric) origin = SwissEphemeris::CoordinateOrigin::Geocentric;
    m_saved = SavedInputs{promissorCategory,
                          significatorCategory,
                          natalParams.ZodiacSystem(),
                          origin,
                          std::move(savedPromissors),
                          std::move(savedSignificators),
                          std::move(savedAspectAngles),
                          std::move(savedDirections),
                          std::move(savedDisplayState)};
    // The wheel hears every change through its own view of the notifications.
    m_dragHostForwarding = EventSubscription<std::string>(
        ObservableObject::PropertyChanged(),
        [this](const std::string& name) { Interaction::IDirectionDragHost::PropertyChanged().Raise(name); });
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::InitializeDirectedState() {
    if (!m_saved) throw InvalidOperationException("The directed chart's state has already been initialised.");
    SavedInputs saved = std::move(*m_saved);
    m_saved.reset();
    InitializeState(saved.Zodiac, saved.Origin, SwissEphemeris::ReferencePlane::Ecliptic, saved.DisplayState);
    SeedBodies(saved.Promissors, saved.PromissorCategory);
    const auto catalogue = SwissEphemeris::EphemerisBodiesFactory::Build(CoordinateOrigin());
    SeedBodyList(m_natalBodies, saved.Significators, saved.SignificatorCategory,
                 catalogue->FilterBodies(true, false, false, false, false, false));
    SeedAspectAngles(saved.AspectAngles);

    m_goToDirectionCmd = std::make_shared<DirectionRowCommand>(
        [this](const DirectionRowPtr& row) { ExecuteGoToDirectionCmd(row); },
        [](const DirectionRowPtr& row) { return row && row->Solution() != nullptr; }, Logger());
    m_directionsList = std::make_unique<ChartDirectionsList>(
        *m_host, [this] { return SnapshotPopulationInputs(); }, [this](const Tuple& tuple) { return ProjectTuple(tuple); },
        Services().ClipboardService, Logger(), [this] { OnDirectionsListChanged(); }, false);
    m_directionsList->SetGoToDirectionCmd(m_goToDirectionCmd);
    m_dropDraggedPromissorCmd = std::make_shared<RelayCommand<DropRequest>>(
        [this](const DropRequest& drop) { ExecuteDropDraggedPromissorCmd(drop); }, nullptr, Logger());
    m_setMomentToNowCmd = std::make_shared<RelayCommand<>>([this](const auto&) { MoveStepMomentToNow(); }, nullptr, Logger());
    if (saved.Directions) m_directionsList->Seed(*saved.Directions);
    m_listSubscription = EventSubscription<std::string>(
        m_directionsList->PropertyChanged(), [this](const std::string& name) { OnDirectionsListPropertyChanged(name); });
    m_previewSubscription =
        EventSubscription<>(m_directionsList->PreviewCompleted, [this] { Interaction::IDirectionDragPreview::PreviewCompleted().Raise(); });
    WatchSelectedRow(m_directionsList->SelectedRow());
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::CompleteDirectedInitialization() {
    if (!m_directionsList) throw InvalidOperationException("InitializeDirectedState must run before CompleteDirectedInitialization.");
    ObserveSolverInputs();
    RefreshDragRoles();
    RefreshDirectionAspectAngles();
    CompleteInitialization();
    RequestSolverBuild();
}

// ---------------------------------------------------------------------------------------------------
// The directed moment

template <class TSolver>
SwissEphemeris::WallClockDateTime DirectedMomentChartViewModelBase<TSolver>::ChartDateTime() const {
    return WallClockParts::Combine(m_chartDate, m_chartTime);
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::SetChartDate(const SwissEphemeris::WallClockDateTime& value) {
    const auto date = WallClockParts::DateOf(value);
    if (date == m_chartDate) return;
    m_chartDate = date;
    RaisePropertyChanged("ChartDate");
    OnDirectedMomentEdited();
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::SetChartTime(TimeOfDay value) {
    if (value.count() < 0 || value.count() >= TicksPerDay)
        throw ArgumentOutOfRangeException("A time of day lies from 00:00 up to, but not including, 24:00.", "value");
    if (value == m_chartTime) return;
    m_chartTime = value;
    RaisePropertyChanged("ChartTime");
    OnDirectedMomentEdited();
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::OnDirectedMomentEdited() {
    // The typed wall clock alone defines the moment from now on.
    m_pinnedDirected.reset();
    RaisePropertyChanged("ChartDateTime");
    RefreshTitle();
    OnPositionalChanged();
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::ApplyStep(const SwissEphemeris::WallClockDateTime& local,
                                                          const SwissEphemeris::DateTimeUTC& utc) {
    m_chartDate = WallClockParts::DateOf(local);
    m_chartTime = WallClockParts::TimeOf(local);
    m_pinnedDirected = utc;
    RaisePropertyChanged("ChartDate");
    RaisePropertyChanged("ChartTime");
    RaisePropertyChanged("ChartDateTime");
    RefreshTitle();
    OnStepMomentChanged();
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::OnNatalRecordChanged() {
    if (!m_pinnedDirected) return;
    SwissEphemeris::WallClockDateTime local;
    try {
        local = m_pinnedDirected->ToDateTime(NatalMoment().NatalRecord()->TimeZoneId());
    } catch (...) {
        Log(Logging::LogLevel::Warning, std::current_exception(), ReExpressWarning);
        return;
    }
    m_chartDate = WallClockParts::DateOf(local);
    m_chartTime = WallClockParts::TimeOf(local);
    RaisePropertyChanged("ChartDate");
    RaisePropertyChanged("ChartTime");
    RaisePropertyChanged("ChartDateTime");
}

template <class TSolver>
SwissEphemeris::DateTimeUTC DirectedMomentChartViewModelBase<TSolver>::ResolvedDirectedInstant() const {
    if (m_pinnedDirected) return *m_pinnedDirected;
    return SwissEphemeris::DateTimeUTC(ChartDateTime(), NatalMoment().NatalRecord()->TimeZoneId());
}

template <class TSolver>
ChartEngine::ChartMoment DirectedMomentChartViewModelBase<TSolver>::DirectedMoment() const {
    return ChartEngine::ChartMoment(ChartDateTime(), NatalMoment().NatalRecord(), m_pinnedDirected);
}

template <class TSolver>
double DirectedMomentChartViewModelBase<TSolver>::NatalJulianDay() const {
    if (PinnedNatalInstant()) return PinnedNatalInstant()->JulianDayNbr();
    return SwissEphemeris::DateTimeUTC(NatalMoment().NatalDateTime(), NatalMoment().NatalRecord()->TimeZoneId())
        .JulianDayNbr();
}

template <class TSolver>
double DirectedMomentChartViewModelBase<TSolver>::MomentJulianDay() const {
    return ResolvedDirectedInstant().JulianDayNbr();
}

// ---------------------------------------------------------------------------------------------------
// Calculation

template <class TSolver>
QCoro::Task<void> DirectedMomentChartViewModelBase<TSolver>::PrepareRequestAsync(std::stop_token token) {
    const RunToken alive = Tasks().Lifetime();
    SolverPtr solver;
    std::exception_ptr failure;
    try {
        auto ensure = m_host->EnsureAsync(token);
        solver = co_await std::move(ensure);
    } catch (const OperationCanceledException&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.IsOwnerAlive()) throw OperationCanceledException();
    if (failure) {
        // Without a running ephemeris pool the chart waits for it like any other calculation does
        // (the banner says the engine is starting and the calculation is retried), and the host builds
        // again then.
        if (!IsEngineReady()) throw ChartEngine::ChartCalculationException::PoolUnavailableRefusal();
        std::rethrow_exception(failure);
    }
    double elapsed = (MomentJulianDay() - NatalJulianDay()) / solver->YearDays();
    if (elapsed <= 0.0) elapsed = 0.0; // also turns -0 into 0; NaN stays NaN
    auto prepare = PrepareTechniqueAsync(solver, elapsed, token);
    co_await std::move(prepare);
    if (!alive.IsOwnerAlive()) throw OperationCanceledException();
    m_elapsedYears = elapsed;
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::OnCalculationPublished(const ChartEngine::ChartCalculationRequest& request) {
    if (RequestIsDirected(request) && !std::isnan(m_elapsedYears) && !(m_elapsedYears > 0.0))
        SetCalculationNotice(ClampNotice());
}

// ---------------------------------------------------------------------------------------------------
// Solver inputs

template <class TSolver>
DirectedSolverKey DirectedMomentChartViewModelBase<TSolver>::CurrentSolverKey() const {
    return DirectedSolverKey{NatalMoment().NatalRecord(), CurrentFrame(), TechniqueSolverKey(),
                             NatalMoment().NatalDateTime(), PinnedNatalInstant()};
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::ObserveSolverInputs() {
    m_observedKey = CurrentSolverKey();
    m_observedPromissors = SnapshotBodyList(ChartBodies());
    m_observedSignificators = SnapshotBodyList(m_natalBodies);
    m_observedDirectionsListVersion = m_directionsListVersion;
}

template <class TSolver>
bool DirectedMomentChartViewModelBase<TSolver>::SameBodies(const std::vector<Body>& a, const std::vector<Body>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Body& x, const Body& y) { return x.Nbr == y.Nbr; });
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::RebuildSolverIfInputsMoved() {
    const DirectedSolverKey key = CurrentSolverKey();
    const auto promissors = SnapshotBodyList(ChartBodies());
    const auto significators = SnapshotBodyList(m_natalBodies);
    if (m_observedKey && *m_observedKey == key && m_directionsListVersion == m_observedDirectionsListVersion &&
        SameBodies(promissors, m_observedPromissors) && SameBodies(significators, m_observedSignificators))
        return;
    m_observedKey = key;
    m_observedPromissors = promissors;
    m_observedSignificators = significators;
    m_observedDirectionsListVersion = m_directionsListVersion;
    RequestSolverBuild();
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::ReportSolverBuildFailure(std::exception_ptr error) {
    if (Logger()) Logger()->LogWarning(std::move(error), m_texts.SolverBuildFailed);
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::OnYearLimitChanged() {
    RaisePropertyChanged("MaxYears");
    if (m_directionsList->IsCalculationArmed()) m_directionsList->RequestPopulation();
}

template <class TSolver>
std::string DirectedMomentChartViewModelBase<TSolver>::BuildTitle() const {
    return Library::Enums::EnumExtensions::GetDescription(ChartType()) + " \u2014 " + NatalMoment().NatalRecord()->Name() +
           " \u2014 " + ChartMomentText::FormatShortDateTime(ChartDateTime());
}

template <class TSolver>
std::string DirectedMomentChartViewModelBase<TSolver>::BuildSuggestedFileName() const {
    return NatalMoment().NatalRecord()->Name() + " " + Library::Enums::EnumExtensions::GetDescription(ChartType()) +
           " " + DirectedChartSupport::FileNameDate(ChartDateTime());
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::OnPositionalInputsChanged() {
    RefreshDragRoles();
    RebuildSolverIfInputsMoved();
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::OnAspectAngleListEdited() {
    RefreshDirectionAspectAngles();
    OnAspectAnglesChanged();
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::RefreshDragRoles() {
    std::set<std::int32_t> promissors;
    for (const auto& body : SnapshotBodyList(ChartBodies())) promissors.insert(body.Nbr);
    std::set<std::int32_t> significators;
    for (const auto& body : SnapshotBodyList(m_natalBodies)) significators.insert(body.Nbr);
    m_dragRoles = Interaction::ChartDirectionDragRoles{Interaction::MakeBodyNbrSet(std::move(promissors)),
                                                       Interaction::MakeBodyNbrSet(std::move(significators)),
                                                       ChartEngine::ChartPointGroup::Natal};
    RaisePropertyChanged("DirectionDragRoles");
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::RefreshDirectionAspectAngles() {
    m_directionAspectAngles = AspectAngleList();
    RaisePropertyChanged("DirectionAspectAngles");
}

template <class TSolver>
std::vector<SwissEphemeris::Body> DirectedMomentChartViewModelBase<TSolver>::BuildSolverPoints() const {
    std::vector<Body> points =
        ChartContracts::ChartSourceBodies::Union(SnapshotBodyList(ChartBodies()), SnapshotBodyList(m_natalBodies));
    std::set<std::int32_t> held;
    for (const auto& body : points) held.insert(body.Nbr);
    auto add = [&](const Body& body) {
        if (held.contains(body.Nbr)) return;
        if (auto available = FindAvailableBody(body)) {
            held.insert(available->Nbr);
            points.push_back(*available);
        }
    };
    for (const auto& row : m_directionsList->Rows()) {
        add(row->Tuple().Promissor());
        add(row->Tuple().Significator());
    }
    return points;
}

template <class TSolver>
DirectionPopulationInputs DirectedMomentChartViewModelBase<TSolver>::SnapshotPopulationInputs() const {
    return DirectionPopulationInputs{
        std::make_shared<const std::vector<Body>>(SnapshotBodyList(ChartBodies())),
        std::make_shared<const std::vector<Body>>(SnapshotBodyList(m_natalBodies)),
        std::make_shared<const std::vector<double>>(AspectAngleList()),
        std::make_shared<const std::vector<SwissEphemeris::DirectionMode>>(
            std::vector<SwissEphemeris::DirectionMode>{SwissEphemeris::DirectionMode::Direct}),
        MaxYears(),
        !OffersOwnPlace()};
}

template <class TSolver>
ChartContracts::DirectionTuple DirectedMomentChartViewModelBase<TSolver>::ProjectTuple(const Tuple& tuple) const {
    return DirectedChartSupport::WithOwnBodies(tuple, [this](const Body& body) { return FindAvailableBody(body); });
}

// ---------------------------------------------------------------------------------------------------
// The directions list and the wheel

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::OnDirectionsListChanged() {
    ++m_directionsListVersion;
    RaisePropertyChanged("DirectionsCapture");
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::OnDirectionsListPropertyChanged(const std::string& name) {
    if (name == "DisplayedDirection") {
        RaisePropertyChanged("DisplayedDirection");
    } else if (name == "SelectedRow") {
        WatchSelectedRow(m_directionsList->SelectedRow());
        m_goToDirectionCmd->NotifyCanExecuteChanged();
    }
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::WatchSelectedRow(const DirectionRowPtr& row) {
    if (row == m_watchedRow) return;
    m_watchedRowSubscription.Reset();
    m_watchedRow = row;
    if (!row) return;
    m_watchedRowSubscription = EventSubscription<std::string>(row->PropertyChanged(), [this](const std::string& name) {
        if (name == "Solution") m_goToDirectionCmd->NotifyCanExecuteChanged();
    });
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::ExecuteGoToDirectionCmd(const DirectionRowPtr& row) {
    if (!row) return;
    const DirectionSolution* solution = row->Solution();
    if (!solution) return;
    ApplyStep(solution->LocalDateTime, solution->Instant);
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::ExecuteDropDraggedPromissorCmd(const DropRequest& drop) {
    DirectionDropResolution resolution;
    try {
        resolution = ResolveDropTuple(drop);
    } catch (...) {
        // A drop the kind cannot resolve adds nothing.
        Log(Logging::LogLevel::Warning, std::current_exception(), "The dropped direction could not be resolved");
        return;
    }
    if (resolution.Tuple) m_directionsList->AddDirection(*resolution.Tuple);
}

template <class TSolver>
std::optional<std::string> DirectedMomentChartViewModelBase<TSolver>::Describe(const DropRequest& drop) {
    DirectionDropResolution resolution;
    try {
        resolution = ResolveDropTuple(drop);
    } catch (...) {
        Log(Logging::LogLevel::Warning, std::current_exception(), "The dragged direction could not be resolved");
        return std::nullopt;
    }
    if (resolution.Tuple) return m_directionsList->Describe(*resolution.Tuple);
    if (resolution.Reason)
        return Layout::DirectionText::FormatPair(drop.Promissor.Body, drop.Significator.Body, drop.Aspect) +
               " \u00B7 no direction: " + *resolution.Reason;
    return std::nullopt;
}

template <class TSolver>
void DirectedMomentChartViewModelBase<TSolver>::OnDisposing() {
    m_listSubscription.Reset();
    m_previewSubscription.Reset();
    m_watchedRowSubscription.Reset();
    m_watchedRow.reset();
    if (m_directionsList) m_directionsList->Dispose();
    m_host->Dispose();
}

// ---------------------------------------------------------------------------------------------------
// Binding descriptors

template <class TSolver>
const PropertyDescriptorPtr& DirectedMomentChartViewModelBase<TSolver>::ChartDateProperty() {
    static const auto descriptor = MakeProperty<Self>(
        "ChartDate", [](const Self& vm) { return vm.ChartDate(); },
        [](Self& vm, const SwissEphemeris::WallClockDateTime& value) { vm.SetChartDate(value); });
    return descriptor;
}

template <class TSolver>
const PropertyDescriptorPtr& DirectedMomentChartViewModelBase<TSolver>::ChartTimeProperty() {
    static const auto descriptor = MakeProperty<Self>(
        "ChartTime", [](const Self& vm) { return vm.ChartTime(); }, [](Self& vm, TimeOfDay value) { vm.SetChartTime(value); });
    return descriptor;
}

template <class TSolver>
const PropertyDescriptorPtr& DirectedMomentChartViewModelBase<TSolver>::SetMomentToNowCmdProperty() {
    static const auto descriptor =
        MakeProperty<Self>("SetMomentToNowCmd", [](const Self& vm) { return vm.SetMomentToNowCmd(); });
    return descriptor;
}

template <class TSolver>
const PropertyDescriptorPtr& DirectedMomentChartViewModelBase<TSolver>::IsReferencePlaneEnabledProperty() {
    static const auto descriptor =
        MakeProperty<Self>("IsReferencePlaneEnabled", [](const Self& vm) { return vm.IsReferencePlaneEnabled(); });
    return descriptor;
}

template <class TSolver>
const PropertyDescriptorPtr& DirectedMomentChartViewModelBase<TSolver>::NatalBodiesProperty() {
    static const auto descriptor =
        MakeProperty<Self>(
        "NatalBodies", [](const Self& vm) { return dynamic_cast<ObservableObject*>(vm.NatalBodiesEditor().get()); });
    return descriptor;
}

} // namespace Lumo::Controls::Charts::ViewModels
