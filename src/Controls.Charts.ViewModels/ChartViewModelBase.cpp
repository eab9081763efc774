#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"

#include "AppServices.SwissEph/AspectListCategoryExtensions.h"
#include "AppServices.SwissEph/AspectSettingsResolver.h"
#include "ChartEngine/AspectMatcher.h"
#include "ChartEngine/ChartCalculationException.h"
#include "Common/Exceptions.h"
#include "Common/LastResortHooks.h"
#include "Common/UiThread.h"
#include "Controls.Charts/TimeStepping/ChartPresentInstant.h"
#include "Controls.Charts/TimeStepping/TimeStepCalculator.h"
#include "Library/EnumExtensions.h"
#include "Library/EnumItems.h"
#include "SwissEphemeris/AmbiguousTimeResolution.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <algorithm>
#include <filesystem>
#include <typeinfo>

namespace Lumo::Controls::Charts::ViewModels {

using AppServices::SwissEph::BodyListCategory;
using ChartContracts::ChartOrientation;
using ChartContracts::CoordinateDisplayFormat;
using ChartContracts::ParallelAspectDisplay;
using ChartEngine::AspectDefinition;
using ChartEngine::ChartCalculationRequest;
using ChartEngine::ParallelAspectDefinition;
using Library::Enums::EnumExtensions;
using Library::Enums::EnumItems;
using SwissEphemeris::BodyType;
using SwissEphemeris::CoordinateOrigin;
using SwissEphemeris::DateTimeUTC;
using SwissEphemeris::ReferencePlane;
using SwissEphemeris::WallClockDateTime;

namespace {

template <class T> const Library::Enums::EnumItem<T>* FindItem(const std::vector<Library::Enums::EnumItem<T>>& items, T value) {
    for (const auto& item : items)
        if (item.Value() == value) return &item;
    return nullptr;
}

void RequireService(bool present, const char* name) {
    if (!present) throw ArgumentNullException(std::string("The chart services carry no ") + name + ".", name);
}

} // namespace

std::string ChartViewModelBase::HeldHouses::ToString() const {
    return "HeldHouses { Angles = " + (Angles ? Angles->ToString() : std::string()) +
           ", Cusps = " + (Cusps ? std::string("List<Double>") : std::string()) +
           ", PolarHouseFallback = " + (PolarHouseFallback ? "True" : "False") + " }";
}

// ---------------------------------------------------------------------------------------------------
// Construction and initialisation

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
    RequireService(m_services.ChartCalculator != nullptr, "ChartCalculator");
    RequireService(m_services.BodiesPresetManager != nullptr, "BodiesPresetManager");
    RequireService(m_services.AspectsPresetManager != nullptr, "AspectsPresetManager");
    RequireService(m_services.ChartSettingsService != nullptr, "ChartSettingsService");
    RequireService(m_services.AspectSettingsCatalog != nullptr, "AspectSettingsCatalog");
    RequireService(m_services.TimeProvider != nullptr, "TimeProvider");
    RequireService(m_services.Presentation != nullptr, "Presentation");

    m_aspectSettings = m_services.AspectSettingsCatalog->GetAspectSettings(chartType);
    m_parallelSettings = m_services.AspectSettingsCatalog->GetParallelSettings(chartType);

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

    m_dirtySubscription = EventSubscription<std::string>(PropertyChanged(), [this](const std::string& name) {
        if (name != "IsDirty" && name != "Title" && name != "CanSave") RefreshIsDirty();
    });
}

ChartViewModelBase::~ChartViewModelBase() {
    try {
        Dispose();
    } catch (...) {
        // Dispose catches its own failures; nothing may leave a destructor.
    }
}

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
    if (origin == SwissEphemeris::CoordinateOrigin::Heliocentric) {
        m_orientation = ChartOrientation::Zodiac;
        m_houseSystem.reset();
    }
    m_catalogue = SwissEphemeris::EphemerisBodiesFactory::Build(origin);
    m_catalogueOrigin = origin;
    m_availableBodies = GetAvailableBodies();
}

void ChartViewModelBase::SeedBodies(const std::optional<std::vector<Body>>& savedBodies, BodyListCategory category) {
    const auto planets = m_catalogue->FilterBodies(true, false, false, false, false, false);
    SeedBodyList(m_chartBodies, savedBodies, category, planets);
}

void ChartViewModelBase::SeedBodyList(std::vector<Body>& list, const std::optional<std::vector<Body>>& savedBodies,
                                      BodyListCategory category, const std::vector<Body>& fallback) {
    list.clear();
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
    const auto numbers = PresetBodyNumbers(preset->BodyNumbers());
    for (const auto& body : m_availableBodies)
        if (numbers.contains(body.Nbr)) list.push_back(body);
}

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
    if (node.Nbr == trueNode) bodies.push_back(node);
    return bodies;
}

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

void ChartViewModelBase::CompleteInitialization() {
    for (auto& [editor, list] : m_bodyFacets) {
        editor->Populate(m_availableBodies);
        editor->Activate();
    }
    if (m_aspectsEditor) {
        m_aspectsEditor->Populate();
        m_aspectsEditor->Activate();
    }
    RebuildAspectResolution();
    RefreshAppearance();
    RefreshDisplayOptions();
    RefreshTitle();
    SubscribeToSettings();
    m_isInitialized = true;
    m_initialState = CaptureState();
    ScheduleRecalculation();
}

