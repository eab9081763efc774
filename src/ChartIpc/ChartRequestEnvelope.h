#pragma once
// One chart request from another program: the schema version it was written for, the sender's
// label and exactly one of the two requests (a usable envelope; the reader checks that).
#include "ChartIpc/ChartRequests.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Lumo::ChartIpc {

class ChartRequestEnvelope {
public:
    static constexpr std::int32_t CurrentSchemaVersion = 1;

    // Version 1, an empty label, no request.
    ChartRequestEnvelope();
    ChartRequestEnvelope(std::int32_t schemaVersion, std::optional<std::string> requestType,
                         std::optional<OpenTransitChartRequest> transit, std::optional<OpenMundaneChartRequest> mundane);

    std::int32_t SchemaVersion() const noexcept { return m_schemaVersion; }
    // The sender's label; never interpreted, only named in a log line. Absent when the sender sent
    // null or left it out.
    const std::optional<std::string>& RequestType() const noexcept { return m_requestType; }
    const std::optional<OpenTransitChartRequest>& Transit() const noexcept { return m_transit; }
    const std::optional<OpenMundaneChartRequest>& Mundane() const noexcept { return m_mundane; }

    // "ChartRequestEnvelope { SchemaVersion = 1, RequestType = ..., Transit = ..., Mundane = ... }"
    std::string ToString() const;
    friend bool operator==(const ChartRequestEnvelope& a, const ChartRequestEnvelope& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    std::int32_t m_schemaVersion;
    std::optional<std::string> m_requestType;
    std::optional<OpenTransitChartRequest> m_transit;
    std::optional<OpenMundaneChartRequest> m_mundane;
};

} // namespace Lumo::ChartIpc

template <> struct std::hash<Lumo::ChartIpc::ChartRequestEnvelope> {
    std::size_t operator()(const Lumo::ChartIpc::ChartRequestEnvelope& v) const noexcept { return v.Hash(); }
};
