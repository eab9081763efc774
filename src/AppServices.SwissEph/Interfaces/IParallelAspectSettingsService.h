#pragma once
#include "AppServices.SwissEph/ChartType.h"
#include "AppServices.SwissEph/Interfaces/ISettingsDocumentService.h"
#include "AppServices.SwissEph/ParallelAspectSettings.h"

namespace Lumo::AppServices::SwissEph::Interfaces {

// The parallel-aspect settings document of one chart kind.
class IParallelAspectSettingsService : public virtual ISettingsDocumentService<ParallelAspectSettings> {
public:
    virtual SwissEph::ChartType ChartType() const = 0;
};

} // namespace Lumo::AppServices::SwissEph::Interfaces
