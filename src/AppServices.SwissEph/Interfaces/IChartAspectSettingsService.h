#pragma once
#include "AppServices.SwissEph/AspectSetting.h"
#include "AppServices.SwissEph/ChartType.h"
#include "AppServices.SwissEph/Interfaces/ISettingsDocumentService.h"

#include <vector>

namespace Lumo::AppServices::SwissEph::Interfaces {

// The aspect list of one chart kind, in the order the editor shows it and the resolver tries it.
class IChartAspectSettingsService : public virtual ISettingsDocumentService<std::vector<AspectSetting>> {
public:
    virtual SwissEph::ChartType ChartType() const = 0;
};

} // namespace Lumo::AppServices::SwissEph::Interfaces