void ChartViewModelBase::SubscribeToSettings() {
    // The documents and the theme may report from any thread; the work is done on the UI thread,
    // and only while the chart still exists.
    const RunToken alive = m_tasks.Lifetime();
    auto follow = [this, alive](void (ChartViewModelBase::*action)()) {
        return [this, alive, action] {
            UiThread::RunOnUIThread([this, alive, action] {
                if (alive.IsOwnerAlive() && !m_isDisposed) (this->*action)();
            });
        };
    };
    m_chartSettingsSubscription =
        EventSubscription<>(m_services.ChartSettingsService->Changed(), follow(&ChartViewModelBase::RefreshAppearance));
    if (m_aspectSettings)
        m_aspectSettingsSubscription =
            EventSubscription<>(m_aspectSettings->Changed(), follow(&ChartViewModelBase::ApplyAspectSetChange));
    if (m_parallelSettings)
        m_parallelSettingsSubscription =
            EventSubscription<>(m_parallelSettings->Changed(), follow(&ChartViewModelBase::ApplyAspectSetChange));
    m_themeSubscription =
        EventSubscription<>(m_services.Presentation->ThemeChanged(), follow(&ChartViewModelBase::RefreshAppearance));
}

std::shared_ptr<IBodyListEditor> ChartViewModelBase::RegisterBodyFacet(BodyListCategory category, std::vector<Body>& list) {
    if (!m_services.ListEditors) return nullptr;
    auto editor = m_services.ListEditors->CreateBodyListEditor(m_services, category, list, [this] {
        if (m_isInitialized) OnPositionalChanged();
    });
    if (editor) m_bodyFacets.emplace_back(editor, &list);
    return editor;
}

// ---------------------------------------------------------------------------------------------------
// Available bodies

std::vector<ChartViewModelBase::Body> ChartViewModelBase::GetAvailableBodies() const {
    const bool geocentricKinds = m_coordinateOrigin != SwissEphemeris::CoordinateOrigin::Heliocentric;
    return m_catalogue->FilterBodies(true, true, geocentricKinds, geocentricKinds, false, true);
}

void ChartViewModelBase::RefreshAvailableBodies() {
    // Geocentric and topocentric charts share one catalogue: switching between them keeps every body.
    const bool heliocentric = m_coordinateOrigin == SwissEphemeris::CoordinateOrigin::Heliocentric;
    if (heliocentric == (m_catalogueOrigin == SwissEphemeris::CoordinateOrigin::Heliocentric)) return;
    m_catalogue = SwissEphemeris::EphemerisBodiesFactory::Build(m_coordinateOrigin);
    m_catalogueOrigin = m_coordinateOrigin;
    m_availableBodies = GetAvailableBodies();
    for (auto& [editor, list] : m_bodyFacets) {
        std::erase_if(*list, [this](const Body& body) { return !FindAvailableBody(body); });
        editor->Populate(m_availableBodies);
    }
    // Without editors the chart's own list still loses what the frame no longer offers.
    if (m_bodyFacets.empty())
        std::erase_if(m_chartBodies, [this](const Body& body) { return !FindAvailableBody(body); });
}

std::vector<ChartViewModelBase::Body> ChartViewModelBase::SnapshotBodyList(const std::vector<Body>& list) const {
    std::vector<Body> copy = list;
    if (m_coordinateOrigin == SwissEphemeris::CoordinateOrigin::Heliocentric)
        std::erase_if(copy, [](const Body& body) { return body.BodyType == BodyType::DiurnalAngle; });
    return copy;
}

