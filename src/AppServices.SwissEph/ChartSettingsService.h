#pragma once
// "ChartSettings.json" in the product data folder, loaded once and sanitised against a freshly
// built default.
#include "AppServices.SwissEph/ChartSettings.h"
#include "AppServices.SwissEph/Interfaces/IChartSettingsService.h"
#include "AppServices.SwissEph/SettingsDocumentService.h"
#include "Common/Logging.h"
#include "Infrastructure/Interfaces/IAppDataService.h"

#include <memory>
#include <string>

namespace Lumo::AppServices::SwissEph {

class ChartSettingsService final : public SettingsDocumentService<ChartSettings>,
                                   public Interfaces::IChartSettingsService {
public:
    // Creates the product data folder when it does not exist yet. Without a logger nothing is logged.
    explicit ChartSettingsService(Infrastructure::Interfaces::IAppDataService& appData,
                                  std::shared_ptr<Logging::ILogger> logger = nullptr);

protected:
    std::string DocumentDescription() const override { return "chart settings"; }
    void Sanitize(ChartSettings& document) const override;
    ChartSettings Clone(const ChartSettings& document) const override;

private:
    // The value when it is finite and strictly between 0 and 1, else the fallback.
    static double SanitizeRadius(double value, double fallback);
};

} // namespace Lumo::AppServices::SwissEph
