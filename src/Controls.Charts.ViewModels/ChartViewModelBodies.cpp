// The bodies a chart offers and shows: the catalogue of the chart's origin, the available bodies and
// the chart's own lists when the origin changes. Touches m_catalogue, m_catalogueOrigin,
// m_availableBodies, m_chartBodies and the lists behind m_bodyFacets.
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"

#include "SwissEphemeris/EphemerisBodiesFactory.h"

#include <algorithm>

namespace Lumo::Controls::Charts::ViewModels {

using SwissEphemeris::BodyType;
using SwissEphemeris::CoordinateOrigin;

std::vector<ChartViewModelBase::Body> ChartViewModelBase::GetAvailableBodies() const {
    const bool geocentricKinds = m_coordinateOrigin != SwissEphemeris::CoordinateOrigin::Heliocentric;
    return m_catalogue->FilterBodies(true, true, geocentricKinds, geocentricKinds, false, true);
}

void ChartViewModelBase::RefreshAvailableBodies() {
    // Geocentric and topocentric charts share one catalogue: switching between them keeps every body.
    const bool heliocentric = m_coordinateOrigin == SwissEphemeris::CoordinateOrigin::Heliocentric;
    if (heliocentric == (m_catalogueOrigin == SwissEphemeris::CoordinateOrigin::Heliocentric)) return;
    m_catalogue = SwissEphemeris::EphemerisBodiesFactory::Build(m_coordinateOrigin);
    m_catalogueOrigin = m_coordinateOrigin;
    m_availableBodies = GetAvailableBodies();
    for (auto& [editor, list] : m_bodyFacets) {
        std::erase_if(*list, [this](const Body& body) { return !FindAvailableBody(body); });
        editor->Populate(m_availableBodies);
    }
    // Without editors the chart's own list still loses what the frame no longer offers.
    if (m_bodyFacets.empty())
        std::erase_if(m_chartBodies, [this](const Body& body) { return !FindAvailableBody(body); });
}

std::vector<ChartViewModelBase::Body> ChartViewModelBase::SnapshotBodyList(const std::vector<Body>& list) const {
    std::vector<Body> copy = list;
    if (m_coordinateOrigin == SwissEphemeris::CoordinateOrigin::Heliocentric)
        std::erase_if(copy, [](const Body& body) { return body.BodyType == BodyType::DiurnalAngle; });
    return copy;
}

std::optional<ChartViewModelBase::Body> ChartViewModelBase::FindAvailableBody(const Body& body) const {
    for (const auto& available : m_availableBodies)
        if (available == body) return available;
    return std::nullopt;
}

} // namespace Lumo::Controls::Charts::ViewModels
