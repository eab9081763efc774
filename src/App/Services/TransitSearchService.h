#pragma once
// The transit search service of the transiting charts: turns a search request into one run of an
// event finder (transit, aspect, station or return) and the finder's answer into a result record.
// Holds no state, so one instance serves every chart window.
#include "Controls.Charts/Search/ITransitSearchService.h"
#include "EventFinders/StationFinder.h"
#include "SwissEphemeris/Body.h"

namespace Lumo::SwissEphemeris {
class EphemerisBodies;
}

namespace Orrivel::Services {

class TransitSearchService final : public Lumo::Controls::Charts::ITransitSearchService {
public:
    // The order in which the aspect finder is asked for a pair: inner body, outer body and the
    // phase of inner minus outer.
    struct AspectPair {
        Lumo::SwissEphemeris::Body Inner;
        Lumo::SwissEphemeris::Body Outer;
        double CycleAngle = 0.0;
    };

    QCoro::Task<std::optional<Lumo::Controls::Charts::TransitSearchResult>>
    FindTransitAsync(Lumo::Controls::Charts::TransitSearchRequest request, std::stop_token token = {}) override;
    QCoro::Task<std::optional<Lumo::Controls::Charts::StationSearchResult>>
    FindStationAsync(Lumo::Controls::Charts::MotionSearchRequest request, std::stop_token token = {}) override;
    QCoro::Task<std::optional<Lumo::Controls::Charts::TransitSearchResult>>
    FindStationTurnAsync(Lumo::Controls::Charts::MotionSearchRequest request, Lumo::SwissEphemeris::MotionState turn,
                         std::stop_token token = {}) override;
    QCoro::Task<std::optional<Lumo::Controls::Charts::TransitSearchResult>>
    FindReturnAsync(Lumo::Controls::Charts::MotionSearchRequest request, std::stop_token token = {}) override;
    QCoro::Task<std::optional<Lumo::Controls::Charts::TransitSearchResult>>
    FindAspectAsync(Lumo::Controls::Charts::AspectSearchRequest request, std::stop_token token = {}) override;

    // A station finder on the ephemeris of the request's frame at the request's place, anchored at
    // AnchorInstant when present, else at AnchorLocalDateTime read in the place's zone (clamped into
    // DateBounds either way). Throws ArgumentNullException ("Location") for a request without a place.
    static Lumo::EventFinders::StationFinder BuildStationFinder(const Lumo::Controls::Charts::MotionSearchRequest& request);

    // The same configuration seen from the swapped pair: 360 - angle when that is below 360, else 0.
    static double MirrorCycleAngle(double angle) noexcept;

    // The pair in the order the aspect finder is asked for it: the body of smaller aspect rank in
    // the catalogue first (rank 0, unranked, counts as the largest), with the angle mirrored when
    // the pair is swapped; equal ranks keep the request's order. An angle outside [0, 360) is not
    // mirrored, so that the finder refuses it as given.
    static AspectPair OrderAspectPair(const Lumo::SwissEphemeris::EphemerisBodies& bodies,
                                      const Lumo::SwissEphemeris::Body& bodyA, const Lumo::SwissEphemeris::Body& bodyB,
                                      double cycleAngle);
};

} // namespace Orrivel::Services
