#pragma once
// Everything a chart view model needs from the rest of the application, in one record that the shell
// builds once and hands to every chart it opens. Optional members may be null: a chart then offers
// less (no clipboard: no copy items; no chart-file service: no saving; and so on).
//
// Beyond the services every chart kind names, the record carries three seams of this library: the
// timers of the recalculation delay and the engine retry (real timers unless given), the wheel
// library's look and texts (`Presentation`, required) and the editors of the chart's lists
// (`ListEditors`; without it a chart has no list editors and its lists change only through the chart).
#include "AppServices.SwissEph/ChartAspectsPreset.h"
#include "AppServices.SwissEph/Interfaces/IChartAspectSettingsCatalog.h"
#include "AppServices.SwissEph/Interfaces/IChartSettingsService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsDataService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/INatalRecordsDataService.h"
#include "AppServices.SwissEph/SelectableBodiesPreset.h"
#include "ChartEngine/IChartCalculator.h"
#include "Common/ITimeProvider.h"
#include "Common/Logging.h"
#include "Common/Timers.h"
#include "Controls.Charts.ViewModels/IChartListEditors.h"
#include "Controls.Charts.ViewModels/IChartPresentation.h"
#include "Controls.Charts.ViewModels/IClipboardService.h"
#include "Controls.Charts/DirectionSolving/IPrimaryDirectionService.h"
#include "Controls.Charts/DirectionSolving/ISecondaryProgressionService.h"
#include "Controls.Charts/DirectionSolving/ISolarArcDirectionService.h"
#include "Controls.Charts/Saving/IChartFileService.h"
#include "Controls.Charts/Search/ITransitSearchService.h"
#include "Controls.Contracts/Interfaces/INameEntryDialogService.h"
#include "Controls.Contracts/Interfaces/IPresetManager.h"

#include <memory>
#include <string>

namespace Lumo::MessageDialogs {
class IShowMessageDialogService;
}

namespace Lumo::Controls::Charts::ViewModels {

struct ChartWindowServices {
    using BodiesPresetManagerPtr =
        std::shared_ptr<Contracts::Interfaces::IPresetManager<AppServices::SwissEph::SelectableBodiesPreset>>;
    using AspectsPresetManagerPtr =
        std::shared_ptr<Contracts::Interfaces::IPresetManager<AppServices::SwissEph::ChartAspectsPreset>>;

    std::shared_ptr<ChartEngine::IChartCalculator> ChartCalculator;
    std::shared_ptr<AppServices::SwissEph::ReferenceData::Interfaces::ILocationsDataService> LocationsDataService;
    std::shared_ptr<AppServices::SwissEph::ReferenceData::Interfaces::INatalRecordsDataService> NatalRecordsDataService;
    BodiesPresetManagerPtr BodiesPresetManager;
    AspectsPresetManagerPtr AspectsPresetManager;
    std::shared_ptr<AppServices::SwissEph::Interfaces::IChartSettingsService> ChartSettingsService;
    std::shared_ptr<AppServices::SwissEph::Interfaces::IChartAspectSettingsCatalog> AspectSettingsCatalog;
    std::shared_ptr<Contracts::Interfaces::INameEntryDialogService> NameEntryDialogService;
    std::shared_ptr<MessageDialogs::IShowMessageDialogService> ShowMessageDialogService;
    std::shared_ptr<const ITimeProvider> TimeProvider;
    std::shared_ptr<Logging::ILogger> Logger;
    std::shared_ptr<IClipboardService> ClipboardService;
    std::shared_ptr<ITransitSearchService> TransitSearchService;
    std::shared_ptr<IChartFileService> ChartFileService;
    std::shared_ptr<IPrimaryDirectionService> PrimaryDirectionService;
    std::shared_ptr<ISolarArcDirectionService> SolarArcDirectionService;
    std::shared_ptr<ISecondaryProgressionService> SecondaryProgressionService;
    // The seams of this library (see the header comment).
    std::shared_ptr<ITimerFactory> Timers;
    std::shared_ptr<IChartPresentation> Presentation;
    std::shared_ptr<IChartListEditors> ListEditors;

    // "ChartWindowServices { ChartCalculator = IChartCalculator, LocationsDataService = , ... }": each
    // present service by its contract's name, an absent one as empty text.
    std::string ToString() const;

    // Member by member, each service by identity.
    friend bool operator==(const ChartWindowServices&, const ChartWindowServices&) = default;
};

} // namespace Lumo::Controls::Charts::ViewModels
