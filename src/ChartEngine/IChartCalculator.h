#pragma once
// How the chart windows reach the chart calculator.
#include "ChartEngine/ChartCalculationRequest.h"
#include "ChartEngine/ChartData.h"

#include <qcoro/qcorotask.h>

#include <stop_token>

namespace Lumo::ChartEngine {

class IChartCalculator {
public:
    virtual ~IChartCalculator() = default;

    virtual QCoro::Task<ChartData> CalculateAsync(ChartCalculationRequest request, std::stop_token token = {}) const = 0;

protected:
    IChartCalculator() = default;
};

} // namespace Lumo::ChartEngine
