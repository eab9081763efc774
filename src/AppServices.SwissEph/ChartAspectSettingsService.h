#pragma once
// The aspect list of one chart kind: the kind's member name followed by
// "ChartAspectSettings.json" in the product data folder, one JSON array indented like the chart
// settings file, one object per aspect in list order with "Name" (string), "Orb" (number),
// "ColorHex" (string) and "Angles" (array of numbers); an absent text or list is written as null.
//
// Reading: names are matched exactly and unknown members skipped; a missing or null "Name",
// "ColorHex" or "Angles" reads as absent, a missing "Orb" as 0 (sanitising then deals with them);
// a null entry reads as an aspect with nothing set, which sanitising drops. A null or a text where
// a number belongs makes the file malformed.
#include "AppServices.SwissEph/AspectSetting.h"
#include "AppServices.SwissEph/ChartType.h"
#include "AppServices.SwissEph/Interfaces/IChartAspectSettingsService.h"
#include "AppServices.SwissEph/SettingsDocumentService.h"
#include "Common/Logging.h"
#include "Infrastructure/Interfaces/IAppDataService.h"
#include "Infrastructure/JsonTypeInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo::AppServices::SwissEph {

class ChartAspectSettingsService final : public SettingsDocumentService<std::vector<AspectSetting>>,
                                         public Interfaces::IChartAspectSettingsService {
public:
    // Starts from CreateDefaults(chartType). Creates the product data folder when it does not exist
    // yet. Without a logger nothing is logged.
    ChartAspectSettingsService(SwissEph::ChartType chartType, Infrastructure::Interfaces::IAppDataService& appData,
                               std::shared_ptr<Logging::ILogger> logger = nullptr);

    SwissEph::ChartType ChartType() const override { return m_chartType; }

    // The ten default aspects, always with the same names, angles and colours; the orbs depend on
    // the chart kind (natal 6 / 3 / 1 for major / sextile / minor, primary directions 0, every
    // other kind 1). A new list each call.
    static std::vector<AspectSetting> CreateDefaults(SwissEph::ChartType chartType);
    // "NatalChartAspectSettings.json".
    static std::string GetFileName(SwissEph::ChartType chartType);

    static Infrastructure::JsonTypeInfo<std::vector<AspectSetting>> TypeInfo();

protected:
    std::string DocumentDescription() const override;
    // Entry by entry, never against the defaults: entries without a name or without angles are
    // dropped, an orb that is negative or not finite becomes 0, an absent colour "#FF808080".
    void Sanitize(std::vector<AspectSetting>& document) const override;
    std::vector<AspectSetting> Clone(const std::vector<AspectSetting>& document) const override;

private:
    SwissEph::ChartType m_chartType;
};

} // namespace Lumo::AppServices::SwissEph
