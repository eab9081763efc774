#pragma once
// The live object behind every chart window, whatever its kind: the chart's frame and display
// choices with their coupling rules, its body and aspect-angle lists, the aspect and parallel
// definitions a calculation carries, the debounced recalculation through the chart calculator and the
// publishing of its result, the banner texts, the retry while the ephemeris starts, the following of
// the settings documents and the theme, time stepping, unsaved-change tracking, saving, the wheel's
// entity menu and the body-metrics pop-ups.
//
// Construction is two-phase. A kind's constructor only builds members; the kind's static factory
// then calls, on the fully built object, InitializeState, SeedBodies (and SeedBodyList for a second
// list), SeedAspectAngles and CompleteInitialization. Until CompleteInitialization, changes update
// state but schedule no calculation. Calling virtual members from a constructor would reach the
// unfinished base instead of the kind, which is why none of these steps runs there.
//
// Everything runs on the UI thread. Work that outlives a call (the delayed recalculation, the step
// loop, the engine retry, a save) is a guarded task: it checks after each wait that the chart still
// exists and that its run is still the newest, so a closed chart or a superseded run touches nothing.
#include "AppServices.SwissEph/AspectListCategory.h"
#include "AppServices.SwissEph/BodyListCategory.h"
#include "AppServices.SwissEph/ChartType.h"
#include "AppServices.SwissEph/Interfaces/IChartAspectSettingsService.h"
#include "AppServices.SwissEph/Interfaces/IParallelAspectSettingsService.h"
#include "ChartContracts/ChartOrientation.h"
#include "ChartContracts/CoordinateDisplayFormat.h"
#include "ChartContracts/ParallelAspectDisplay.h"
#include "ChartEngine/ChartAngles.h"
#include "ChartEngine/ChartCalculationRequest.h"
#include "ChartEngine/ChartData.h"
#include "ChartEngine/ChartFrame.h"
#include "Common/Command.h"
#include "Common/Event.h"
#include "Common/ObservableList.h"
#include "Common/ObservableQObject.h"
#include "Common/PropertyDescriptor.h"
#include "Common/TaskGuard.h"
#include "Controls.Charts.ViewModels/ChartBodyMetrics.h"
#include "Controls.Charts/Layout/ChartDisplayOptions.h"
#include "Controls.Charts.ViewModels/ChartWindowServices.h"
#include "Controls.Charts.ViewModels/HouseSystemItem.h"
#include "Controls.Charts/Entities/ChartEntity.h"
#include "Controls.Charts/Entities/ChartEntityMenuItem.h"
#include "Controls.Charts/Interaction/ChartBodyDragMode.h"
#include "Controls.Charts/Interaction/IDirectionDragHost.h"
#include "ChartContracts/TimeStepUnit.h"
#include "Controls.Charts/WindowStates/ChartDisplayState.h"
#include "Controls.Charts/WindowStates/ChartWindowState.h"
#include "Library/EnumItem.h"
#include "SwissEphemeris/CoordinateOrigin.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/ReferencePlane.h"
#include "SwissEphemeris/WallClockDateTime.h"
#include "SwissEphemeris/ZodiacSystem.h"

#include <QVariant>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace Lumo::Controls::Charts::ViewModels {

class IDirectionsList;
class IEditableChartMoment;
class TransitingChartViewModelBase;

class ChartViewModelBase : public ObservableQObject {
public:
    template <class T> using Item = Library::Enums::EnumItem<T>;
    using Body = SwissEphemeris::Body;

    // The houses shown while an aspect drag holds them.
    struct HeldHouses {
        std::optional<ChartEngine::ChartAngles> Angles;
        ChartEngine::SharedList<double> Cusps;
        bool PolarHouseFallback = false;

        // "HeldHouses { Angles = ..., Cusps = List<Double>, PolarHouseFallback = False }"
        std::string ToString() const;
        friend bool operator==(const HeldHouses&, const HeldHouses&) = default;
    };

    // The wall clocks a published chart stands for: its own (displayed) moment and, for kinds that
    // draw one, the natal moment.
    struct DisplayedMomentPair {
        SwissEphemeris::WallClockDateTime Primary;
        std::optional<SwissEphemeris::WallClockDateTime> Natal;
        friend bool operator==(const DisplayedMomentPair&, const DisplayedMomentPair&) = default;
    };

    static constexpr std::chrono::milliseconds DefaultRecalculationDelay{150};
    static constexpr std::chrono::milliseconds EngineRetryInterval{250};
    static constexpr int EngineRetryAttempts = 120;
    static constexpr const char* EngineStartingText =
        "The chart engine is still starting up. The chart will be calculated automatically in a moment.";

