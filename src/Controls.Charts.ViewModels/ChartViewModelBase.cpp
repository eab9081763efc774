// The chart's life: construction from the services, the initialisation steps a kind's factory calls,
// the following of the settings documents and the theme, and disposal. Touches every member while
// building and ending the chart; between the two, the other ChartViewModel*.cpp files hold the work.
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"

#include "AppServices.SwissEph/AspectListCategoryExtensions.h"
#include "AppServices.SwissEph/ChartKindOrientation.h"
#include "Common/Exceptions.h"
#include "Common/UiThread.h"
#include "Library/EnumItems.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"

namespace Lumo::Controls::Charts::ViewModels {

using AppServices::SwissEph::BodyListCategory;
using ChartContracts::ChartOrientation;
using ChartContracts::CoordinateDisplayFormat;
using ChartContracts::ParallelAspectDisplay;
using ChartEngine::ChartCalculationRequest;
using Library::Enums::EnumItems;
using SwissEphemeris::CoordinateOrigin;
using SwissEphemeris::ReferencePlane;

namespace {

// Builds a chart in stages and later takes it apart. The constructor checks the services, sets the
// display values and creates the editors and commands. InitializeState must then run before the
// bodies are seeded, because it builds the catalogue and the available bodies that seeding picks
// from. CompleteInitialization comes last: it fills the editors, resolves the aspects, subscribes
// to the settings and schedules the first calculation. Until it sets m_isInitialized, editor
// callbacks start no recalculation or re-match; after Dispose sets m_isDisposed, settings and
// theme changes are ignored.
void RequireService(bool present, const char* name) {
    if (!present) throw ArgumentNullException(std::string("The chart services carry no ") + name + ".", name);
}

} // namespace

// The cusps appear as a type name, not as values, and absent parts as empty text. With nothing
// held and no fallback the result is "HeldHouses { Angles = , Cusps = , PolarHouseFallback = False
// }".
std::string ChartViewModelBase::HeldHouses::ToString() const {
    return "HeldHouses { Angles = " + (Angles ? Angles->ToString() : std::string()) +
           ", Cusps = " + (Cusps ? std::string("List<Double>") : std::string()) +
           ", PolarHouseFallback = " + (PolarHouseFallback ? "True" : "False") + " }";
}

// The initialisers read m_services, not the parameter it was moved from, so m_services has to stay
// declared ahead of the members built from it.
ChartViewModelBase::ChartViewModelBase(ChartWindowServices services, AppServices::SwissEph::ChartType chartType,
                                       BodyListCategory bodyListCategory,
                                       std::optional<ChartContracts::ParallelAspectDisplay> parallelDisplayOverride,
                                       const std::optional<ChartDisplayState>& savedDisplayState)
    : m_services(std::move(services)), m_chartType(chartType),
      m_aspectListCategory(AppServices::SwissEph::AspectListCategoryExtensions::ToAspectListCategory(chartType)),
      m_currentAspectDefinitions(ChartCalculationRequest::EmptyAspects()),
      m_currentParallelDefinitions(ChartCalculationRequest::EmptyParallelAspects()),
      m_bodyMetrics(m_services.Presentation, m_services.Logger) {
    // A notification subscriber that throws is logged and the others still hear the change.
    PropertyChanged().SetLogger(m_services.Logger);
    // These checks precede the first use of the services in the body, so a missing one is reported
    // by name. Logger and ListEditors are not required: the code below tests for them and works
    // without.
    RequireService(m_services.ChartCalculator != nullptr, "ChartCalculator");
    RequireService(m_services.BodiesPresetManager != nullptr, "BodiesPresetManager");
    RequireService(m_services.AspectsPresetManager != nullptr, "AspectsPresetManager");
    RequireService(m_services.ChartSettingsService != nullptr, "ChartSettingsService");
    RequireService(m_services.AspectSettingsCatalog != nullptr, "AspectSettingsCatalog");
    RequireService(m_services.NameEntryDialogService != nullptr, "NameEntryDialogService");
    RequireService(m_services.ShowMessageDialogService != nullptr, "ShowMessageDialogService");
    RequireService(m_services.TimeProvider != nullptr, "TimeProvider");
    RequireService(m_services.Presentation != nullptr, "Presentation");

    // Either result may be null; later uses test for that and then fall back to empty or default
    // settings.
    m_aspectSettings = m_services.AspectSettingsCatalog->GetAspectSettings(chartType);
    m_parallelSettings = m_services.AspectSettingsCatalog->GetParallelSettings(chartType);

    // A geocentric catalogue serves until InitializeState builds the one for the chart's real
    // origin.
    m_catalogue = SwissEphemeris::EphemerisBodiesFactory::Build(SwissEphemeris::CoordinateOrigin::Geocentric);
    m_zodiacSystemItems = EnumItems::GetItems<SwissEphemeris::ZodiacSystem>();
    m_coordinateOriginItems = EnumItems::GetItems<SwissEphemeris::CoordinateOrigin>();
    m_referencePlaneItems = EnumItems::GetItems<SwissEphemeris::ReferencePlane>();
    m_orientationItems = EnumItems::GetItems<ChartOrientation>();
    m_houseSystemItems = HouseSystemItem::GetItems();
    m_parallelAspectDisplayItems = EnumItems::GetItems<ChartContracts::ParallelAspectDisplay>();
    m_coordinateFormatItems = EnumItems::GetItems<CoordinateDisplayFormat>();
    m_timeStepUnitItems = EnumItems::GetItems<Controls::Charts::TimeStepUnit>();

    const auto settings = m_services.ChartSettingsService->Current();
    // A saved state wins over everything, including parallelDisplayOverride. Without one, the
    // override beats the settings: an override of None hides parallels even if the default is All.
    if (savedDisplayState) {
        m_parallelAspectDisplay = savedDisplayState->ParallelAspectDisplay();
        m_showBodyLatitude = savedDisplayState->ShowBodyLatitude();
        m_coordinateFormat = savedDisplayState->CoordinateFormat();
        m_showChartInformation = savedDisplayState->ShowChartInformation();
        m_timeStepUnit = savedDisplayState->TimeStepUnit();
    } else {
        m_parallelAspectDisplay = parallelDisplayOverride.value_or(settings->DefaultParallelAspectDisplay);
        m_showBodyLatitude = settings->DefaultShowBodyLatitude;
        m_coordinateFormat = settings->DefaultCoordinateFormat;
        m_showChartInformation = settings->DefaultShowChartInformation;
        m_timeStepUnit = Controls::Charts::TimeStepUnit::Days;
    }

    // The editors are given the chart's own lists, still empty here, and a callback. The lists are
    // seeded later and shown when CompleteInitialization populates the editors.
    m_bodiesEditor = RegisterBodyFacet(bodyListCategory, m_chartBodies);
    if (m_services.ListEditors) {
        m_aspectsEditor = m_services.ListEditors->CreateAspectListEditor(m_services, m_aspectListCategory,
                                                                         m_aspectAngleList,
                                                                         [this] { OnAspectAngleListChanged(); });
    }

    const auto logger = m_services.Logger;
    m_stepTimeBackCmd = std::make_shared<RelayCommand<>>([this](const auto&) { StepTime(-1); }, nullptr, logger);
    m_stepTimeForwardCmd = std::make_shared<RelayCommand<>>([this](const auto&) { StepTime(+1); }, nullptr, logger);
    m_entityContextRequestedCmd = std::make_shared<RelayCommand<std::optional<ChartEntity>>>(
        [this](const std::optional<ChartEntity>& entity) { ExecuteEntityContextRequested(entity); }, nullptr, logger);
    m_copyEntityTextCmd = std::make_shared<AsyncCommand<ChartMenuCommandParameter>>(
        [this](ChartMenuCommandParameter parameter) {
            // The text is copied out of the parameter before the task starts, since the pointer
            // leads into a lambda argument that ends with this call. A parameter holding no string
            // passes on as no text.
            const auto* text = parameter.TryGet<std::string>();
            return CopyEntityTextAsync(text ? std::optional<std::string>(*text) : std::nullopt);
        },
        nullptr, logger);
    m_showBodyMetricsCmd = std::make_shared<RelayCommand<ChartMenuCommandParameter>>(
        [this](const ChartMenuCommandParameter& parameter) {
            const auto* point = parameter.TryGet<ChartEngine::ChartPoint>();
            ExecuteShowBodyMetrics(point ? std::optional<ChartEngine::ChartPoint>(*point) : std::nullopt);
        },
        nullptr, logger);

    // Any other property change rechecks the dirty state. The three skipped names keep the recheck
    // from triggering itself should it raise one of them.
    m_dirtySubscription = EventSubscription<std::string>(PropertyChanged(), [this](const std::string& name) {
        if (name != "IsDirty" && name != "Title" && name != "CanSave") RefreshIsDirty();
    });
}

// Derived parts are already gone here, so a derived override of OnDisposing is reached only if
// Dispose was called earlier.
ChartViewModelBase::~ChartViewModelBase() {
    try {
        Dispose();
    } catch (...) {
        // Dispose catches its own failures; nothing may leave a destructor.
    }
}

// The key is the chart type's name plus a fixed ending, so a type named Natal gives
// "NatalChartGeometry".
std::string ChartViewModelBase::IconGeometryKey() const {
    return Library::Enums::EnumExtensions::GetName(m_chartType) + "ChartGeometry";
}

ChartContracts::ChartOrientation
ChartViewModelBase::GetDefaultOrientation(const AppServices::SwissEph::ChartSettings& settings) const {
    return AppServices::SwissEph::DefaultOrientationOf(settings, m_chartType);
}

// Values are layered: the settings' defaults first, then the saved state, then what the origin
// demands.
void ChartViewModelBase::InitializeState(SwissEphemeris::ZodiacSystem zodiacSystem, SwissEphemeris::CoordinateOrigin origin,
                                         SwissEphemeris::ReferencePlane plane, const std::optional<ChartDisplayState>& savedDisplayState) {
    m_zodiacSystem = zodiacSystem;
    m_coordinateOrigin = origin;
    m_referencePlane = plane;
    const auto settings = m_services.ChartSettingsService->Current();
    m_orientation = GetDefaultOrientation(*settings);
    m_houseSystem = settings->DefaultHouseSystem;
    if (savedDisplayState) {
        m_orientation = savedDisplayState->Orientation();
        m_houseSystem = savedDisplayState->HouseSystem();
    }
    // This comes after the saved state on purpose: a heliocentric chart has the zodiac orientation
    // and no house system, whatever was saved.
    if (origin == SwissEphemeris::CoordinateOrigin::Heliocentric) {
        m_orientation = ChartOrientation::Zodiac;
        m_houseSystem.reset();
    }
    // The catalogue is replaced before GetAvailableBodies, so that the bodies on offer belong to
    // the new origin.
    m_catalogue = SwissEphemeris::EphemerisBodiesFactory::Build(origin);
    m_catalogueOrigin = origin;
    m_availableBodies = GetAvailableBodies();
}

void ChartViewModelBase::SeedBodies(const std::optional<std::vector<Body>>& savedBodies, BodyListCategory category) {
    const auto planets = m_catalogue->FilterBodies(true, false, false, false, false, false);
    SeedBodyList(m_chartBodies, savedBodies, category, planets);
}

// The first source that exists fills the list: the saved bodies, then the category's default
// preset, then the fallback.
void ChartViewModelBase::SeedBodyList(std::vector<Body>& list, const std::optional<std::vector<Body>>& savedBodies,
                                      BodyListCategory category, const std::vector<Body>& fallback) {
    list.clear();
    // An empty saved list still counts as saved and leaves the chart without bodies. Saved bodies
    // that are not available for this origin are dropped.
    if (savedBodies) {
        // The catalogue's entry is kept, not the saved copy: names and types follow the catalogue.
        for (const auto& saved : *savedBodies)
            if (auto available = FindAvailableBody(saved)) list.push_back(*available);
        return;
    }
    const auto preset = m_services.BodiesPresetManager->GetDefaultPreset(static_cast<std::int32_t>(category));
    if (!preset) {
        list.insert(list.end(), fallback.begin(), fallback.end());
        return;
    }
    // The bodies come in the order of m_availableBodies, not of the preset, and preset numbers
    // with no available body drop out.
    const auto numbers = PresetBodyNumbers(preset->BodyNumbers());
    for (const auto& body : m_availableBodies)
        if (numbers.contains(body.Nbr)) list.push_back(body);
}

// With bodies 1 and 14 available, a preset of 0 and 1 yields 1 and 14. A preset of 0 and 14 yields
// just 14, because the set merges the swapped number with the one already there.
std::set<std::int32_t> ChartViewModelBase::PresetBodyNumbers(const std::vector<std::int32_t>& presetNumbers) const {
    // A preset made for geocentric charts names the Sun where a heliocentric chart has the Earth, and
    // the reverse; the swap only happens when the chart lacks the named body.
    constexpr std::int32_t sun = 0;
    constexpr std::int32_t earth = 14;
    std::set<std::int32_t> available;
    for (const auto& body : m_availableBodies) available.insert(body.Nbr);
    std::set<std::int32_t> numbers;
    for (std::int32_t nbr : presetNumbers) {
        if (!available.contains(nbr)) {
            if (nbr == sun)
                nbr = earth;
            else if (nbr == earth)
                nbr = sun;
        }
        numbers.insert(nbr);
    }
    return numbers;
}

std::vector<ChartViewModelBase::Body> ChartViewModelBase::GetPlanetsWithNorthNode() const {
    constexpr std::int32_t trueNode = 11;
    auto bodies = m_catalogue->FilterBodies(true, false, false, false, false, false);
    const Body node = m_catalogue->GetBody(trueNode);
    // The number is checked so that the node is added only if the catalogue returned that very
    // body.
    if (node.Nbr == trueNode) bodies.push_back(node);
    return bodies;
}

// Saved angles are taken as they are, duplicates included; RebuildAspectResolution filters those
// when it resolves them. With neither saved angles nor a preset the list stays empty.
void ChartViewModelBase::SeedAspectAngles(const std::optional<std::vector<double>>& savedAngles) {
    m_aspectAngleList.clear();
    if (savedAngles) {
        m_aspectAngleList = *savedAngles;
        return;
    }
    const auto preset =
        m_services.AspectsPresetManager->GetDefaultPreset(static_cast<std::int32_t>(m_aspectListCategory));
    if (!preset) return;
    try {
        m_aspectAngleList = preset->Items();
    } catch (...) {
        // A preset stored by an earlier version may not read; the chart then starts without angles.
        Log(Logging::LogLevel::Warning, std::current_exception(), "The default aspect preset could not be read");
        m_aspectAngleList.clear();
    }
}

// Needs the state, bodies and angles in place, because the editors and the aspect resolution read
// them here.
void ChartViewModelBase::CompleteInitialization() {
    for (auto& [editor, list] : m_bodyFacets) {
        editor->Populate(m_availableBodies);
        editor->Activate();
    }
    if (m_aspectsEditor) {
        m_aspectsEditor->Populate();
        m_aspectsEditor->Activate();
    }
    // The resolution goes first because the appearance is made from the colours it stores.
    RebuildAspectResolution();
    RefreshAppearance();
    RefreshDisplayOptions();
    RefreshTitle();
    SubscribeToSettings();
    // Set only after the editors are filled, so callbacks they raise while populating do not start
    // work on a half-built chart.
    m_isInitialized = true;
    // The snapshot follows the seeding and refreshing, so it records the chart as it opens.
    m_initialState = CaptureState();
    ScheduleRecalculation();
}

void ChartViewModelBase::SubscribeToSettings() {
    // The documents and the theme may report from any thread; the work is done on the UI thread,
    // and only while the chart still exists.
    const RunToken alive = m_tasks.Lifetime();
    // Wraps a member function as a handler that passes the call to the UI thread. The token is
    // captured by value, so it can be asked about the chart even after the chart is gone.
    auto follow = [this, alive](void (ChartViewModelBase::*action)()) {
        return [this, alive, action] {
            UiThread::RunOnUIThread([this, alive, action] {
                // The token has to be tested first: m_isDisposed is read through this, which is
                // only valid while the owner lives.
                if (alive.IsOwnerAlive() && !m_isDisposed) (this->*action)();
            });
        };
    };
    // A change of the chart settings refreshes only the appearance. The default orientation, house
    // system and display values were read at construction and are not applied again to an open
    // chart.
    m_chartSettingsSubscription =
        EventSubscription<>(m_services.ChartSettingsService->Changed(), follow(&ChartViewModelBase::RefreshAppearance));
    // Aspect and parallel settings can alter which aspects exist, so both lead to a re-match and
    // not just to new colours.
    if (m_aspectSettings)
        m_aspectSettingsSubscription =
            EventSubscription<>(m_aspectSettings->Changed(), follow(&ChartViewModelBase::ApplyAspectSetChange));
    if (m_parallelSettings)
        m_parallelSettingsSubscription =
            EventSubscription<>(m_parallelSettings->Changed(), follow(&ChartViewModelBase::ApplyAspectSetChange));
    m_themeSubscription =
        EventSubscription<>(m_services.Presentation->ThemeChanged(), follow(&ChartViewModelBase::RefreshAppearance));
}

// The registered entry keeps a pointer to the list, so the list must live as long as the chart, as
// its own members do. Returns null without an editor factory.
std::shared_ptr<IBodyListEditor> ChartViewModelBase::RegisterBodyFacet(BodyListCategory category, std::vector<Body>& list) {
    if (!m_services.ListEditors) return nullptr;
    auto editor = m_services.ListEditors->CreateBodyListEditor(m_services, category, list, [this] {
        // Edits made before initialisation ends need no recalculation of their own, as
        // CompleteInitialization schedules one.
        if (m_isInitialized) OnPositionalChanged();
    });
    // A null editor is not registered, because CompleteInitialization and Dispose call the entries
    // without a test.
    if (editor) m_bodyFacets.emplace_back(editor, &list);
    return editor;
}

void ChartViewModelBase::Log(Logging::LogLevel level, std::exception_ptr failure, std::string_view message) const {
    if (m_services.Logger) m_services.Logger->Log(level, std::move(failure), message);
}

// Can be called repeatedly. The flag is set before any other step, so a nested or later call, such
// as the destructor's, returns at once.
void ChartViewModelBase::Dispose() {
    if (m_isDisposed) return;
    m_isDisposed = true;
    m_calculation.Cancel();
    try {
        // A failure here or in closing the pop-ups is logged and held back, so that the tasks,
        // subscriptions and editors below are still released.
        OnDisposing();
    } catch (...) {
        Log(Logging::LogLevel::Error, std::current_exception(), "Disposing the chart failed");
    }
    try {
        m_bodyMetrics.CloseAll();
    } catch (...) {
        Log(Logging::LogLevel::Error, std::current_exception(), "Closing the body metrics pop-ups failed");
    }
    // Every task the chart started ends at its next step without touching it.
    m_tasks.Abandon();
    // A handler already queued on the UI thread may still arrive after this; it finds m_isDisposed
    // set, or the owner gone, and does nothing.
    m_chartSettingsSubscription.Reset();
    m_aspectSettingsSubscription.Reset();
    m_parallelSettingsSubscription.Reset();
    m_themeSubscription.Reset();
    for (auto& [editor, list] : m_bodyFacets) editor->Dispose();
    if (m_aspectsEditor) m_aspectsEditor->Dispose();
}

} // namespace Lumo::Controls::Charts::ViewModels
