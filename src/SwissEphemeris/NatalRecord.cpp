/*
 * Implements a named moment at a place and works out the UTC offset that applied to it. The offset
 * is not stored: GetUtcOffset derives it from the current clock time, zone and resolution on each
 * call, so a setter takes effect at the next call.
 */
#include "SwissEphemeris/NatalRecord.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/IanaTimeZone.h"

#include <cctz/civil_time.h>
#include <cctz/time_zone.h>

namespace Lumo::SwissEphemeris {

NatalRecord::NatalRecord(std::string name, WallClockDateTime natalDateTime, std::string timeZoneId,
                         std::string locationName, double latitude, double longitude, double height,
                         ::Lumo::SwissEphemeris::AmbiguousTimeResolution ambiguousTimeResolution)
    : m_name(std::move(name)), m_natalDateTime(natalDateTime), m_timeZoneId(std::move(timeZoneId)),
      m_locationName(std::move(locationName)), m_latitude(latitude), m_longitude(longitude), m_height(height),
      m_ambiguousTimeResolution(ambiguousTimeResolution) {}

std::shared_ptr<NatalRecord> NatalRecord::Default() {
    return std::make_shared<NatalRecord>("NYSE Buttonwood Agreement", WallClockDateTime(1792, 5, 17, 10, 0, 0),
                                         "America/New_York", "New York City", 40.70617, -74.00782, 15.0,
                                         ::Lumo::SwissEphemeris::AmbiguousTimeResolution::Default);
}

std::chrono::seconds NatalRecord::GetUtcOffset() const {
    const cctz::time_zone zone = IanaTimeZone::Load(m_timeZoneId);
    // The fraction of the second is left out; it cannot change which offset applies.
    const cctz::civil_second local(m_natalDateTime.Year(), m_natalDateTime.Month(), m_natalDateTime.Day(),
                                   m_natalDateTime.Hour(), m_natalDateTime.Minute(), m_natalDateTime.Second());
    const auto lookup = zone.lookup(local);
    // The offset of an instant is the clock time minus the instant. REPEATED: `pre` is the earlier
    // occurrence, `post` the later one. SKIPPED: `post` reads the clock time with the offset in
    // force after the gap. UNIQUE: both agree.
    auto instant = lookup.pre;
    // The resolution is consulted just for repeated times; inside a gap it has no effect.
    if (lookup.kind == cctz::time_zone::civil_lookup::SKIPPED ||
        (lookup.kind == cctz::time_zone::civil_lookup::REPEATED &&
         m_ambiguousTimeResolution == ::Lumo::SwissEphemeris::AmbiguousTimeResolution::Later))
        instant = lookup.post;
    const auto utc = cctz::convert(instant, cctz::utc_time_zone());
    // Subtracting is not the same as asking the zone for the offset at the instant. For 02:30 in
    // New York's gap of 2000-04-02, post is 06:30 UTC, still before the change, where the zone has
    // -5 h; 02:30 minus 06:30 gives the intended -4 h.
    return std::chrono::seconds(local - utc);
}

int NatalRecord::CompareTo(const NatalRecord* other) const {
    if (other == nullptr) throw ArgumentNullException("Value cannot be null.", "other");
    // Records with equal names compare as 0 even when their moments differ, so the order between
    // them is left to the caller.
    const int c = m_name.compare(other->m_name);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const PropertyDescriptorPtr& NatalRecord::NameProperty() {
    static const auto descriptor = MakeProperty<NatalRecord>(
        "Name", [](NatalRecord& item) { return QString::fromStdString(item.Name()); },
        [](NatalRecord& item, const QString& name) { item.SetName(name.toStdString()); });
    return descriptor;
}

} // namespace Lumo::SwissEphemeris
