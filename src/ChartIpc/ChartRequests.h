#pragma once
// The two chart requests another program can send: open a transit chart, open a mundane chart.
// Immutable records; nothing is checked at construction (the reader and the code that opens the
// chart do that). Lists are shared and compare by identity, not by content: an absent list means
// the chart kind's default.
#include "ChartContracts/MundaneChartParams.h"
#include "ChartContracts/ParallelAspectDisplay.h"
#include "ChartContracts/TransitChartParams.h"
#include "SwissEphemeris/Body.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::ChartIpc {

using BodyList = std::shared_ptr<const std::vector<SwissEphemeris::Body>>;
using AngleList = std::shared_ptr<const std::vector<double>>;

class OpenTransitChartRequest {
public:
    // All lists and the parallel display absent, the parameters at their zero value.
    OpenTransitChartRequest();
    OpenTransitChartRequest(ChartContracts::TransitChartParams params, BodyList bodies, BodyList natalBodies,
                            AngleList aspectAngles,
                            std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay);

    const ChartContracts::TransitChartParams& Params() const noexcept { return m_params; }
    const BodyList& Bodies() const noexcept { return m_bodies; }
    const BodyList& NatalBodies() const noexcept { return m_natalBodies; }
    const AngleList& AspectAngles() const noexcept { return m_aspectAngles; }
    const std::optional<ChartContracts::ParallelAspectDisplay>& ParallelAspectDisplay() const noexcept {
        return m_parallelAspectDisplay;
    }

    // "OpenTransitChartRequest { Params = TransitChartParams { ... }, Bodies = ..., NatalBodies = ...,
    // AspectAngles = ..., ParallelAspectDisplay = ... }"
    std::string ToString() const;
    friend bool operator==(const OpenTransitChartRequest& a, const OpenTransitChartRequest& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    ChartContracts::TransitChartParams m_params;
    BodyList m_bodies;
    BodyList m_natalBodies;
    AngleList m_aspectAngles;
    std::optional<ChartContracts::ParallelAspectDisplay> m_parallelAspectDisplay;
};

class OpenMundaneChartRequest {
public:
    OpenMundaneChartRequest();
    OpenMundaneChartRequest(ChartContracts::MundaneChartParams params, BodyList bodies, AngleList aspectAngles,
                            std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay);

    const ChartContracts::MundaneChartParams& Params() const noexcept { return m_params; }
    const BodyList& Bodies() const noexcept { return m_bodies; }
    const AngleList& AspectAngles() const noexcept { return m_aspectAngles; }
    const std::optional<ChartContracts::ParallelAspectDisplay>& ParallelAspectDisplay() const noexcept {
        return m_parallelAspectDisplay;
    }

    std::string ToString() const;
    friend bool operator==(const OpenMundaneChartRequest& a, const OpenMundaneChartRequest& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    ChartContracts::MundaneChartParams m_params;
    BodyList m_bodies;
    AngleList m_aspectAngles;
    std::optional<ChartContracts::ParallelAspectDisplay> m_parallelAspectDisplay;
};

} // namespace Lumo::ChartIpc

template <> struct std::hash<Lumo::ChartIpc::OpenTransitChartRequest> {
    std::size_t operator()(const Lumo::ChartIpc::OpenTransitChartRequest& v) const noexcept { return v.Hash(); }
};
template <> struct std::hash<Lumo::ChartIpc::OpenMundaneChartRequest> {
    std::size_t operator()(const Lumo::ChartIpc::OpenMundaneChartRequest& v) const noexcept { return v.Hash(); }
};
