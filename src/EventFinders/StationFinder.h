#pragma once
// Finds a body's stations (the moments its motion turns retrograde or direct) and its returns (the
// moments it comes back to the degree it held at the anchor by turning back), after or before the
// anchor. It walks through time sampling the body's rate of motion and examines each pair of
// consecutive samples, subdividing where they show or suggest a turn.
#include "EventFinders/EventFinderBase.h"
#include "EventFinders/StationInstant.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/BodyPosition.h"
#include "SwissEphemeris/MotionState.h"

#include <optional>

namespace Lumo::EventFinders {

class StationFinder final : public EventFinderBase {
public:
    using StationResult = std::optional<StationInstant>;
    using ReturnResult = std::optional<EventInstant>;

    // One sampled moment of the walked body.
    struct Sample {
        double JulDayNbr = 0.0; // UT
        SwissEphemeris::BodyPosition Position;
        double Rate = 0.0; // sampled rate of the first coordinate, degrees per day
    };

    // A refined moment at which the rate changes sign inside a short window.
    struct Turning {
        double JulDayNbr = 0.0;
        friend bool operator==(const Turning&, const Turning&) = default;
    };

    // A station less than this many days beyond the anchor is skipped when a turn is requested.
    static constexpr double MinimumTurnDistance = 1.0 / 1440.0;
    // Turnings this close (days) count as one flicker of a standing station.
    static constexpr double StandingWindow = 0.25;

    StationFinder(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris, const SwissEphemeris::ILocation& location,
                  const SwissEphemeris::WallClockDateTime& wallClock)
        : EventFinderBase(std::move(ephemeris), location, wallClock) {}
    StationFinder(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris, const SwissEphemeris::ILocation& location,
                  const SwissEphemeris::DateTimeUTC& anchor)
        : EventFinderBase(std::move(ephemeris), location, anchor) {}

    // The first station after the anchor, either turn; none when the body never turns in this frame
    // or no station lies before the end of DateBounds. A chart angle (1000 to 1004) fails on the
    // calling thread with NotSupportedException.
    QCoro::Task<StationResult> GetNextStationAsync(const SwissEphemeris::Body& body, std::stop_token token = {}) const;
    // The first station of the turn (Retrograde or Direct; anything else fails with
    // ArgumentOutOfRangeException, "turn") more than a minute after the anchor.
    QCoro::Task<StationResult> GetNextStationAsync(const SwissEphemeris::Body& body, SwissEphemeris::MotionState turn,
                                                   std::stop_token token = {}) const;
    // The last station of the turn more than a minute before the anchor.
    QCoro::Task<StationResult> GetPreviousStationAsync(const SwissEphemeris::Body& body,
                                                       SwissEphemeris::MotionState turn,
                                                       std::stop_token token = {}) const;
    // The last station before the anchor, either turn.
    QCoro::Task<StationResult> GetPreviousStationAsync(const SwissEphemeris::Body& body,
                                                       std::stop_token token = {}) const;

    // The first moment after the anchor at which the body comes back to its anchor degree; none when
    // it passes the opposite point first, never turns, or DateBounds end.
    QCoro::Task<ReturnResult> GetNextReturnAsync(const SwissEphemeris::Body& body, std::stop_token token = {}) const;
    // The last such moment before the anchor.
    QCoro::Task<ReturnResult> GetPreviousReturnAsync(const SwissEphemeris::Body& body,
                                                     std::stop_token token = {}) const;

private:
    static void ValidateBody(const SwissEphemeris::Body& body);
    static void ValidateTurn(SwissEphemeris::MotionState turn);
    QCoro::Task<StationResult> StartStation(const SwissEphemeris::Body& body, bool forward,
                                            std::optional<SwissEphemeris::MotionState> turn,
                                            std::stop_token token) const;
    QCoro::Task<ReturnResult> StartReturn(const SwissEphemeris::Body& body, bool forward, std::stop_token token) const;
    static StationResult FindStation(const SearchContext& context, std::int32_t body, bool forward,
                                     std::optional<SwissEphemeris::MotionState> turn, const std::stop_token& token);
    static ReturnResult FindReturn(const SearchContext& context, std::int32_t body, bool forward,
                                   const std::stop_token& token);
};

} // namespace Lumo::EventFinders
