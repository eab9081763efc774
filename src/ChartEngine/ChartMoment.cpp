/*
 * Builds, copies and prints a moment; the constructor refuses a null place before taking the
 * snapshot, so the other members start from a place and its numbers.
 */
#include "ChartEngine/ChartMoment.h"

#include "Common/Exceptions.h"
#include "Library/INamedItem.h"

namespace Lumo::ChartEngine {

ChartMoment::ChartMoment(SwissEphemeris::WallClockDateTime localDateTime,
                         std::shared_ptr<const SwissEphemeris::ILocation> location,
                         std::optional<SwissEphemeris::DateTimeUTC> dateTimeUtc)
    : m_localDateTime(localDateTime), m_location(std::move(location)), m_dateTimeUtc(std::move(dateTimeUtc)) {
    // Tests the member because the parameter has already been moved from and is null here; it must
    // come before Snapshot, which dereferences the place.
    if (!m_location) throw ArgumentNullException("A chart moment needs a place.", "location");
    m_place = m_location->Snapshot();
}

ChartMoment ChartMoment::WithDateTimeUtc(std::optional<SwissEphemeris::DateTimeUTC> dateTimeUtc) const {
    // Copying keeps the place numbers from the first construction instead of taking a new
    // snapshot.
    ChartMoment copy = *this;
    copy.m_dateTimeUtc = std::move(dateTimeUtc);
    return copy;
}

std::string ChartMoment::ToString() const {
    // A place without the INamedItem interface is shown by the time zone id from the snapshot.
    const auto* named = dynamic_cast<const Library::Interfaces::INamedItem*>(m_location.get());
    return "ChartMoment { LocalDateTime = " + m_localDateTime.ToString() +
           ", Location = " + (named ? named->Name() : m_place.TimeZoneId) +
           ", DateTimeUtc = " + (m_dateTimeUtc ? m_dateTimeUtc->ToString() : std::string()) + " }";
}

} // namespace Lumo::ChartEngine