    virtual ~ChartViewModelBase();
    ChartViewModelBase(const ChartViewModelBase&) = delete;
    ChartViewModelBase& operator=(const ChartViewModelBase&) = delete;

    // Binding descriptors of the chart window
    static const PropertyDescriptorPtr& TitleProperty();
    static const PropertyDescriptorPtr& IsFileServiceAvailableProperty();
    static const PropertyDescriptorPtr& CanSaveProperty();
    static const PropertyDescriptorPtr& TimeStepUnitItemsProperty();
    static const PropertyDescriptorPtr& SelectedTimeStepUnitItemProperty();
    static const PropertyDescriptorPtr& TimeStepUnitNameProperty();
    static const PropertyDescriptorPtr& StepTimeBackCmdProperty();
    static const PropertyDescriptorPtr& StepTimeForwardCmdProperty();
    static const PropertyDescriptorPtr& EditableMomentProperty();
    static const PropertyDescriptorPtr& HasCalculationMessageProperty();
    static const PropertyDescriptorPtr& CalculationErrorProperty();
    static const PropertyDescriptorPtr& HasCalculationErrorProperty();
    static const PropertyDescriptorPtr& CalculationNoticeProperty();
    static const PropertyDescriptorPtr& HasCalculationNoticeProperty();
    static const PropertyDescriptorPtr& ChartDataProperty();
    static const PropertyDescriptorPtr& AppearanceProperty();
    static const PropertyDescriptorPtr& DisplayOptionsProperty();
    static const PropertyDescriptorPtr& EntityContextRequestedCmdProperty();
    static const PropertyDescriptorPtr& EntityMenuItemsProperty();
    static const PropertyDescriptorPtr& SupportsBodyDragProperty();
    static const PropertyDescriptorPtr& ShiftDragModeProperty();
    static const PropertyDescriptorPtr& TransitingMomentProperty();
    static const PropertyDescriptorPtr& DirectionDragHostProperty();
    static const PropertyDescriptorPtr& IsCoordinateFormatEnabledProperty();
    static const PropertyDescriptorPtr& CoordinateFormatItemsProperty();
    static const PropertyDescriptorPtr& SelectedCoordinateFormatItemProperty();
    static const PropertyDescriptorPtr& CoordinateFormatNameProperty();
    static const PropertyDescriptorPtr& ShowBodyLatitudeProperty();
    static const PropertyDescriptorPtr& ShowChartInformationProperty();
    static const PropertyDescriptorPtr& HasDirectionsListProperty();
    static const PropertyDescriptorPtr& DirectionsListProperty();
    // IsLockedProperty(), which the window binds too, is among the settings panels' descriptors.

    // --- Identity and services ---
    const ChartWindowServices& Services() const noexcept { return m_services; }
    // The aspect and parallel-aspect settings documents of this chart's kind (the chart window's
    // aspect settings button opens their editor).
    const std::shared_ptr<AppServices::SwissEph::Interfaces::IChartAspectSettingsService>& AspectSettingsService() const noexcept {
        return m_aspectSettings;
    }
    const std::shared_ptr<AppServices::SwissEph::Interfaces::IParallelAspectSettingsService>& ParallelSettingsService() const noexcept {
        return m_parallelSettings;
    }
    AppServices::SwissEph::ChartType ChartType() const noexcept { return m_chartType; }
    AppServices::SwissEph::AspectListCategory AspectListCategory() const noexcept { return m_aspectListCategory; }
    const std::shared_ptr<Logging::ILogger>& Logger() const noexcept { return m_services.Logger; }
    bool IsInitialized() const noexcept { return m_isInitialized; }
    bool IsDisposed() const noexcept { return m_isDisposed; }
    bool IsLocked() const noexcept { return false; }