std::optional<ChartViewModelBase::Body> ChartViewModelBase::FindAvailableBody(const Body& body) const {
    for (const auto& available : m_availableBodies)
        if (available == body) return available;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// Frame and display

CoordinateDisplayFormat ChartViewModelBase::CoordinateFormat() const noexcept {
    return m_referencePlane == SwissEphemeris::ReferencePlane::Equatorial ? CoordinateDisplayFormat::CycleAngles : m_coordinateFormat;
}

std::string ChartViewModelBase::ZodiacSystemName() const { return EnumExtensions::GetDescription(m_zodiacSystem); }
std::string ChartViewModelBase::CoordinateOriginName() const { return EnumExtensions::GetDescription(m_coordinateOrigin); }
std::string ChartViewModelBase::ReferencePlaneName() const { return EnumExtensions::GetDescription(m_referencePlane); }
std::string ChartViewModelBase::OrientationName() const { return EnumExtensions::GetDescription(m_orientation); }
std::string ChartViewModelBase::ParallelAspectDisplayName() const {
    return EnumExtensions::GetDescription(m_parallelAspectDisplay);
}
std::string ChartViewModelBase::CoordinateFormatName() const { return EnumExtensions::GetDescription(CoordinateFormat()); }
std::string ChartViewModelBase::TimeStepUnitName() const { return EnumExtensions::GetDescription(m_timeStepUnit); }
std::string ChartViewModelBase::HouseSystemName() const {
    const auto* item = SelectedHouseSystemItem();
    return item ? item->Name() : std::string("None");
}

bool ChartViewModelBase::IsOrientationEnabled() const noexcept {
    return m_coordinateOrigin != SwissEphemeris::CoordinateOrigin::Heliocentric;
}
bool ChartViewModelBase::IsHouseSystemEnabled() const noexcept {
    return m_orientation == ChartOrientation::Horizon && m_coordinateOrigin != SwissEphemeris::CoordinateOrigin::Heliocentric;
}
bool ChartViewModelBase::IsCoordinateFormatEnabled() const noexcept {
    return m_referencePlane != SwissEphemeris::ReferencePlane::Equatorial;
}
std::optional<SwissEphemeris::HouseSystem> ChartViewModelBase::EffectiveHouseSystem() const noexcept {
    return IsHouseSystemEnabled() ? m_houseSystem : std::nullopt;
}

const ChartViewModelBase::Item<SwissEphemeris::ZodiacSystem>* ChartViewModelBase::SelectedZodiacSystemItem() const {
    return FindItem(m_zodiacSystemItems, m_zodiacSystem);
}
const ChartViewModelBase::Item<SwissEphemeris::CoordinateOrigin>* ChartViewModelBase::SelectedCoordinateOriginItem() const {
    return FindItem(m_coordinateOriginItems, m_coordinateOrigin);
}
const ChartViewModelBase::Item<SwissEphemeris::ReferencePlane>* ChartViewModelBase::SelectedReferencePlaneItem() const {
    return FindItem(m_referencePlaneItems, m_referencePlane);
}
const ChartViewModelBase::Item<ChartOrientation>* ChartViewModelBase::SelectedOrientationItem() const {
    return FindItem(m_orientationItems, m_orientation);
}
const HouseSystemItem* ChartViewModelBase::SelectedHouseSystemItem() const {
    for (const auto& item : m_houseSystemItems)
        if (item.Matches(m_houseSystem)) return &item;
    return nullptr;
}
const ChartViewModelBase::Item<ChartContracts::ParallelAspectDisplay>* ChartViewModelBase::SelectedParallelAspectDisplayItem() const {
    return FindItem(m_parallelAspectDisplayItems, m_parallelAspectDisplay);
}
const ChartViewModelBase::Item<CoordinateDisplayFormat>* ChartViewModelBase::SelectedCoordinateFormatItem() const {
    return FindItem(m_coordinateFormatItems, CoordinateFormat());
}
const ChartViewModelBase::Item<Controls::Charts::TimeStepUnit>* ChartViewModelBase::SelectedTimeStepUnitItem() const {
    return FindItem(m_timeStepUnitItems, m_timeStepUnit);
}

void ChartViewModelBase::SetSelectedZodiacSystemItem(const Item<SwissEphemeris::ZodiacSystem>* item) {
    if (!item || item->Value() == m_zodiacSystem) return;
    m_zodiacSystem = item->Value();
    RaisePropertyChanged("SelectedZodiacSystemItem");
    RaisePropertyChanged("ZodiacSystemName");
    OnPositionalChanged();
}

void ChartViewModelBase::SetSelectedCoordinateOriginItem(const Item<SwissEphemeris::CoordinateOrigin>* item) {
    if (!item || item->Value() == m_coordinateOrigin) return;
    m_coordinateOrigin = item->Value();
    if (m_coordinateOrigin == SwissEphemeris::CoordinateOrigin::Heliocentric) {
        // Houses and the horizon mean nothing seen from the Sun.
        m_orientation = ChartOrientation::Zodiac;
        m_houseSystem.reset();
        RaisePropertyChanged("SelectedOrientationItem");
        RaisePropertyChanged("OrientationName");
        RaisePropertyChanged("SelectedHouseSystemItem");
        RaisePropertyChanged("HouseSystemName");
    }
    RefreshAvailableBodies();
    RaisePropertyChanged("SelectedCoordinateOriginItem");
    RaisePropertyChanged("CoordinateOriginName");
    RaisePropertyChanged("IsOrientationEnabled");
    RaisePropertyChanged("IsHouseSystemEnabled");
    RefreshDisplayOptions();
    OnPositionalChanged();
}

void ChartViewModelBase::SetSelectedReferencePlaneItem(const Item<SwissEphemeris::ReferencePlane>* item) {
    if (!item || item->Value() == m_referencePlane) return;
    m_referencePlane = item->Value();
    RaisePropertyChanged("SelectedReferencePlaneItem");
    RaisePropertyChanged("ReferencePlaneName");
    RaisePropertyChanged("CoordinateFormat");
    RaisePropertyChanged("SelectedCoordinateFormatItem");
    RaisePropertyChanged("CoordinateFormatName");
    RaisePropertyChanged("IsCoordinateFormatEnabled");
    RefreshDisplayOptions();
    OnPositionalChanged();
}

void ChartViewModelBase::SetSelectedOrientationItem(const Item<ChartOrientation>* item) {
    if (!item || m_coordinateOrigin == SwissEphemeris::CoordinateOrigin::Heliocentric || item->Value() == m_orientation) return;
    m_orientation = item->Value();
    RaisePropertyChanged("SelectedOrientationItem");
    RaisePropertyChanged("OrientationName");
    RaisePropertyChanged("IsHouseSystemEnabled");
    RefreshDisplayOptions();
    // Turning to the horizon needs cusps; only a chart drawn without them is calculated again.
    const bool shownWithoutCusps = !m_chartData || !m_chartData->Cusps || m_chartData->Cusps->empty();
    if (m_orientation == ChartOrientation::Horizon && m_houseSystem && shownWithoutCusps) OnPositionalChanged();
}

void ChartViewModelBase::SetSelectedHouseSystemItem(const HouseSystemItem* item) {
    if (!item || item->Matches(m_houseSystem)) return;
    m_houseSystem = item->HouseSystem();
    RaisePropertyChanged("SelectedHouseSystemItem");
    RaisePropertyChanged("HouseSystemName");
    RefreshDisplayOptions();
    if (IsHouseSystemEnabled()) OnPositionalChanged();
}

void ChartViewModelBase::SetSelectedParallelAspectDisplayItem(const Item<ChartContracts::ParallelAspectDisplay>* item) {
    if (!item || item->Value() == m_parallelAspectDisplay) return;
    m_parallelAspectDisplay = item->Value();
    RaisePropertyChanged("SelectedParallelAspectDisplayItem");
    RaisePropertyChanged("ParallelAspectDisplayName");
    ApplyAspectSetChange();
}

void ChartViewModelBase::SetSelectedCoordinateFormatItem(const Item<CoordinateDisplayFormat>* item) {
    // An equatorial chart always shows cycle angles; the stored choice waits for the ecliptic.
    if (!item || m_referencePlane == SwissEphemeris::ReferencePlane::Equatorial || item->Value() == m_coordinateFormat) return;
    m_coordinateFormat = item->Value();
    RaisePropertyChanged("SelectedCoordinateFormatItem");
    RaisePropertyChanged("CoordinateFormat");
    RaisePropertyChanged("CoordinateFormatName");
    RefreshDisplayOptions();
}

void ChartViewModelBase::SetShowBodyLatitude(bool value) {
    if (value == m_showBodyLatitude) return;
    m_showBodyLatitude = value;
    RaisePropertyChanged("ShowBodyLatitude");
    RefreshDisplayOptions();
}

void ChartViewModelBase::SetShowChartInformation(bool value) {
    if (value == m_showChartInformation) return;
    m_showChartInformation = value;
    RaisePropertyChanged("ShowChartInformation");
    RefreshDisplayOptions();
}

void ChartViewModelBase::SetSelectedTimeStepUnitItem(const Item<Controls::Charts::TimeStepUnit>* item) {
    if (!item || item->Value() == m_timeStepUnit) return;
    m_timeStepUnit = item->Value();
    RaisePropertyChanged("SelectedTimeStepUnitItem");
    RaisePropertyChanged("TimeStepUnit");
    RaisePropertyChanged("TimeStepUnitName");
}

void ChartViewModelBase::SetTimeStepUnit(Controls::Charts::TimeStepUnit unit) {
    SetSelectedTimeStepUnitItem(FindItem(m_timeStepUnitItems, unit));
}

// ---------------------------------------------------------------------------------------------------
// Aspects, appearance and display options

ChartEngine::SharedList<ParallelAspectDefinition>
ChartViewModelBase::BuildParallelDefinitions(ChartContracts::ParallelAspectDisplay display,
                                             const AppServices::SwissEph::ParallelAspectSettings& settings) {
    using ChartEngine::ChartAspectKind;
    const ParallelAspectDefinition parallel{ChartAspectKind::Parallel, settings.ParallelEclipticOrb,
                                            settings.ParallelEquatorialOrb};
    const ParallelAspectDefinition contraparallel{ChartAspectKind::Contraparallel, settings.ContraparallelEclipticOrb,
                                                  settings.ContraparallelEquatorialOrb};
    switch (display) {
    case ChartContracts::ParallelAspectDisplay::None:
        return ChartEngine::MakeList<ParallelAspectDefinition>({});
    case ChartContracts::ParallelAspectDisplay::All:
        return ChartEngine::MakeList<ParallelAspectDefinition>({parallel, contraparallel});
    case ChartContracts::ParallelAspectDisplay::Parallels:
        return ChartEngine::MakeList<ParallelAspectDefinition>({parallel});
    case ChartContracts::ParallelAspectDisplay::Contraparallels:
        return ChartEngine::MakeList<ParallelAspectDefinition>({contraparallel});
    }
    throw ArgumentException("Unhandled parallel aspect display mode " +
                                std::to_string(static_cast<std::int32_t>(display)) + ".",
                            "display");
}

bool ChartViewModelBase::RebuildAspectResolution() {
    std::vector<double> angles;
    for (double angle : m_aspectAngleList)
        if (std::find(angles.begin(), angles.end(), angle) == angles.end()) angles.push_back(angle);

    std::vector<AppServices::SwissEph::AspectSetting> configured;
    if (m_aspectSettings) configured = *m_aspectSettings->Current();
    const auto resolved = AppServices::SwissEph::AspectSettingsResolver::Resolve(angles, configured);

    std::vector<AspectDefinition> definitions;
    if (PlotsAspects())
        for (const auto& entry : resolved) definitions.push_back(AspectDefinition{entry.Angle, entry.Orb});
    AspectColorMap colors = m_services.Presentation->BuildAspectColors(resolved);
    std::map<double, std::string> names;
    for (const auto& entry : resolved)
        if (entry.Name) names.emplace(entry.Angle, *entry.Name);
    auto parallels = PlotsAspects() && PlotsParallels() && m_parallelSettings
                         ? BuildParallelDefinitions(m_parallelAspectDisplay, *m_parallelSettings->Current())
                         : ChartEngine::MakeList<ParallelAspectDefinition>({});

    if (definitions == *m_currentAspectDefinitions && *parallels == *m_currentParallelDefinitions &&
        colors == m_aspectColors && names == m_aspectNames)
        return false;
    m_currentAspectDefinitions = ChartEngine::MakeList(std::move(definitions));
    m_currentParallelDefinitions = std::move(parallels);
    m_aspectColors = std::move(colors);
    m_aspectNames = std::move(names);
    return true;
}

void ChartViewModelBase::ApplyAspectSetChange() {
    const bool changed = RebuildAspectResolution();
    RefreshAppearance();
    if (changed && m_chartData) {
        ChartEngine::ChartData data = *m_chartData;
        data.AspectDefinitions = m_currentAspectDefinitions;
        data.ParallelAspectDefinitions = m_currentParallelDefinitions;
        data.Aspects = ChartEngine::MakeList(ChartEngine::AspectMatcher::Match(
            *data.Points, data.TransitPairing, *m_currentAspectDefinitions, *m_currentParallelDefinitions, data.Frame));
        SetChartData(std::move(data));
    }
}

void ChartViewModelBase::OnAspectAngleListChanged() {
    if (m_isInitialized) {
        ApplyAspectSetChange();
        OnAspectAngleListEdited();
    }
    RefreshIsDirty();
}

void ChartViewModelBase::RefreshAppearance() {
    const auto settings = m_services.ChartSettingsService->Current();
    const auto parallels = m_parallelSettings ? m_parallelSettings->Current()
                                              : std::make_shared<AppServices::SwissEph::ParallelAspectSettings>();
    QVariant appearance = m_services.Presentation->CreateAppearance(*settings, m_aspectColors, *parallels);
    if (appearance == m_appearance) return;
    m_appearance = std::move(appearance);
    RaisePropertyChanged("Appearance");
}

void ChartViewModelBase::RefreshDisplayOptions() {
    Layout::ChartDisplayOptions options{m_orientation, CoordinateFormat(), EffectiveHouseSystem().has_value(), m_showBodyLatitude,
                                m_showChartInformation ? m_chartInfoText : std::nullopt};
    if (m_displayOptions == options) return;
    m_displayOptions = std::move(options);
    RaisePropertyChanged("DisplayOptions");
    RefreshBodyMetrics();
}

void ChartViewModelBase::SetChartData(std::optional<ChartEngine::ChartData> data) {
    if (data == m_chartData) return;
    m_chartData = std::move(data);
    RaisePropertyChanged("ChartData");
    RefreshBodyMetrics();
}

void ChartViewModelBase::RefreshBodyMetrics() {
    try {
        m_bodyMetrics.Refresh(m_chartData, m_displayOptions);
    } catch (...) {
        // A pop-up window that failed to close must not stop the chart from publishing: the failure
        // is logged and the refresh is over.
        if (m_services.Logger)
            m_services.Logger->LogError(std::current_exception(), "Refreshing the body metrics pop-ups failed");
        else
            LastResortHooks::ReportUnhandledException(std::current_exception());
    }
}

// ---------------------------------------------------------------------------------------------------
// Recalculation

void ChartViewModelBase::OnPositionalChanged() {
    if (m_isInitialized) {
        ScheduleRecalculation();
        OnPositionalInputsChanged();
    }
    RefreshIsDirty();
}

ITimerFactory& ChartViewModelBase::Timers() const {
    if (m_services.Timers) return *m_services.Timers;
    return QtTimerFactory::Instance();
}

void ChartViewModelBase::ScheduleRecalculation() {
    if (m_isDisposed) return;
    TaskGuard::Detach(RecalculateAsync(m_calculation.Next()));
}

QCoro::Task<void> ChartViewModelBase::PrepareRequestAsync(std::stop_token) { co_return; }

void ChartViewModelBase::OnCalculationPublished(const ChartCalculationRequest&) {}

QCoro::Task<void> ChartViewModelBase::RecalculateAsync(RunToken run) {
    // Copied before the first wait: the chart may be gone when the run resumes.
    const auto logger = m_services.Logger;
    const auto calculator = m_services.ChartCalculator;
    ITimerFactory& timers = Timers();
    const auto timersOwner = m_services.Timers;
    try {
        co_await timers.DelayAsync(m_recalculationDelay, run.StopToken());
        if (!run.IsCurrent()) co_return;
        co_await PrepareRequestAsync(run.StopToken());
        if (!run.IsCurrent()) co_return;
        const auto held = m_heldHouses;
        const ChartCalculationRequest request = BuildRequest();
        ChartEngine::ChartData data = co_await calculator->CalculateAsync(request, run.StopToken());
        if (!run.IsCurrent()) co_return;
        PublishCalculation(std::move(data), request, held);
    } catch (const OperationCanceledException&) {
        // Superseded or closed: nothing to report.
    } catch (...) {
        if (run.IsOwnerAlive())
            HandleCalculationFailure(run, std::current_exception());
        else if (logger)
            logger->LogError(std::current_exception(), "Chart calculation failed");
    }
}

void ChartViewModelBase::HandleCalculationFailure(const RunToken& run, std::exception_ptr failure) {
    if (run.IsCurrent()) {
        SetCalculationError(DescribeCalculationError(failure));
        try {
            std::rethrow_exception(failure);
        } catch (const ChartEngine::ChartCalculationException& error) {
            if (error.PoolUnavailable()) ScheduleEngineReadyRetry();
        } catch (...) {
        }
    }
    Log(Logging::LogLevel::Error, failure, "Chart calculation failed");
}

std::string ChartViewModelBase::DescribeCalculationError(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ChartEngine::ChartCalculationException& error) {
        if (typeid(error) == typeid(ChartEngine::ChartCalculationException))
            return error.PoolUnavailable() ? std::string(EngineStartingText) : error.Message();
        return "Chart calculation failed: " + error.Message();
    } catch (const std::exception& error) {
        return std::string("Chart calculation failed: ") + error.what();
    } catch (...) {
        return "Chart calculation failed: an unknown error occurred.";
    }
}

