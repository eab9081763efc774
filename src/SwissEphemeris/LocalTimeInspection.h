#pragma once
// How one wall-clock time maps into an IANA zone, as LocalTimeInspector::Inspect reports it.
#include "SwissEphemeris/LocalTimeKind.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <chrono>
#include <optional>
#include <string>

namespace Lumo::SwissEphemeris {

struct LocalTimeInspection {
    // Ambiguous: the abbreviation of the zone interval of the first occurrence ("EDT").
    std::optional<std::string> EarlierZoneName;
    // Ambiguous: the abbreviation of the zone interval of the second occurrence ("EST").
    std::optional<std::string> LaterZoneName;
    LocalTimeKind Kind = LocalTimeKind::Unambiguous;
    // Ambiguous and Nonexistent: the intervals on either side of the change differ in whether
    // they are daylight-saving time.
    bool IsDaylightSavingChange = false;
    // Ambiguous: UTC offsets (east positive) of the first and second occurrence.
    std::optional<std::chrono::seconds> EarlierOffset;
    std::optional<std::chrono::seconds> LaterOffset;
    // Ambiguous: the two instants, as UTC date and time.
    std::optional<WallClockDateTime> EarlierUtc;
    std::optional<WallClockDateTime> LaterUtc;
    // Nonexistent: the local end of the interval before the gap and the local start of the one after.
    std::optional<WallClockDateTime> GapStart;
    std::optional<WallClockDateTime> GapEnd;

    friend bool operator==(const LocalTimeInspection&, const LocalTimeInspection&) = default;
};

} // namespace Lumo::SwissEphemeris
