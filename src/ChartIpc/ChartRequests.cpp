/*
 * Builds, prints, compares and hashes the two chart requests, transit and mundane, which share the
 * small helpers at the top. Constructors move their arguments in unchecked, and a default request
 * passes zero parameters and absent values through the full constructor. Equality and hash must
 * cover the same fields in the same way, so a new field has to go into the constructor, the text,
 * the comparison and the hash together.
 */
#include "ChartIpc/ChartRequests.h"

#include "ChartContracts/RecordSupport.h"
#include "Library/EnumExtensions.h"

namespace Lumo::ChartIpc {

using ChartContracts::Detail::HashCombine;

namespace Detail {

// Lists are written by their type name, an absent list as empty text (the record convention).
template <class T> std::string ListText(const std::shared_ptr<const std::vector<T>>& list, const char* itemName) {
    // Only the type is written, not the count or the items: a list of three bodies and an empty
    // one both give "List<Body>", so the text cannot tell two requests apart by their lists.
    return list ? std::string("List<") + itemName + ">" : std::string();
}

std::string ParallelText(const std::optional<ChartContracts::ParallelAspectDisplay>& value) {
    return value ? Library::Enums::EnumExtensions::GetName(*value) : std::string();
}

// The shift by one keeps an absent display (0) apart from an enum value of 0, which hashes as 1.
std::size_t HashParallel(const std::optional<ChartContracts::ParallelAspectDisplay>& value) {
    return value ? static_cast<std::size_t>(*value) + 1 : 0;
}

// The empty braces value-initialise their parameters, and the two pointers are null.
ChartContracts::TransitChartParams ZeroTransitParams() {
    return ChartContracts::TransitChartParams({}, nullptr, {}, {}, {}, nullptr, {});
}

ChartContracts::MundaneChartParams ZeroMundaneParams() {
    return ChartContracts::MundaneChartParams({}, nullptr, {}, {}, {});
}

} // namespace Detail

OpenTransitChartRequest::OpenTransitChartRequest()
    : OpenTransitChartRequest(Detail::ZeroTransitParams(), nullptr, nullptr, nullptr, std::nullopt) {}

OpenTransitChartRequest::OpenTransitChartRequest(ChartContracts::TransitChartParams params, BodyList bodies,
                                                 BodyList natalBodies, AngleList aspectAngles,
                                                 std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay)
    : m_params(std::move(params)), m_bodies(std::move(bodies)), m_natalBodies(std::move(natalBodies)),
      m_aspectAngles(std::move(aspectAngles)), m_parallelAspectDisplay(parallelAspectDisplay) {}

std::string OpenTransitChartRequest::ToString() const {
    return "OpenTransitChartRequest { Params = " + m_params.ToString() +
           ", Bodies = " + Detail::ListText(m_bodies, "Body") +
           ", NatalBodies = " + Detail::ListText(m_natalBodies, "Body") +
           ", AspectAngles = " + Detail::ListText(m_aspectAngles, "Double") +
           ", ParallelAspectDisplay = " + Detail::ParallelText(m_parallelAspectDisplay) + " }";
}

// The lists compare as shared pointers: a copy of a request equals its source, but two requests
// built from separate lists with the same angles differ.
bool operator==(const OpenTransitChartRequest& a, const OpenTransitChartRequest& b) noexcept {
    return a.m_params == b.m_params && a.m_bodies == b.m_bodies && a.m_natalBodies == b.m_natalBodies &&
           a.m_aspectAngles == b.m_aspectAngles && a.m_parallelAspectDisplay == b.m_parallelAspectDisplay;
}

// Hashes the list addresses, not their contents, to match the equality above: equal requests hold
// the same pointers and so hash alike. The value depends on where the lists lie in memory, so it
// means nothing outside this process.
std::size_t OpenTransitChartRequest::Hash() const noexcept {
    std::size_t seed = m_params.Hash();
    HashCombine(seed, std::hash<const void*>{}(m_bodies.get()));
    HashCombine(seed, std::hash<const void*>{}(m_natalBodies.get()));
    HashCombine(seed, std::hash<const void*>{}(m_aspectAngles.get()));
    HashCombine(seed, Detail::HashParallel(m_parallelAspectDisplay));
    return seed;
}

OpenMundaneChartRequest::OpenMundaneChartRequest()
    : OpenMundaneChartRequest(Detail::ZeroMundaneParams(), nullptr, nullptr, std::nullopt) {}

OpenMundaneChartRequest::OpenMundaneChartRequest(ChartContracts::MundaneChartParams params, BodyList bodies,
                                                 AngleList aspectAngles,
                                                 std::optional<ChartContracts::ParallelAspectDisplay> parallelAspectDisplay)
    : m_params(std::move(params)), m_bodies(std::move(bodies)), m_aspectAngles(std::move(aspectAngles)),
      m_parallelAspectDisplay(parallelAspectDisplay) {}

std::string OpenMundaneChartRequest::ToString() const {
    return "OpenMundaneChartRequest { Params = " + m_params.ToString() +
           ", Bodies = " + Detail::ListText(m_bodies, "Body") +
           ", AspectAngles = " + Detail::ListText(m_aspectAngles, "Double") +
           ", ParallelAspectDisplay = " + Detail::ParallelText(m_parallelAspectDisplay) + " }";
}

bool operator==(const OpenMundaneChartRequest& a, const OpenMundaneChartRequest& b) noexcept {
    return a.m_params == b.m_params && a.m_bodies == b.m_bodies && a.m_aspectAngles == b.m_aspectAngles &&
           a.m_parallelAspectDisplay == b.m_parallelAspectDisplay;
}

// Follows the same rule as the transit hash, without natal bodies. Hashing list contents here
// while equality compares pointers would only add work.
std::size_t OpenMundaneChartRequest::Hash() const noexcept {
    std::size_t seed = m_params.Hash();
    HashCombine(seed, std::hash<const void*>{}(m_bodies.get()));
    HashCombine(seed, std::hash<const void*>{}(m_aspectAngles.get()));
    HashCombine(seed, Detail::HashParallel(m_parallelAspectDisplay));
    return seed;
}

} // namespace Lumo::ChartIpc