void ChartViewModelBase::PublishCalculation(ChartEngine::ChartData data, const ChartCalculationRequest& request,
                                            const std::optional<HeldHouses>& heldHouses) {
    if (heldHouses) {
        data.Angles = heldHouses->Angles;
        data.Cusps = heldHouses->Cusps;
        data.PolarHouseFallback = heldHouses->PolarHouseFallback;
    }
    if (data.AspectDefinitions != m_currentAspectDefinitions ||
        data.ParallelAspectDefinitions != m_currentParallelDefinitions) {
        // The aspect set changed while the chart was calculated: match the new one.
        data.AspectDefinitions = m_currentAspectDefinitions;
        data.ParallelAspectDefinitions = m_currentParallelDefinitions;
        data.Aspects = ChartEngine::MakeList(ChartEngine::AspectMatcher::Match(
            *data.Points, data.TransitPairing, *m_currentAspectDefinitions, *m_currentParallelDefinitions, data.Frame));
    }
    const bool polar = data.PolarHouseFallback;
    SetChartData(std::move(data));

    const auto& displayed = request.DisplayedPrimaryMoment();
    m_displayedMoments = DisplayedMomentPair{
        displayed.LocalDateTime(),
        request.Natal ? std::optional<WallClockDateTime>(request.Natal->LocalDateTime()) : std::nullopt};
    m_chartInfoText = BuildChartInfoText(request, m_displayedMoments);
    RefreshDisplayOptions();

    if (!heldHouses) {
        SetCalculationError(std::nullopt);
        SetCalculationNotice(polar ? std::optional<std::string>(
                                         HouseSystemName() +
                                         " houses are not defined at this latitude; Porphyry house cusps are shown instead.")
                                   : std::nullopt);
    }
    OnCalculationPublished(request);
}

