/*
 * Implements a mutable place record: construction, a sample place, ordering by name and a name
 * descriptor for binding.
 */
#include "SwissEphemeris/Location.h"

#include "Common/Exceptions.h"

namespace Lumo::SwissEphemeris {

Location::Location(std::string name, std::string timeZoneId, double latitude, double longitude, double height)
    : m_name(std::move(name)), m_timeZoneId(std::move(timeZoneId)), m_latitude(latitude), m_longitude(longitude),
      m_height(height) {}

std::shared_ptr<Location> Location::Default() {
    return std::make_shared<Location>("New York NY, USA", "America/New_York", 40.71278, -74.00597, 33.0);
}

int Location::CompareTo(const Location* other) const {
    if (other == nullptr) throw ArgumentNullException("Value cannot be null.", "other");
    // compare() promises just a sign, so the result is reduced to -1, 0 or 1. Zero means equal
    // names, not the same object as operator== does.
    const int c = m_name.compare(other->m_name);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const PropertyDescriptorPtr& Location::NameProperty() {
    // Built on the first call and then shared by all locations; the item is passed in.
    static const auto descriptor = MakeProperty<Location>(
        "Name", [](Location& item) { return QString::fromStdString(item.Name()); },
        [](Location& item, const QString& name) { item.SetName(name.toStdString()); });
    return descriptor;
}

} // namespace Lumo::SwissEphemeris
