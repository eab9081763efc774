#pragma once
// A chart calculation that could not be carried out: the moment lies outside the ephemeris' range
// (the range error is the inner exception), the work produced no result, or the ephemeris worker
// pool is not running yet (PoolUnavailable, which the chart windows answer by retrying later).
#include "Common/Exceptions.h"

namespace Lumo::ChartEngine {

class ChartCalculationException : public Exception {
public:
    static constexpr const char* PoolUnavailableMessage =
        "The Swiss Ephemeris thread pool is not initialized. Chart calculation requires Ephemeris.Initialize(...) "
        "followed by SwissEphemerisThreadPool.InitializeAsync(...) at application startup.";

    explicit ChartCalculationException(std::string message, std::exception_ptr inner = nullptr)
        : Exception(std::move(message), std::move(inner)) {}

    // The refusal while the pool is not initialised.
    static ChartCalculationException PoolUnavailableRefusal() {
        ChartCalculationException refusal(PoolUnavailableMessage);
        refusal.m_poolUnavailable = true;
        return refusal;
    }

    bool PoolUnavailable() const noexcept { return m_poolUnavailable; }
    const char* TypeName() const noexcept override { return "ChartCalculationException"; }

private:
    bool m_poolUnavailable = false;
};

} // namespace Lumo::ChartEngine