    // --- Virtual members the chart window reads (base answers) ---
    virtual bool OffersBodyMetrics() const { return false; }
    virtual bool SupportsBodyDrag() const { return false; }
    virtual int WindowDefaultWidth() const { return 991; }
    virtual int WindowMinWidth() const { return 950; }
    virtual bool PlotsAspects() const { return true; }
    virtual bool PlotsParallels() const { return true; }
    // The kind's icon: its chart type's name and "ChartGeometry" ("SolarArcDirectionsChartGeometry").
    virtual std::string IconGeometryKey() const;
    // The moment the window's toolbar edits: the chart itself for the kinds whose moment moves, else
    // none (natal charts). Fixed for a chart's life.
    virtual IEditableChartMoment* EditableMoment() { return nullptr; }
    // The chart itself for transit and mundane charts (body drops, aspect drags and the aspect
    // highlight reach the wheel through it); none for the other kinds.
    virtual TransitingChartViewModelBase* TransitingMoment() { return nullptr; }
    // The partner of promissor drags on the wheel: the directed kinds only.
    virtual Interaction::IDirectionDragHost* DirectionDragHost() { return nullptr; }
    // What a drag with Shift held does on the wheel.
    virtual Interaction::ChartBodyDragMode ShiftDragMode() const { return Interaction::ChartBodyDragMode::TransitJump; }
    // Whether the chart keeps a directions list (the directed kinds); the window's directions column
    // stays collapsed otherwise.
    virtual bool HasDirectionsList() const { return false; }
    // The directions list of the directed kinds; none for the other kinds.
    virtual IDirectionsList* DirectionsList() { return nullptr; }

    // --- Frame and display ---
    SwissEphemeris::ZodiacSystem ZodiacSystem() const noexcept { return m_zodiacSystem; }
    SwissEphemeris::CoordinateOrigin CoordinateOrigin() const noexcept { return m_coordinateOrigin; }
    SwissEphemeris::ReferencePlane ReferencePlane() const noexcept { return m_referencePlane; }
    ChartContracts::ChartOrientation Orientation() const noexcept { return m_orientation; }
    const std::optional<SwissEphemeris::HouseSystem>& HouseSystem() const noexcept { return m_houseSystem; }
    // The zodiac, origin and plane as one value, for requests and solvers.
    ChartEngine::ChartFrame CurrentFrame() const noexcept { return {m_zodiacSystem, m_coordinateOrigin, m_referencePlane}; }
    // Cycle angles while the chart is equatorial, else the stored choice.
    ChartContracts::CoordinateDisplayFormat CoordinateFormat() const noexcept;
    ChartContracts::ParallelAspectDisplay ParallelAspectDisplay() const noexcept { return m_parallelAspectDisplay; }
    bool ShowBodyLatitude() const noexcept { return m_showBodyLatitude; }
    bool ShowChartInformation() const noexcept { return m_showChartInformation; }
    Controls::Charts::TimeStepUnit TimeStepUnit() const noexcept { return m_timeStepUnit; }

    std::string ZodiacSystemName() const;
    std::string CoordinateOriginName() const;
    std::string ReferencePlaneName() const;
    std::string OrientationName() const;
    std::string HouseSystemName() const;
    std::string ParallelAspectDisplayName() const;
    std::string CoordinateFormatName() const;
    std::string TimeStepUnitName() const;

    bool IsOrientationEnabled() const noexcept;
    bool IsHouseSystemEnabled() const noexcept;
    bool IsCoordinateFormatEnabled() const noexcept;
    std::optional<SwissEphemeris::HouseSystem> EffectiveHouseSystem() const noexcept;

    const std::vector<Item<SwissEphemeris::ZodiacSystem>>& ZodiacSystemItems() const noexcept { return m_zodiacSystemItems; }
    const std::vector<Item<SwissEphemeris::CoordinateOrigin>>& CoordinateOriginItems() const noexcept { return m_coordinateOriginItems; }
    const std::vector<Item<SwissEphemeris::ReferencePlane>>& ReferencePlaneItems() const noexcept { return m_referencePlaneItems; }
    const std::vector<Item<ChartContracts::ChartOrientation>>& OrientationItems() const noexcept { return m_orientationItems; }
    const std::vector<HouseSystemItem>& HouseSystemItems() const noexcept { return m_houseSystemItems; }
    const std::vector<Item<ChartContracts::ParallelAspectDisplay>>& ParallelAspectDisplayItems() const noexcept { return m_parallelAspectDisplayItems; }
    const std::vector<Item<ChartContracts::CoordinateDisplayFormat>>& CoordinateFormatItems() const noexcept { return m_coordinateFormatItems; }
    const std::vector<Item<Controls::Charts::TimeStepUnit>>& TimeStepUnitItems() const noexcept { return m_timeStepUnitItems; }

    // The item of the matching list whose value is the current one; none when no item matches.
    const Item<SwissEphemeris::ZodiacSystem>* SelectedZodiacSystemItem() const;
    const Item<SwissEphemeris::CoordinateOrigin>* SelectedCoordinateOriginItem() const;
    const Item<SwissEphemeris::ReferencePlane>* SelectedReferencePlaneItem() const;
    const Item<ChartContracts::ChartOrientation>* SelectedOrientationItem() const;
    const HouseSystemItem* SelectedHouseSystemItem() const;
    const Item<ChartContracts::ParallelAspectDisplay>* SelectedParallelAspectDisplayItem() const;
    const Item<ChartContracts::CoordinateDisplayFormat>* SelectedCoordinateFormatItem() const;
    const Item<Controls::Charts::TimeStepUnit>* SelectedTimeStepUnitItem() const;

