#pragma once
// The twelve angle-settings documents: for every chart kind its aspect list and its parallel-aspect
// settings, keyed by chart kind. The maps are filled once, in the constructor, and only read
// afterwards, so lookups need no lock.
#include "AppServices.SwissEph/ChartType.h"
#include "AppServices.SwissEph/Interfaces/IChartAspectSettingsCatalog.h"
#include "Common/Logging.h"
#include "Infrastructure/Interfaces/IAppDataService.h"

#include <map>
#include <memory>
#include <vector>

namespace Lumo::AppServices::SwissEph {

class ChartAspectSettingsCatalog final : public Interfaces::IChartAspectSettingsCatalog {
public:
    // Throws ArgumentException "Duplicate <ChartType member name> chart settings service
    // registration." (parameter "aspectSettingsServices" or "parallelSettingsServices") for a second
    // service of one kind, and "The aspect and parallel aspect settings services must cover the same
    // chart types." (parameter "parallelSettingsServices") when the two sets of kinds differ; a null
    // service is an ArgumentNullException naming its sequence.
    ChartAspectSettingsCatalog(std::vector<std::shared_ptr<Interfaces::IChartAspectSettingsService>> aspectSettingsServices,
                               std::vector<std::shared_ptr<Interfaces::IParallelAspectSettingsService>> parallelSettingsServices);

    // The catalogue the shell registers: for each chart kind from Mundane to SecondaryProgressions,
    // one aspect settings and one parallel-aspect settings document, each logging under its own
    // full type name.
    static std::shared_ptr<ChartAspectSettingsCatalog> Create(Infrastructure::Interfaces::IAppDataService& appData,
                                                              Logging::ILoggerFactory& loggerFactory);

    std::shared_ptr<Interfaces::IChartAspectSettingsService> GetAspectSettings(ChartType chartType) const override;
    std::shared_ptr<Interfaces::IParallelAspectSettingsService> GetParallelSettings(ChartType chartType) const override;
    QCoro::Task<void> LoadAllAsync() override;

private:
    std::map<ChartType, std::shared_ptr<Interfaces::IChartAspectSettingsService>> m_aspectSettings;
    std::map<ChartType, std::shared_ptr<Interfaces::IParallelAspectSettingsService>> m_parallelSettings;
};

} // namespace Lumo::AppServices::SwissEph
