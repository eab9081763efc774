#pragma once
// A moment at a place. The place is a shared Location or NatalRecord, compared by identity; its
// numbers are copied into Place when the moment is built, and the calculation on the ephemeris
// workers reads only that copy, never the shared object.
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/ILocation.h"
#include "SwissEphemeris/PlaceSnapshot.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <memory>
#include <optional>
#include <string>

namespace Lumo::ChartEngine {

class ChartMoment {
public:
    // localDateTime: wall-clock time in the place's zone; dateTimeUtc: the moment in UT when known.
    // Throws ArgumentNullException ("location") for a null place.
    ChartMoment(SwissEphemeris::WallClockDateTime localDateTime, std::shared_ptr<const SwissEphemeris::ILocation> location,
                std::optional<SwissEphemeris::DateTimeUTC> dateTimeUtc = std::nullopt);

    const SwissEphemeris::WallClockDateTime& LocalDateTime() const noexcept { return m_localDateTime; }
    const std::shared_ptr<const SwissEphemeris::ILocation>& Location() const noexcept { return m_location; }
    const std::optional<SwissEphemeris::DateTimeUTC>& DateTimeUtc() const noexcept { return m_dateTimeUtc; }
    // The place's numbers as they were when this moment was built.
    const SwissEphemeris::PlaceSnapshot& Place() const noexcept { return m_place; }

    // A copy with another UT moment.
    ChartMoment WithDateTimeUtc(std::optional<SwissEphemeris::DateTimeUTC> dateTimeUtc) const;

    // "ChartMoment { LocalDateTime = ..., Location = <name>, DateTimeUtc = ... }"
    std::string ToString() const;

    // Equal clock times, the same place object, equal optional UT moments.
    friend bool operator==(const ChartMoment& a, const ChartMoment& b) noexcept {
        return a.m_localDateTime == b.m_localDateTime && a.m_location == b.m_location && a.m_dateTimeUtc == b.m_dateTimeUtc;
    }

private:
    SwissEphemeris::WallClockDateTime m_localDateTime;
    std::shared_ptr<const SwissEphemeris::ILocation> m_location;
    std::optional<SwissEphemeris::DateTimeUTC> m_dateTimeUtc;
    SwissEphemeris::PlaceSnapshot m_place;
};

} // namespace Lumo::ChartEngine