    // Setters as the drop-downs call them: a null item or the current value changes nothing.
    void SetSelectedZodiacSystemItem(const Item<SwissEphemeris::ZodiacSystem>* item);
    void SetSelectedCoordinateOriginItem(const Item<SwissEphemeris::CoordinateOrigin>* item);
    void SetSelectedReferencePlaneItem(const Item<SwissEphemeris::ReferencePlane>* item);
    void SetSelectedOrientationItem(const Item<ChartContracts::ChartOrientation>* item);
    void SetSelectedHouseSystemItem(const HouseSystemItem* item);
    void SetSelectedParallelAspectDisplayItem(const Item<ChartContracts::ParallelAspectDisplay>* item);
    void SetSelectedCoordinateFormatItem(const Item<ChartContracts::CoordinateDisplayFormat>* item);
    void SetShowBodyLatitude(bool value);
    void SetShowChartInformation(bool value);
    void SetSelectedTimeStepUnitItem(const Item<Controls::Charts::TimeStepUnit>* item);
    // Selects the unit's entry as if the user chose it (the window's Shift+1 ... Shift+7 keys).
    void SetTimeStepUnit(Controls::Charts::TimeStepUnit unit);

    // --- Bodies and aspects ---
    const std::vector<Body>& AvailableBodies() const noexcept { return m_availableBodies; }
    const std::vector<Body>& ChartBodies() const noexcept { return m_chartBodies; }
    const std::vector<double>& AspectAngleList() const noexcept { return m_aspectAngleList; }
    // The editors of the chart's own body list and of its aspect angles; null without list editors.
    const std::shared_ptr<IBodyListEditor>& Bodies() const noexcept { return m_bodiesEditor; }
    const std::shared_ptr<IAspectListEditor>& Aspects() const noexcept { return m_aspectsEditor; }
    const ChartEngine::SharedList<ChartEngine::AspectDefinition>& CurrentAspectDefinitions() const noexcept { return m_currentAspectDefinitions; }
    const ChartEngine::SharedList<ChartEngine::ParallelAspectDefinition>& CurrentParallelDefinitions() const noexcept { return m_currentParallelDefinitions; }
    const AspectColorMap& AspectColors() const noexcept { return m_aspectColors; }
    const std::map<double, std::string>& AspectNames() const noexcept { return m_aspectNames; }

    // The parallel definitions a display mode asks for, with the orbs of the settings. An unknown mode
    // is an ArgumentException "Unhandled parallel aspect display mode <value>." naming "display".
    static ChartEngine::SharedList<ChartEngine::ParallelAspectDefinition>
    BuildParallelDefinitions(ChartContracts::ParallelAspectDisplay display,
                             const AppServices::SwissEph::ParallelAspectSettings& settings);

    // --- Published chart ---
    const std::optional<ChartEngine::ChartData>& ChartData() const noexcept { return m_chartData; }
    const QVariant& Appearance() const noexcept { return m_appearance; }
    const std::optional<Layout::ChartDisplayOptions>& DisplayOptions() const noexcept { return m_displayOptions; }
    const std::optional<std::string>& ChartInfoText() const noexcept { return m_chartInfoText; }
    const std::optional<DisplayedMomentPair>& DisplayedMoments() const noexcept { return m_displayedMoments; }
    const std::optional<std::string>& CalculationError() const noexcept { return m_calculationError; }
    const std::optional<std::string>& CalculationNotice() const noexcept { return m_calculationNotice; }
    bool HasCalculationError() const noexcept { return m_calculationError.has_value(); }
    bool HasCalculationNotice() const noexcept { return m_calculationNotice.has_value(); }
    bool HasCalculationMessage() const noexcept { return HasCalculationError() || HasCalculationNotice(); }
    const std::optional<HeldHouses>& Held() const noexcept { return m_heldHouses; }
    std::uint32_t CalculationGeneration() const noexcept { return m_calculation.Generation(); }
    std::uint32_t StepSequence() const noexcept { return m_stepSequence; }
    bool IsStepLoopRunning() const noexcept { return m_isStepLoopRunning; }
    bool EngineRetryScheduled() const noexcept { return m_engineRetryScheduled; }
    ChartBodyMetrics& BodyMetrics() noexcept { return m_bodyMetrics; }

