#pragma once
#include "AppServices.SwissEph/ChartSettings.h"
#include "AppServices.SwissEph/Interfaces/ISettingsDocumentService.h"

namespace Lumo::AppServices::SwissEph::Interfaces {

// The chart settings document, as editors, view models and the chart-file reader see it.
class IChartSettingsService : public virtual ISettingsDocumentService<ChartSettings> {};

} // namespace Lumo::AppServices::SwissEph::Interfaces
