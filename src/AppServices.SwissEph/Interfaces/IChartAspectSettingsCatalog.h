#pragma once
#include "AppServices.SwissEph/ChartType.h"
#include "AppServices.SwissEph/Interfaces/IChartAspectSettingsService.h"
#include "AppServices.SwissEph/Interfaces/IParallelAspectSettingsService.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace Lumo::AppServices::SwissEph::Interfaces {

// The aspect settings and parallel-aspect settings documents of every chart kind.
class IChartAspectSettingsCatalog {
public:
    virtual ~IChartAspectSettingsCatalog() = default;
    // InvalidOperationException when the kind has no document.
    virtual std::shared_ptr<IChartAspectSettingsService> GetAspectSettings(SwissEph::ChartType chartType) const = 0;
    virtual std::shared_ptr<IParallelAspectSettingsService> GetParallelSettings(SwissEph::ChartType chartType) const = 0;
    // Loads every document concurrently; fails, after all have finished, when any load failed.
    virtual QCoro::Task<void> LoadAllAsync() = 0;
};

} // namespace Lumo::AppServices::SwissEph::Interfaces