    // --- Title, saving and unsaved changes ---
    const std::string& Title() const noexcept { return m_title; }
    const std::optional<std::string>& FilePath() const noexcept { return m_filePath; }
    bool IsDirty() const noexcept { return m_isDirty; }
    bool IsSaving() const noexcept { return m_isSaving; }
    bool IsFileServiceAvailable() const noexcept { return m_services.ChartFileService != nullptr; }
    // A file service exists and the chart has no file yet or has unsaved changes.
    bool CanSave() const noexcept;
    // Only a chart that has a file asks before closing with unsaved changes.
    bool ShouldPromptToSaveChanges() const noexcept { return m_filePath.has_value() && m_isDirty; }
    // Saves through the chart-file service (Save: false; Save As: true). Completes when the save ended.
    QCoro::Task<void> SaveCoreAsync(QWidget* owner, bool promptForPath);
    // The savable state of the chart.
    virtual ChartWindowState CaptureState() const = 0;
    // Records a save (or the opening of a chart file): the chart is at `path` with `state`, so it is
    // not dirty while its captured state equals that one, and its title shows the file's name.
    void MarkSaved(std::string path, ChartWindowState state);

    // --- Time stepping ---
    // Moves the moment by count units of TimeStepUnit.
    void StepTime(std::int32_t count);

    // --- Entity menu ---
    ObservableList<ChartEntityMenuItem>& EntityMenuItems() noexcept { return m_entityMenuItems; }

    // --- Commands ---
    const std::shared_ptr<RelayCommand<>>& StepTimeBackCmd() const noexcept { return m_stepTimeBackCmd; }
    const std::shared_ptr<RelayCommand<>>& StepTimeForwardCmd() const noexcept { return m_stepTimeForwardCmd; }
    const std::shared_ptr<RelayCommand<std::optional<ChartEntity>>>& EntityContextRequestedCmd() const noexcept {
        return m_entityContextRequestedCmd;
    }
    // Parameter: the text to copy.
    const std::shared_ptr<ChartMenuCommand>& CopyEntityTextCmd() const noexcept { return m_copyEntityTextCmd; }
    // Parameter: the chart point whose metrics to show.
    const std::shared_ptr<ChartMenuCommand>& ShowBodyMetricsCmd() const noexcept { return m_showBodyMetricsCmd; }

    // Binding descriptors of the settings panels
    // One shared descriptor per property, named as the property and as its change notification. The
    // choice lists are handed over as a pointer to the chart's own list (the items stay where they are,
    // so a selection is the address of one of them); texts as QString. Bodies and Aspects give the
    // list editor as the observable object it is (the input library's facet, when the application's
    // list editors are in use), or nothing when the chart has no editors.
    static const PropertyDescriptorPtr& IsLockedProperty();
    static const PropertyDescriptorPtr& ZodiacSystemItemsProperty();
    static const PropertyDescriptorPtr& SelectedZodiacSystemItemProperty();
    static const PropertyDescriptorPtr& ZodiacSystemNameProperty();
    static const PropertyDescriptorPtr& CoordinateOriginItemsProperty();
    static const PropertyDescriptorPtr& SelectedCoordinateOriginItemProperty();
    static const PropertyDescriptorPtr& CoordinateOriginNameProperty();
    static const PropertyDescriptorPtr& ReferencePlaneItemsProperty();
    static const PropertyDescriptorPtr& SelectedReferencePlaneItemProperty();
    static const PropertyDescriptorPtr& ReferencePlaneNameProperty();
    static const PropertyDescriptorPtr& OrientationItemsProperty();
    static const PropertyDescriptorPtr& SelectedOrientationItemProperty();
    static const PropertyDescriptorPtr& OrientationNameProperty();
    static const PropertyDescriptorPtr& IsOrientationEnabledProperty();
    static const PropertyDescriptorPtr& HouseSystemItemsProperty();
    static const PropertyDescriptorPtr& SelectedHouseSystemItemProperty();
    static const PropertyDescriptorPtr& HouseSystemNameProperty();
    static const PropertyDescriptorPtr& IsHouseSystemEnabledProperty();
    static const PropertyDescriptorPtr& ParallelAspectDisplayItemsProperty();
    static const PropertyDescriptorPtr& SelectedParallelAspectDisplayItemProperty();
    static const PropertyDescriptorPtr& ParallelAspectDisplayNameProperty();
    static const PropertyDescriptorPtr& BodiesProperty();
    static const PropertyDescriptorPtr& AspectsProperty();

