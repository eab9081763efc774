/*
 * Renders a station result as text and compares two results, passing the floating-point members
 * through shared helpers and the other members through their own formatters and operators.
 */
#include "EventFinders/StationInstant.h"

#include "Library/EnumExtensions.h"
#include "SwissEphemeris/BodyRecordText.h"

namespace Lumo::EventFinders {

using SwissEphemeris::Detail::RecordNumbersEqual;
using SwissEphemeris::Detail::RecordNumberText;

std::string StationInstant::ToString() const {
    return "StationInstant { Degree = " + RecordNumberText(m_degree) + ", Travel = " + RecordNumberText(m_travel) +
           ", Turn = " + std::string(Library::Enums::EnumExtensions::GetName(m_turn)) +
           ", LocalDateTime = " + m_localDateTime.ToString() + ", Instant = " + m_instant.ToString() + " }";
}

bool operator==(const StationInstant& a, const StationInstant& b) noexcept {
    // The two doubles go through RecordNumbersEqual because plain == would make a NaN differ from
    // itself.
    return RecordNumbersEqual(a.m_degree, b.m_degree) && RecordNumbersEqual(a.m_travel, b.m_travel) &&
           a.m_turn == b.m_turn && a.m_localDateTime == b.m_localDateTime && a.m_instant == b.m_instant;
}

} // namespace Lumo::EventFinders