void ChartViewModelBase::SetCalculationError(std::optional<std::string> text) {
    if (text == m_calculationError) return;
    m_calculationError = std::move(text);
    RaisePropertyChanged("CalculationError");
    RaisePropertyChanged("HasCalculationError");
    RaisePropertyChanged("HasCalculationMessage");
}

void ChartViewModelBase::SetCalculationNotice(std::optional<std::string> text) {
    if (text == m_calculationNotice) return;
    m_calculationNotice = std::move(text);
    RaisePropertyChanged("CalculationNotice");
    RaisePropertyChanged("HasCalculationNotice");
    RaisePropertyChanged("HasCalculationMessage");
}

void ChartViewModelBase::FreezeHouses() {
    if (!m_chartData) return;
    m_heldHouses = HeldHouses{m_chartData->Angles, m_chartData->Cusps, m_chartData->PolarHouseFallback};
}

bool ChartViewModelBase::IsEngineReady() const { return SwissEphemeris::SwissEphemerisThreadPool::IsInitialized(); }

void ChartViewModelBase::ScheduleEngineReadyRetry() {
    // One retry cycle per chart for its whole life: a pool that has not started within it will not.
    if (m_isDisposed || m_engineRetryScheduled) return;
    m_engineRetryScheduled = true;
    TaskGuard::Detach(RetryWhenEngineReadyAsync(m_tasks.Lifetime()));
}