    // Ends the chart: results in flight are dropped, pop-ups closed, subscriptions and editors ended.
    // Later calls do nothing. The owner calls it before destroying the chart: the destructor disposes
    // too, but by then only this base's part of the disposal (not the kind's OnDisposing) can run.
    void Dispose();

protected:
    // parallelDisplayOverride: the kind's own default for the parallel display (saved state first).
    ChartViewModelBase(ChartWindowServices services, AppServices::SwissEph::ChartType chartType,
                       AppServices::SwissEph::BodyListCategory bodyListCategory,
                       std::optional<ChartContracts::ParallelAspectDisplay> parallelDisplayOverride,
                       const std::optional<ChartDisplayState>& savedDisplayState);

    // --- Initialisation steps, called by the kind's factory in this order ---
    void InitializeState(SwissEphemeris::ZodiacSystem zodiacSystem, SwissEphemeris::CoordinateOrigin origin,
                         SwissEphemeris::ReferencePlane plane, const std::optional<ChartDisplayState>& savedDisplayState);
    void SeedBodies(const std::optional<std::vector<Body>>& savedBodies, AppServices::SwissEph::BodyListCategory category);
    void SeedBodyList(std::vector<Body>& list, const std::optional<std::vector<Body>>& savedBodies,
                      AppServices::SwissEph::BodyListCategory category, const std::vector<Body>& fallback);
    void SeedAspectAngles(const std::optional<std::vector<double>>& savedAngles);
    void CompleteInitialization();

    // An editor over a second body list of the kind (the chart's own list is registered already).
    std::shared_ptr<IBodyListEditor> RegisterBodyFacet(AppServices::SwissEph::BodyListCategory category,
                                                       std::vector<Body>& list);
    std::set<std::int32_t> PresetBodyNumbers(const std::vector<std::int32_t>& presetNumbers) const;
    std::vector<Body> GetPlanetsWithNorthNode() const;
    // A copy of the list; a heliocentric chart leaves out the diurnal angles.
    std::vector<Body> SnapshotBodyList(const std::vector<Body>& list) const;
    std::optional<Body> FindAvailableBody(const Body& body) const;
    std::vector<Body> GetAvailableBodies() const;
    void RefreshAvailableBodies();
    const SwissEphemeris::EphemerisBodies& Catalogue() const noexcept { return *m_catalogue; }
    // The chart's own body list, for the kinds and the editors.
    std::vector<Body>& MutableChartBodies() noexcept { return m_chartBodies; }
    std::vector<double>& MutableAspectAngleList() noexcept { return m_aspectAngleList; }
    // Takes a frame the kind cannot draw out of the coordinate-origin choice.
    void RemoveCoordinateOriginItem(SwissEphemeris::CoordinateOrigin origin) {
        std::erase_if(m_coordinateOriginItems, [origin](const auto& item) { return item.Value() == origin; });
    }

    // --- Change entry points ---
    // A change of what the calculation depends on: once initialised, a delayed recalculation and
    // OnPositionalInputsChanged; always a dirty check.
    void OnPositionalChanged();
    // The aspect editor's callback: re-matches the shown chart (no recalculation), then
    // OnAspectAngleListEdited; always a dirty check.
    void OnAspectAngleListChanged();
    bool RebuildAspectResolution();
    void ApplyAspectSetChange();
    void RefreshAppearance();
    void RefreshDisplayOptions();
    void ScheduleRecalculation();
    void PublishCalculation(ChartEngine::ChartData data, const ChartEngine::ChartCalculationRequest& request,
                            const std::optional<HeldHouses>& heldHouses);
    static std::string DescribeCalculationError(std::exception_ptr failure);
    void PostNotice(std::optional<std::string> text) { SetCalculationNotice(std::move(text)); }
    void SetCalculationError(std::optional<std::string> text);
    void SetCalculationNotice(std::optional<std::string> text);
    void FreezeHouses();
    void ThawHouses() { m_heldHouses.reset(); }
    void ScheduleEngineReadyRetry();
    // Whether the ephemeris worker pool is running; the retry polls it.
    virtual bool IsEngineReady() const;

    // --- Stepping, title and dirty tracking ---
    void MoveStepMomentToNow();
    void OnStepMomentChanged();
    void RefreshTitle();
    void RefreshIsDirty();
    ChartDisplayState CaptureDisplayState() const;
    static std::string SanitizeFileName(const std::string& text);
    void RefreshBodyMetrics();

    void Log(Logging::LogLevel level, std::exception_ptr failure, std::string_view message) const;

