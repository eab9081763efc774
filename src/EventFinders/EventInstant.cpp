/*
 * Writes both views of the found moment, local time first, as one text.
 */
#include "EventFinders/EventInstant.h"

namespace Lumo::EventFinders {

std::string EventInstant::ToString() const {
    return "EventInstant { LocalDateTime = " + m_localDateTime.ToString() + ", Instant = " + m_instant.ToString() +
           " }";
}

} // namespace Lumo::EventFinders
