/*
 * Stores the four values of a request and compares, prints and hashes them. The constructors
 * accept any combination, including no request or both. Equality and hash cover the same four
 * fields, so equal envelopes hash alike; a new field belongs in both.
 */
#include "ChartIpc/ChartRequestEnvelope.h"

#include "ChartContracts/RecordSupport.h"

namespace Lumo::ChartIpc {

ChartRequestEnvelope::ChartRequestEnvelope()
    : ChartRequestEnvelope(CurrentSchemaVersion, std::string(), std::nullopt, std::nullopt) {}

ChartRequestEnvelope::ChartRequestEnvelope(std::int32_t schemaVersion, std::optional<std::string> requestType,
                                           std::optional<OpenTransitChartRequest> transit,
                                           std::optional<OpenMundaneChartRequest> mundane)
    : m_schemaVersion(schemaVersion), m_requestType(std::move(requestType)), m_transit(std::move(transit)),
      m_mundane(std::move(mundane)) {}

// Absent parts print as nothing, so an absent label and an empty one look the same here, although
// operator== tells them apart.
std::string ChartRequestEnvelope::ToString() const {
    return "ChartRequestEnvelope { SchemaVersion = " + std::to_string(m_schemaVersion) +
           ", RequestType = " + m_requestType.value_or(std::string()) +
           ", Transit = " + (m_transit ? m_transit->ToString() : std::string()) +
           ", Mundane = " + (m_mundane ? m_mundane->ToString() : std::string()) + " }";
}

bool operator==(const ChartRequestEnvelope& a, const ChartRequestEnvelope& b) noexcept {
    return a.m_schemaVersion == b.m_schemaVersion && a.m_requestType == b.m_requestType &&
           a.m_transit == b.m_transit && a.m_mundane == b.m_mundane;
}

std::size_t ChartRequestEnvelope::Hash() const noexcept {
    using ChartContracts::Detail::HashCombine;
    std::size_t seed = std::hash<std::int32_t>{}(m_schemaVersion);
    // Adding 1 keeps a present value that hashes to 0 apart from an absent one, which contributes
    // 0.
    HashCombine(seed, m_requestType ? std::hash<std::string>{}(*m_requestType) + 1 : 0);
    HashCombine(seed, m_transit ? m_transit->Hash() + 1 : 0);
    HashCombine(seed, m_mundane ? m_mundane->Hash() + 1 : 0);
    return seed;
}

} // namespace Lumo::ChartIpc