    // --- Virtual operations of the kinds ---
    virtual ChartEngine::ChartCalculationRequest BuildRequest() = 0;
    virtual QCoro::Task<void> PrepareRequestAsync(std::stop_token token);
    virtual void OnCalculationPublished(const ChartEngine::ChartCalculationRequest& request);
    virtual std::string BuildTitle() const = 0;
    virtual std::string BuildSuggestedFileName() const = 0;
    virtual std::string BuildChartInfoText(const ChartEngine::ChartCalculationRequest& request,
                                           const std::optional<DisplayedMomentPair>& displayedMoments) const = 0;
    virtual SwissEphemeris::WallClockDateTime StepLocalMoment() const = 0;
    virtual std::optional<SwissEphemeris::DateTimeUTC> StepPinnedInstant() const = 0;
    virtual std::string StepTimeZoneId() const = 0;
    virtual std::optional<SwissEphemeris::WallClockDateTime> NatalReferenceMoment() const { return std::nullopt; }
    virtual std::optional<std::string> EntityPrimaryQualifier() const { return std::nullopt; }
    virtual void ApplyStep(const SwissEphemeris::WallClockDateTime& local, const SwissEphemeris::DateTimeUTC& utc) = 0;
    // The orientation a new chart starts with: the settings' orientation of the chart's type.
    virtual ChartContracts::ChartOrientation GetDefaultOrientation(const AppServices::SwissEph::ChartSettings& settings) const;
    virtual void OnPositionalInputsChanged() {}
    virtual void OnAspectAngleListEdited() {}
    virtual void PopulateEntityMenuItems(const ChartEntity& entity, ObservableList<ChartEntityMenuItem>& items);
    virtual void OnDisposing() {}

    // The chart's guard for tasks it does not await.
    TaskGuard& Tasks() noexcept { return m_tasks; }

private:
    QCoro::Task<void> RecalculateAsync(RunToken run);
    QCoro::Task<void> StepRecalculationLoopAsync(RunToken run);
    QCoro::Task<void> RetryWhenEngineReadyAsync(RunToken lifetime);
    QCoro::Task<void> CopyEntityTextAsync(std::optional<std::string> text);
    // One calculation of `run`: the kind's preparation, its request, the calculator and the
    // publishing. False when the run was superseded or the chart disposed on the way (nothing is
    // published then).
    QCoro::Task<bool> CalculateAndPublishAsync(const RunToken& run, std::shared_ptr<ChartEngine::IChartCalculator> calculator);
    // Error text, engine retry and log of a failed calculation run; `run` tells whether it is current.
    void HandleCalculationFailure(const RunToken& run, std::exception_ptr failure);
    // The failure of a run whose chart may be gone: handled by the chart while the run's owner is
    // alive, else only logged.
    static void ReportRunFailure(ChartViewModelBase* chart, const RunToken& run,
                                 const std::shared_ptr<Logging::ILogger>& logger, std::exception_ptr failure);
    void ExecuteEntityContextRequested(const std::optional<ChartEntity>& entity);
    void ExecuteShowBodyMetrics(const std::optional<ChartEngine::ChartPoint>& point);
    void SetChartData(std::optional<ChartEngine::ChartData> data);
    // Writes through the window's descriptors: stored and raised; the chart's own refreshes replace
    // them again on the next change of what they are made from.
    void SetTitle(std::string title);
    void SetAppearance(QVariant appearance);
    void SetDisplayOptions(std::optional<Layout::ChartDisplayOptions> options);
    void SubscribeToSettings();
    void RunOnUIThread(std::function<void()> action);
    ITimerFactory& Timers() const;
    void SetIsSaving(bool value) { m_isSaving = value; }

    ChartWindowServices m_services;
    AppServices::SwissEph::ChartType m_chartType;
    AppServices::SwissEph::AspectListCategory m_aspectListCategory;
    std::shared_ptr<AppServices::SwissEph::Interfaces::IChartAspectSettingsService> m_aspectSettings;
    std::shared_ptr<AppServices::SwissEph::Interfaces::IParallelAspectSettingsService> m_parallelSettings;