QCoro::Task<void> ChartViewModelBase::RetryWhenEngineReadyAsync(RunToken lifetime) {
    ITimerFactory& timers = Timers();
    const auto timersOwner = m_services.Timers;
    for (int attempt = 0; attempt < EngineRetryAttempts; ++attempt) {
        co_await timers.DelayAsync(EngineRetryInterval, lifetime.StopToken());
        if (!lifetime.IsOwnerAlive() || m_isDisposed) co_return;
        if (IsEngineReady()) {
            if (m_calculationError) ScheduleRecalculation();
            co_return;
        }
    }
}

void ChartViewModelBase::RunOnUIThread(std::function<void()> action) { UiThread::RunOnUIThread(std::move(action)); }

// ---------------------------------------------------------------------------------------------------
// Time stepping

void ChartViewModelBase::StepTime(std::int32_t count) {
    std::optional<WallClockDateTime> local;
    std::optional<DateTimeUTC> stepped;
    try {
        const std::string zone = StepTimeZoneId();
        const DateTimeUTC start = StepPinnedInstant().has_value()
                                      ? *StepPinnedInstant()
                                      : DateTimeUTC(StepLocalMoment(), zone, SwissEphemeris::AmbiguousTimeResolution::Default);
        stepped = TimeStepCalculator::Step(start, m_timeStepUnit, count);
        local = stepped->ToDateTime(zone);
    } catch (const ArgumentOutOfRangeException&) {
        Log(Logging::LogLevel::Warning, std::current_exception(),
            "Time step ignored: the stepped moment is outside the supported calendar range");
        return;
    } catch (const OverflowException&) {
        Log(Logging::LogLevel::Warning, std::current_exception(),
            "Time step ignored: the stepped moment is outside the supported calendar range");
        return;
    } catch (const ArgumentException& error) {
        if (error.ParamName() != "timeZoneId") throw;
        SetCalculationError(DescribeCalculationError(std::current_exception()));
        Log(Logging::LogLevel::Error, std::current_exception(),
            "Time step failed: the moment's time zone id is not a known TZDB identifier");
        return;
    }
    ApplyStep(*local, *stepped);
}

void ChartViewModelBase::MoveStepMomentToNow() {
    const DateTimeUTC now = ChartPresentInstant::Read(*m_services.TimeProvider);
    std::optional<WallClockDateTime> local;
    try {
        local = now.ToDateTime(StepTimeZoneId());
    } catch (const ArgumentException& error) {
        if (error.ParamName() != "timeZoneId") throw;
        SetCalculationError(DescribeCalculationError(std::current_exception()));
        Log(Logging::LogLevel::Error, std::current_exception(),
            "Setting the chart to now failed: the moment's time zone id is not a known TZDB identifier");
        return;
    }
    ApplyStep(*local, now);
}

void ChartViewModelBase::OnStepMomentChanged() {
    if (m_isDisposed || !m_isInitialized) return;
    ++m_stepSequence;
    OnPositionalInputsChanged();
    if (m_isStepLoopRunning) return; // the running loop picks the new moment up
    m_isStepLoopRunning = true;
    // A new run: a pending delayed recalculation is abandoned, the step shows at once.
    TaskGuard::Detach(StepRecalculationLoopAsync(m_calculation.Next()));
}

QCoro::Task<void> ChartViewModelBase::StepRecalculationLoopAsync(RunToken run) {
    const auto logger = m_services.Logger;
    const auto calculator = m_services.ChartCalculator;
    try {
        if (run.IsCurrent() && !m_isDisposed) {
            std::uint32_t seen = m_stepSequence;
            while (true) {
                co_await PrepareRequestAsync(run.StopToken());
                if (!run.IsCurrent() || m_isDisposed) break;
                const auto held = m_heldHouses;
                const ChartCalculationRequest request = BuildRequest();
                ChartEngine::ChartData data = co_await calculator->CalculateAsync(request, run.StopToken());
                if (!run.IsCurrent() || m_isDisposed) break;
                PublishCalculation(std::move(data), request, held);
                if (!run.IsCurrent() || m_isDisposed) break;
                // Steps that arrived meanwhile are folded into one calculation of the newest moment.
                if (m_stepSequence == seen) break;
                seen = m_stepSequence;
            }
        }
    } catch (const OperationCanceledException&) {
    } catch (...) {
        if (run.IsOwnerAlive())
            HandleCalculationFailure(run, std::current_exception());
        else if (logger)
            logger->LogError(std::current_exception(), "Chart calculation failed");
    }
    if (run.IsOwnerAlive()) m_isStepLoopRunning = false;
}

// ---------------------------------------------------------------------------------------------------
// Title, unsaved changes and saving

ChartDisplayState ChartViewModelBase::CaptureDisplayState() const {
    return ChartDisplayState(m_orientation, m_houseSystem, m_coordinateFormat, m_showBodyLatitude, m_showChartInformation,
                             m_parallelAspectDisplay, m_timeStepUnit);
}

bool ChartViewModelBase::CanSave() const noexcept {
    return m_services.ChartFileService != nullptr && (!m_filePath || m_isDirty);
}

namespace {
std::string FileStem(const std::optional<std::string>& path) {
    if (!path) return {};
    return std::filesystem::path(*path).stem().string();
}
} // namespace

