/*
 * Turns the services record into one line of text that shows which members are set. Each pointer
 * is only tested for null and no service is called, so the text can be built from a partly filled
 * record. The names come from a table written by hand, which also fixes their order.
 */
#include "Controls.Charts.ViewModels/ChartWindowServices.h"

#include <utility>

namespace Lumo::Controls::Charts::ViewModels {

namespace {
// Works for pointers to const and for types that are only forward declared, because the service is
// never dereferenced.
template <class T> std::string Named(const std::shared_ptr<T>& service, const char* contract) {
    return service ? std::string(contract) : std::string();
}
} // namespace

std::string ChartWindowServices::ToString() const {
    // A service added to the struct appears in the text only once it has a row here. The array
    // takes its size from the rows, so no count needs changing.
    const std::pair<const char*, std::string> members[] = {
        {"ChartCalculator", Named(ChartCalculator, "IChartCalculator")},
        {"LocationsDataService", Named(LocationsDataService, "ILocationsDataService")},
        {"NatalRecordsDataService", Named(NatalRecordsDataService, "INatalRecordsDataService")},
        {"BodiesPresetManager", Named(BodiesPresetManager, "IPresetManager<SelectableBodiesPreset>")},
        {"AspectsPresetManager", Named(AspectsPresetManager, "IPresetManager<ChartAspectsPreset>")},
        {"ChartSettingsService", Named(ChartSettingsService, "IChartSettingsService")},
        {"AspectSettingsCatalog", Named(AspectSettingsCatalog, "IChartAspectSettingsCatalog")},
        {"NameEntryDialogService", Named(NameEntryDialogService, "INameEntryDialogService")},
        {"ShowMessageDialogService", Named(ShowMessageDialogService, "IShowMessageDialogService")},
        {"TimeProvider", Named(TimeProvider, "ITimeProvider")},
        {"Logger", Named(Logger, "ILogger")},
        {"ClipboardService", Named(ClipboardService, "IClipboardService")},
        {"TransitSearchService", Named(TransitSearchService, "ITransitSearchService")},
        {"ChartFileService", Named(ChartFileService, "IChartFileService")},
        {"PrimaryDirectionService", Named(PrimaryDirectionService, "IPrimaryDirectionService")},
        {"SolarArcDirectionService", Named(SolarArcDirectionService, "ISolarArcDirectionService")},
        {"SecondaryProgressionService", Named(SecondaryProgressionService, "ISecondaryProgressionService")},
        {"Timers", Named(Timers, "ITimerFactory")},
        {"Presentation", Named(Presentation, "IChartPresentation")},
        {"ListEditors", Named(ListEditors, "IChartListEditors")},
    };
    std::string text = "ChartWindowServices { ";
    bool first = true;
    for (const auto& [name, value] : members) {
        // The separator goes before every entry but the first, so no comma is left in front of the
        // closing brace. An absent service still writes its name and " = ".
        if (!first) text += ", ";
        first = false;
        text += name;
        text += " = ";
        text += value;
    }
    text += " }";
    return text;
}

} // namespace Lumo::Controls::Charts::ViewModels