    SwissEphemeris::ZodiacSystem m_zodiacSystem = SwissEphemeris::ZodiacSystem::Tropical;
    SwissEphemeris::CoordinateOrigin m_coordinateOrigin = SwissEphemeris::CoordinateOrigin::Geocentric;
    SwissEphemeris::ReferencePlane m_referencePlane = SwissEphemeris::ReferencePlane::Ecliptic;
    ChartContracts::ChartOrientation m_orientation = ChartContracts::ChartOrientation::Horizon;
    std::optional<SwissEphemeris::HouseSystem> m_houseSystem;
    ChartContracts::CoordinateDisplayFormat m_coordinateFormat = ChartContracts::CoordinateDisplayFormat::SignCoordinates;
    ChartContracts::ParallelAspectDisplay m_parallelAspectDisplay = ChartContracts::ParallelAspectDisplay::None;
    bool m_showBodyLatitude = false;
    bool m_showChartInformation = false;
    Controls::Charts::TimeStepUnit m_timeStepUnit = Controls::Charts::TimeStepUnit::Days;

    std::vector<Item<SwissEphemeris::ZodiacSystem>> m_zodiacSystemItems;
    std::vector<Item<SwissEphemeris::CoordinateOrigin>> m_coordinateOriginItems;
    std::vector<Item<SwissEphemeris::ReferencePlane>> m_referencePlaneItems;
    std::vector<Item<ChartContracts::ChartOrientation>> m_orientationItems;
    std::vector<HouseSystemItem> m_houseSystemItems;
    std::vector<Item<ChartContracts::ParallelAspectDisplay>> m_parallelAspectDisplayItems;
    std::vector<Item<ChartContracts::CoordinateDisplayFormat>> m_coordinateFormatItems;
    std::vector<Item<Controls::Charts::TimeStepUnit>> m_timeStepUnitItems;

    std::unique_ptr<SwissEphemeris::EphemerisBodies> m_catalogue;
    SwissEphemeris::CoordinateOrigin m_catalogueOrigin = SwissEphemeris::CoordinateOrigin::Geocentric;
    std::vector<Body> m_availableBodies;
    std::vector<Body> m_chartBodies;
    std::vector<std::pair<std::shared_ptr<IBodyListEditor>, std::vector<Body>*>> m_bodyFacets;
    std::vector<double> m_aspectAngleList;
    std::shared_ptr<IBodyListEditor> m_bodiesEditor;
    std::shared_ptr<IAspectListEditor> m_aspectsEditor;

    ChartEngine::SharedList<ChartEngine::AspectDefinition> m_currentAspectDefinitions;
    ChartEngine::SharedList<ChartEngine::ParallelAspectDefinition> m_currentParallelDefinitions;
    AspectColorMap m_aspectColors;
    std::map<double, std::string> m_aspectNames;

    std::optional<ChartEngine::ChartData> m_chartData;
    QVariant m_appearance;
    std::optional<Layout::ChartDisplayOptions> m_displayOptions;
    std::optional<std::string> m_chartInfoText;
    std::optional<DisplayedMomentPair> m_displayedMoments;
    std::optional<std::string> m_calculationError;
    std::optional<std::string> m_calculationNotice;
    std::string m_title;
    std::optional<std::string> m_filePath;
    std::optional<ChartWindowState> m_savedState;
    std::optional<ChartWindowState> m_initialState;
    bool m_isDirty = false;
    std::optional<HeldHouses> m_heldHouses;
    ChartBodyMetrics m_bodyMetrics;
    ObservableList<ChartEntityMenuItem> m_entityMenuItems;

    std::uint32_t m_stepSequence = 0;
    std::chrono::milliseconds m_recalculationDelay = DefaultRecalculationDelay;
    bool m_isInitialized = false;
    bool m_isDisposed = false;
    bool m_engineRetryScheduled = false;
    bool m_isSaving = false;
    bool m_isStepLoopRunning = false;
    // The run of the newest step loop; a loop whose run is older has been superseded.
    std::uint32_t m_stepLoopGeneration = 0;

    std::shared_ptr<RelayCommand<>> m_stepTimeBackCmd;
    std::shared_ptr<RelayCommand<>> m_stepTimeForwardCmd;
    std::shared_ptr<RelayCommand<std::optional<ChartEntity>>> m_entityContextRequestedCmd;
    std::shared_ptr<ChartMenuCommand> m_copyEntityTextCmd;
    std::shared_ptr<ChartMenuCommand> m_showBodyMetricsCmd;

    EventSubscription<> m_chartSettingsSubscription;
    EventSubscription<> m_aspectSettingsSubscription;
    EventSubscription<> m_parallelSettingsSubscription;
    EventSubscription<> m_themeSubscription;
    EventSubscription<std::string> m_dirtySubscription;

    // Declared last: destroyed first, so tasks see the owner gone before any member goes.
    TaskGuard m_tasks;
    // Recalculation and step loop share one run sequence: whichever starts later makes the other stale.
    RunSequence m_calculation{m_tasks};
};

} // namespace Lumo::Controls::Charts::ViewModels
