/*
 * Prepares what a search needs before it runs and turns its result into an event. Both
 * constructors check the ephemeris, take a snapshot of the location and clamp the anchor, in that
 * order. On the worker, RunFindAsync calls PrepareWorker first and then the search, which works
 * from the context's own copies and can build its answer with MakeEventInstant.
 */
#include "EventFinders/EventFinderBase.h"
#include "EventFinders/ObservedWork.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/AmbiguousTimeResolution.h"
#include "SwissEphemeris/DateBounds.h"

#include <cmath>

namespace Lumo::EventFinders {

using namespace Lumo::SwissEphemeris;

namespace {

std::shared_ptr<const IEphemeris> RequireEphemeris(std::shared_ptr<const IEphemeris> ephemeris) {
    if (!ephemeris) throw ArgumentNullException("An event search needs an ephemeris.", "ephemeris");
    return ephemeris;
}

// A Julian day that is NaN would never reach either bound of a scan.
const DateTimeUTC& RequireMoment(const DateTimeUTC& moment) {
    if (std::isnan(moment.JulianDayNbr()))
        throw ArgumentOutOfRangeException("The anchor of an event search must be a moment, not NaN.", "anchor");
    return moment;
}

} // namespace

// The anchor's zone is read from m_location, so m_location must stay declared before m_anchor:
// members are initialised in declaration order.
EventFinderBase::EventFinderBase(std::shared_ptr<const IEphemeris> ephemeris, const ILocation& location,
                                 const WallClockDateTime& wallClock)
    : m_ephemeris(RequireEphemeris(std::move(ephemeris))), m_location(location.Snapshot()),
      m_anchor(DateBounds::Clamp(DateTimeUTC(wallClock, m_location.TimeZoneId, AmbiguousTimeResolution::Default))) {}

// RequireMoment runs before the clamp, so a NaN anchor throws instead of reaching DateBounds.
EventFinderBase::EventFinderBase(std::shared_ptr<const IEphemeris> ephemeris, const ILocation& location,
                                 const DateTimeUTC& anchor)
    : m_ephemeris(RequireEphemeris(std::move(ephemeris))), m_location(location.Snapshot()),
      m_anchor(DateBounds::Clamp(RequireMoment(anchor))) {}

void EventFinderBase::PrepareWorker(const SearchContext& context) {
    ObserveFrom(*context.Ephemeris, context.Place);
}

// Both values come from one DateTimeUTC, so they name the same moment.
EventInstant EventFinderBase::SearchContext::MakeEventInstant(double julianDay) const {
    DateTimeUTC instant(julianDay);
    return EventInstant(LocalTimeOf(instant), instant);
}

WallClockDateTime EventFinderBase::SearchContext::LocalTimeOf(const DateTimeUTC& instant) const {
    return instant.ToDateTime(Place.TimeZoneId);
}

} // namespace Lumo::EventFinders
