#pragma once
// Finds when the phase of a pair of bodies (the inner body's first coordinate minus the outer
// body's, in [0, 360)) reaches a cycle angle, after or before the anchor. 0 is the conjunction, 180
// the opposition, 90 the inner body 90 degrees ahead of the outer one.
#include "EventFinders/EventFinderBase.h"
#include "SwissEphemeris/Body.h"

#include <optional>

namespace Lumo::EventFinders {

class AspectFinder final : public EventFinderBase {
public:
    using Result = std::optional<EventInstant>;

    AspectFinder(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris, const SwissEphemeris::ILocation& location,
                 const SwissEphemeris::WallClockDateTime& wallClock)
        : EventFinderBase(std::move(ephemeris), location, wallClock) {}
    AspectFinder(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris, const SwissEphemeris::ILocation& location,
                 const SwissEphemeris::DateTimeUTC& anchor)
        : EventFinderBase(std::move(ephemeris), location, anchor) {}

    // The first moment after the anchor at which the pair's phase equals `cycleAngle` (degrees in
    // [0, 360)), or none before the end of DateBounds. Checked here, on the calling thread, before
    // anything is queued: the angle (ArgumentOutOfRangeException, "cycleAngle"), a chart angle as
    // either body (NotSupportedException), the same body twice (ArgumentException, "innerBody").
    QCoro::Task<Result> GetNextAspectAsync(const SwissEphemeris::Body& innerBody, const SwissEphemeris::Body& outerBody,
                                           double cycleAngle, std::stop_token token = {}) const;
    // The last moment before the anchor; the same checks.
    QCoro::Task<Result> GetPreviousAspectAsync(const SwissEphemeris::Body& innerBody,
                                               const SwissEphemeris::Body& outerBody, double cycleAngle,
                                               std::stop_token token = {}) const;

private:
    // What the search carries through its recursion.
    struct PairSearch {
        SwissEphemeris::Body Inner;
        SwissEphemeris::Body Outer;
        double CycleAngle = 0.0;
        bool Forward = true;
        double StartJulianDay = 0.0;
    };

    static void ValidateArguments(const SwissEphemeris::Body& innerBody, const SwissEphemeris::Body& outerBody,
                                  double cycleAngle);
    QCoro::Task<Result> Start(const SwissEphemeris::Body& innerBody, const SwissEphemeris::Body& outerBody,
                              double cycleAngle, bool forward, std::stop_token token) const;
    static Result FindPairAspect(const SearchContext& context, const PairSearch& search, const std::stop_token& token);
};

} // namespace Lumo::EventFinders
