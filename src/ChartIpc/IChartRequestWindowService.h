#pragma once
// What the chart request server needs of the application's window service: open a transit or a
// mundane chart window for a request, and bring the newest chart window to the front. The shell's
// window service implements it; every call comes on the UI thread, and errors pass to the caller.
#include "ChartContracts/MundaneChartParams.h"
#include "ChartContracts/ParallelAspectDisplay.h"
#include "ChartContracts/TransitChartParams.h"
#include "ChartIpc/ChartRequests.h"

#include <optional>

namespace Orrivel::Services {

class IChartRequestWindowService {
public:
    virtual ~IChartRequestWindowService() = default;
    // A null list or an absent display leaves the chart to its defaults for it.
    virtual void ShowTransitChart(const Lumo::ChartContracts::TransitChartParams& params,
                                  const Lumo::ChartIpc::BodyList& bodies, const Lumo::ChartIpc::BodyList& natalBodies,
                                  const Lumo::ChartIpc::AngleList& aspectAngles,
                                  std::optional<Lumo::ChartContracts::ParallelAspectDisplay> parallelAspectDisplay) = 0;
    virtual void ShowMundaneChart(const Lumo::ChartContracts::MundaneChartParams& params,
                                  const Lumo::ChartIpc::BodyList& bodies, const Lumo::ChartIpc::AngleList& aspectAngles,
                                  std::optional<Lumo::ChartContracts::ParallelAspectDisplay> parallelAspectDisplay) = 0;
    // Brings the most recently opened chart window to the foreground; nothing without one.
    virtual void ActivateNewest() = 0;
};

} // namespace Orrivel::Services
