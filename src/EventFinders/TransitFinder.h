#pragma once
// Finds when a body's first coordinate (ecliptic longitude, or right ascension in the equatorial
// plane) reaches a target degree, after or before the anchor.
#include "EventFinders/EventFinderBase.h"
#include "SwissEphemeris/Body.h"

#include <optional>

namespace Lumo::EventFinders {

class TransitFinder final : public EventFinderBase {
public:
    using Result = std::optional<EventInstant>;

    TransitFinder(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris, const SwissEphemeris::ILocation& location,
                  const SwissEphemeris::WallClockDateTime& wallClock)
        : EventFinderBase(std::move(ephemeris), location, wallClock) {}
    TransitFinder(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris, const SwissEphemeris::ILocation& location,
                  const SwissEphemeris::DateTimeUTC& anchor)
        : EventFinderBase(std::move(ephemeris), location, anchor) {}

    // The first moment after the anchor at which the body stands on `degree` (degrees in [0, 360)),
    // or none before the end of DateBounds. The arguments are checked here, on the calling thread,
    // before anything is queued: a degree that is not finite or outside [0, 360) fails with
    // ArgumentOutOfRangeException ("degree"), a chart angle (1000 to 1004) with NotSupportedException.
    QCoro::Task<Result> GetNextTransitAsync(const SwissEphemeris::Body& body, double degree,
                                            std::stop_token token = {}) const;
    // The last moment before the anchor; the same checks.
    QCoro::Task<Result> GetPreviousTransitAsync(const SwissEphemeris::Body& body, double degree,
                                                std::stop_token token = {}) const;

private:
    static void ValidateArguments(const SwissEphemeris::Body& body, double degree);
    QCoro::Task<Result> Start(const SwissEphemeris::Body& body, double degree, bool forward,
                              std::stop_token token) const;
    static Result FindTransit(const SearchContext& context, const SwissEphemeris::Body& body, double degree,
                              bool forward, const std::stop_token& token);
};

} // namespace Lumo::EventFinders
