/*
 * Classifies a clock time in a zone by asking cctz for the civil time and translating its three
 * possible answers. The optional fields of the result are filled just for the kind they belong to
 * and otherwise stay empty.
 */
#include "SwissEphemeris/LocalTimeInspector.h"

#include "SwissEphemeris/IanaTimeZone.h"

#include <cctz/civil_time.h>

namespace Lumo::SwissEphemeris {

namespace {
using Seconds = cctz::time_point<cctz::seconds>;

// cctz civil times hold whole seconds, so the fraction comes in separately.
WallClockDateTime ToWallClock(const cctz::civil_second& time, std::int32_t subsecondTicks) {
    return WallClockDateTime(static_cast<std::int32_t>(time.year()), time.month(), time.day(), time.hour(),
                             time.minute(), time.second(), subsecondTicks);
}

WallClockDateTime UtcOf(const Seconds& instant, std::int32_t subsecondTicks) {
    return ToWallClock(cctz::convert(instant, cctz::utc_time_zone()), subsecondTicks);
}
} // namespace

LocalTimeInspection LocalTimeInspector::Inspect(const WallClockDateTime& wallClock, std::string_view timeZoneId) {
    const cctz::time_zone zone = IanaTimeZone::Load(timeZoneId);
    // The fraction is left out of the lookup and put back by UtcOf; the offsets are whole seconds,
    // so it is the same in UTC.
    const cctz::civil_second local(wallClock.Year(), wallClock.Month(), wallClock.Day(), wallClock.Hour(),
                                   wallClock.Minute(), wallClock.Second());
    const auto lookup = zone.lookup(local);
    LocalTimeInspection result;
    switch (lookup.kind) {
    case cctz::time_zone::civil_lookup::UNIQUE:
        result.Kind = LocalTimeKind::Unambiguous;
        break;
    case cctz::time_zone::civil_lookup::REPEATED: {
        // pre is the first occurrence (old offset), post the second (new offset).
        const auto earlier = zone.lookup(lookup.pre);
        const auto later = zone.lookup(lookup.post);
        result.Kind = LocalTimeKind::Ambiguous;
        result.EarlierZoneName = earlier.abbr;
        result.LaterZoneName = later.abbr;
        result.IsDaylightSavingChange = earlier.is_dst != later.is_dst;
        // In New York, 2000-10-29 01:30 occurs at offsets -14400 and -18000 seconds, giving 05:30
        // and 06:30 UTC.
        result.EarlierOffset = cctz::seconds(earlier.offset);
        result.LaterOffset = cctz::seconds(later.offset);
        result.EarlierUtc = UtcOf(lookup.pre, wallClock.SubsecondTicks());
        result.LaterUtc = UtcOf(lookup.post, wallClock.SubsecondTicks());
        break;
    }
    case cctz::time_zone::civil_lookup::SKIPPED: {
        // The interval before the gap ends at the transition, read with its own offset; the
        // interval after it starts there, read with the new offset.
        const auto before = zone.lookup(lookup.trans - cctz::seconds(1));
        const auto after = zone.lookup(lookup.trans);
        result.Kind = LocalTimeKind::Nonexistent;
        result.IsDaylightSavingChange = before.is_dst != after.is_dst;
        // before.cs is the last second before the change, so one is added to reach the gap's
        // start: 01:59:59 becomes 02:00:00. The addition is plain calendar arithmetic without a
        // zone. GapEnd, such as 03:00:00, is itself a time that exists.
        result.GapStart = ToWallClock(before.cs + 1, 0);
        result.GapEnd = ToWallClock(after.cs, 0);
        break;
    }
    }
    return result;
}

} // namespace Lumo::SwissEphemeris