void ChartViewModelBase::RefreshTitle() {
    std::string title = BuildTitle();
    const std::string stem = FileStem(m_filePath);
    if (!stem.empty()) title += " \u2014 " + stem;
    if (m_isDirty) title += "*";
    if (title == m_title) return;
    m_title = std::move(title);
    RaisePropertyChanged("Title");
}

void ChartViewModelBase::RefreshIsDirty() {
    const auto& baseline = m_savedState ? m_savedState : m_initialState;
    const bool dirty = baseline.has_value() && !(CaptureState() == *baseline);
    if (dirty == m_isDirty) return;
    m_isDirty = dirty;
    RaisePropertyChanged("IsDirty");
    RaisePropertyChanged("CanSave");
    RefreshTitle();
}

void ChartViewModelBase::MarkSaved(std::string path, ChartWindowState state) {
    m_filePath = std::move(path);
    m_savedState = std::move(state);
    RaisePropertyChanged("FilePath");
    RefreshIsDirty();
    RaisePropertyChanged("CanSave");
    RefreshTitle();
}

std::string ChartViewModelBase::SanitizeFileName(const std::string& text) {
    std::string name = text;
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '"' || c == '<' || c == '>' || c == '|' || c == ':' || c == '*' || c == '?' ||
            c == '\\' || c == '/')
            c = '-';
    }
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    const auto first = std::find_if_not(name.begin(), name.end(), isSpace);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

QCoro::Task<void> ChartViewModelBase::SaveCoreAsync(QWidget* owner, bool promptForPath) {
    const auto fileService = m_services.ChartFileService;
    if (!fileService || m_isSaving || (!promptForPath && !CanSave())) co_return;
    m_isSaving = true;
    const RunToken alive = m_tasks.Lifetime();
    try {
        ChartWindowState state = CaptureState();
        std::string suggested = FileStem(m_filePath);
        if (suggested.empty()) suggested = SanitizeFileName(BuildSuggestedFileName());
        ChartSaveRequest request(state, m_filePath, suggested, promptForPath);
        const std::optional<std::string> path = co_await fileService->SaveAsync(std::move(request), owner, {});
        if (!alive.IsOwnerAlive()) co_return;
        if (path) MarkSaved(*path, std::move(state));
    } catch (...) {
        if (alive.IsOwnerAlive()) m_isSaving = false;
        throw;
    }
    m_isSaving = false;
}

// ---------------------------------------------------------------------------------------------------
// Entity menu and body metrics

void ChartViewModelBase::ExecuteEntityContextRequested(const std::optional<ChartEntity>& entity) {
    m_entityMenuItems.Clear();
    if (!entity || m_isDisposed) return;
    PopulateEntityMenuItems(*entity, m_entityMenuItems);
    const auto* body = std::get_if<BodyEntity>(&*entity);
    if (OffersBodyMetrics() && body) {
        if (!m_entityMenuItems.Empty()) m_entityMenuItems.Add(ChartEntityMenuItem::Separator());
        m_entityMenuItems.Add(ChartEntityMenuItem{.Header = "Metrics",
                                                  .Command = m_showBodyMetricsCmd,
                                                  .CommandParameter = body->Point,
                                                  .AutomationId = "ChartEntityMenuItem_Metrics",
                                                  .IsEnabled = true});
    }
}

void ChartViewModelBase::PopulateEntityMenuItems(const ChartEntity& entity, ObservableList<ChartEntityMenuItem>& items) {
    if (!m_services.ClipboardService) return;
    const bool isBody = std::holds_alternative<BodyEntity>(entity);
    const bool isAspect = std::holds_alternative<AspectEntity>(entity);
    if (!isBody && !isAspect) return;

    ChartEntityDescriptionContext context;
    context.CoordinateFormat = m_displayOptions ? m_displayOptions->CoordinateFormat : CoordinateFormat();
    context.ShowBodyLatitude = m_displayOptions ? m_displayOptions->ShowBodyLatitude : m_showBodyLatitude;
    context.ReferencePlane = m_chartData ? m_chartData->Frame.ReferencePlane : m_referencePlane;
    if (m_displayedMoments) {
        context.PrimaryMoment = m_displayedMoments->Primary;
        context.NatalMoment = m_displayedMoments->Natal;
    } else {
        context.PrimaryMoment = StepLocalMoment();
        context.NatalMoment = NatalReferenceMoment();
    }
    context.AspectNamesByAngle = Layout::EquatableDictionary<double, std::string>(m_aspectNames);
    context.PrimaryQualifier = EntityPrimaryQualifier();

    // The text is written now, as the chart stands when the menu opens.
    std::string text = m_services.Presentation->Describe(entity, context);
    items.Add(ChartEntityMenuItem{.Header = isBody ? "Copy Position" : "Copy Description",
                                  .Command = m_copyEntityTextCmd,
                                  .CommandParameter = std::move(text),
                                  .AutomationId = isBody ? "ChartEntityMenuItem_CopyPosition"
                                                         : "ChartEntityMenuItem_CopyDescription",
                                  .IsEnabled = true});
}

QCoro::Task<void> ChartViewModelBase::CopyEntityTextAsync(std::optional<std::string> text) {
    const auto clipboard = m_services.ClipboardService;
    const auto logger = m_services.Logger;
    if (!text || !clipboard) co_return;
    try {
        co_await clipboard->SetTextAsync(std::move(*text));
    } catch (...) {
        if (logger) logger->LogWarning(std::current_exception(), "Copying chart entity text to the clipboard failed");
    }
}

void ChartViewModelBase::ExecuteShowBodyMetrics(const std::optional<ChartEngine::ChartPoint>& point) {
    if (!point || m_isDisposed || !OffersBodyMetrics()) return;
    m_bodyMetrics.Show(*point, m_chartData, m_displayOptions);
}

// ---------------------------------------------------------------------------------------------------
// Notifications, logging and disposal

void ChartViewModelBase::Log(Logging::LogLevel level, std::exception_ptr failure, std::string_view message) const {
    if (m_services.Logger) m_services.Logger->Log(level, std::move(failure), message);
}

void ChartViewModelBase::Dispose() {
    if (m_isDisposed) return;
    m_isDisposed = true;
    m_calculation.Cancel();
    try {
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
    m_chartSettingsSubscription.Reset();
    m_aspectSettingsSubscription.Reset();
    m_parallelSettingsSubscription.Reset();
    m_themeSubscription.Reset();
    for (auto& [editor, list] : m_bodyFacets) editor->Dispose();
    if (m_aspectsEditor) m_aspectsEditor->Dispose();
}

} // namespace Lumo::Controls::Charts::ViewModels

// ---------------------------------------------------------------------------------------------------
// Binding descriptors of the chart window

namespace Lumo::Controls::Charts::ViewModels {

namespace {
using Vm = ChartViewModelBase;
} // namespace

const PropertyDescriptorPtr& ChartViewModelBase::TitleProperty() {
    static const auto descriptor = MakeProperty<Vm>("Title", [](const Vm& vm) { return vm.Title(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::IsFileServiceAvailableProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("IsFileServiceAvailable", [](const Vm& vm) { return vm.IsFileServiceAvailable(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::CanSaveProperty() {
    static const auto descriptor = MakeProperty<Vm>("CanSave", [](const Vm& vm) { return vm.CanSave(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::TimeStepUnitItemsProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("TimeStepUnitItems", [](const Vm& vm) { return vm.TimeStepUnitItems(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::SelectedTimeStepUnitItemProperty() {
    static const auto descriptor = MakeProperty<Vm>(
        "SelectedTimeStepUnitItem", [](const Vm& vm) { return vm.SelectedTimeStepUnitItem(); },
        [](Vm& vm, const Item<Controls::Charts::TimeStepUnit>* item) { vm.SetSelectedTimeStepUnitItem(item); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::TimeStepUnitNameProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("TimeStepUnitName", [](const Vm& vm) { return vm.TimeStepUnitName(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::StepTimeBackCmdProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("StepTimeBackCmd", [](const Vm& vm) { return vm.StepTimeBackCmd(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::StepTimeForwardCmdProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("StepTimeForwardCmd", [](const Vm& vm) { return vm.StepTimeForwardCmd(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::EditableMomentProperty() {
    // A virtual read: the kind decides.
    static const auto descriptor = MakeProperty<Vm>("EditableMoment", [](Vm& vm) { return vm.EditableMoment(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::HasCalculationMessageProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("HasCalculationMessage", [](const Vm& vm) { return vm.HasCalculationMessage(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::CalculationErrorProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("CalculationError", [](const Vm& vm) { return vm.CalculationError(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::HasCalculationErrorProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("HasCalculationError", [](const Vm& vm) { return vm.HasCalculationError(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::CalculationNoticeProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("CalculationNotice", [](const Vm& vm) { return vm.CalculationNotice(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::HasCalculationNoticeProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("HasCalculationNotice", [](const Vm& vm) { return vm.HasCalculationNotice(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::ChartDataProperty() {
    static const auto descriptor = MakeProperty<Vm>("ChartData", [](const Vm& vm) { return vm.ChartData(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::AppearanceProperty() {
    static const auto descriptor = MakeProperty<Vm>("Appearance", [](const Vm& vm) { return vm.Appearance(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::DisplayOptionsProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("DisplayOptions", [](const Vm& vm) { return vm.DisplayOptions(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::EntityContextRequestedCmdProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("EntityContextRequestedCmd", [](const Vm& vm) { return vm.EntityContextRequestedCmd(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::EntityMenuItemsProperty() {
    // The list object itself: a view follows its own change notifications.
    static const auto descriptor =
        MakeProperty<Vm>("EntityMenuItems", [](Vm& vm) { return &vm.EntityMenuItems(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::SupportsBodyDragProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("SupportsBodyDrag", [](const Vm& vm) { return vm.SupportsBodyDrag(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::ShiftDragModeProperty() {
    static const auto descriptor = MakeProperty<Vm>("ShiftDragMode", [](const Vm& vm) { return vm.ShiftDragMode(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::TransitingMomentProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("TransitingMoment", [](Vm& vm) { return vm.TransitingMoment(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::DirectionDragHostProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("DirectionDragHost", [](Vm& vm) { return vm.DirectionDragHost(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::IsCoordinateFormatEnabledProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("IsCoordinateFormatEnabled", [](const Vm& vm) { return vm.IsCoordinateFormatEnabled(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::CoordinateFormatItemsProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("CoordinateFormatItems", [](const Vm& vm) { return vm.CoordinateFormatItems(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::SelectedCoordinateFormatItemProperty() {
    static const auto descriptor = MakeProperty<Vm>(
        "SelectedCoordinateFormatItem", [](const Vm& vm) { return vm.SelectedCoordinateFormatItem(); },
        [](Vm& vm, const Item<CoordinateDisplayFormat>* item) { vm.SetSelectedCoordinateFormatItem(item); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::CoordinateFormatNameProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("CoordinateFormatName", [](const Vm& vm) { return vm.CoordinateFormatName(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::ShowBodyLatitudeProperty() {
    static const auto descriptor = MakeProperty<Vm>(
        "ShowBodyLatitude", [](const Vm& vm) { return vm.ShowBodyLatitude(); },
        [](Vm& vm, bool value) { vm.SetShowBodyLatitude(value); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::ShowChartInformationProperty() {
    static const auto descriptor = MakeProperty<Vm>(
        "ShowChartInformation", [](const Vm& vm) { return vm.ShowChartInformation(); },
        [](Vm& vm, bool value) { vm.SetShowChartInformation(value); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::HasDirectionsListProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("HasDirectionsList", [](const Vm& vm) { return vm.HasDirectionsList(); });
    return descriptor;
}

} // namespace Lumo::Controls::Charts::ViewModels
