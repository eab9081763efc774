/*
 * Runs each search in the same steps: build a finder from the request, pick its next or previous
 * search by the direction, await it, and copy the answer into a result record. An empty answer
 * stays an empty optional, so "nothing found" is not an error. Requests and stop tokens are taken
 * by value and the finder is a local, so the coroutine frame owns them while the search is
 * suspended. Aspect searches have one step more: the pair is put in catalogue order before the
 * finder sees it.
 */
#include "App/Services/TransitSearchService.h"

#include "App/Services/DirectionServiceSupport.h"

#include "Common/Exceptions.h"
#include "EventFinders/AspectFinder.h"
#include "EventFinders/TransitFinder.h"
#include "SwissEphemeris/EphemerisBodies.h"

#include <cmath>
#include <limits>
#include <memory>

namespace Orrivel::Services {

using namespace Lumo::Controls::Charts;
using Lumo::Controls::Charts::Interaction::TransitSearchDirection;
using Lumo::EventFinders::AspectFinder;
using Lumo::EventFinders::StationFinder;
using Lumo::EventFinders::TransitFinder;
using Lumo::SwissEphemeris::Body;
using Lumo::SwissEphemeris::MotionState;

namespace {

// A finder of the request's frame and place, anchored at the request's instant when it has one,
// else at its wall-clock time in the place's zone; the finder clamps either into DateBounds.
template <class Finder>
Finder BuildFinder(const SearchRequestBase& request) {
    // The check comes before both dereferences of Location below. In the Find methods it runs
    // inside a coroutine, so the exception reaches the caller when the task is awaited; a direct
    // call of BuildStationFinder throws at once.
    if (!request.Location)
        throw Lumo::ArgumentNullException("A search request needs the chart's location to search from.", "Location");
    if (request.AnchorInstant) return Finder(Detail::BuildEphemeris(request.Frame), *request.Location, *request.AnchorInstant);
    return Finder(Detail::BuildEphemeris(request.Frame), *request.Location, request.AnchorLocalDateTime);
}

// Next is the sole forward value; whatever else the request carries searches backwards.
bool IsForward(TransitSearchDirection direction) noexcept { return direction == TransitSearchDirection::Next; }

// The moment of an event or a station; none when the finder found nothing.
template <class Found>
std::optional<TransitSearchResult> ResultOf(const std::optional<Found>& found) {
    if (!found) return std::nullopt;
    return TransitSearchResult{found->LocalDateTime(), found->Instant()};
}

} // namespace

// Shared by the station, station-turn and return searches, so all three start from the same frame,
// place and anchor.
StationFinder TransitSearchService::BuildStationFinder(const MotionSearchRequest& request) {
    return BuildFinder<StationFinder>(request);
}

// Mirroring twice gives the angle back: 90 becomes 270 and 270 becomes 90, while 180 stays as it
// is.
double TransitSearchService::MirrorCycleAngle(double angle) noexcept {
    const double mirrored = 360.0 - angle;
    // An angle of 0 gives exactly 360, which lies outside [0, 360), so it folds back to 0. The
    // same happens to a positive angle so tiny that the subtraction rounds to 360.
    return mirrored < 360.0 ? mirrored : 0.0;
}

TransitSearchService::AspectPair TransitSearchService::OrderAspectPair(const Lumo::SwissEphemeris::EphemerisBodies& bodies,
                                                                       const Body& bodyA, const Body& bodyB,
                                                                       double cycleAngle) {
    const auto rankOf = [&bodies](const Body& body) {
        // Rank 0 means unranked. Compared as it stands it would sort before every positive rank,
        // so it is replaced by the largest value and the body goes last.
        const std::int32_t rank = bodies.AspectRank(body.Nbr);
        return rank == 0 ? std::numeric_limits<std::int32_t>::max() : rank;
    };
    // Strictly smaller, so equal ranks, two unranked bodies included, are not swapped. With ranks
    // 5 for A and 2 for B and an angle of 90, the result is B, A and 270: A minus B at 90 is the
    // same configuration as B minus A at 270.
    if (rankOf(bodyB) < rankOf(bodyA)) {
        // A NaN, negative or full-circle angle would mirror to 0 and quietly become a conjunction
        // search; it goes to the finder unchanged, which refuses it.
        const bool searchable = std::isfinite(cycleAngle) && cycleAngle >= 0.0 && cycleAngle < 360.0;
        return AspectPair{bodyB, bodyA, searchable ? MirrorCycleAngle(cycleAngle) : cycleAngle};
    }
    return AspectPair{bodyA, bodyB, cycleAngle};
}

QCoro::Task<std::optional<TransitSearchResult>> TransitSearchService::FindTransitAsync(TransitSearchRequest request,
                                                                                      std::stop_token token) {
    const TransitFinder finder = BuildFinder<TransitFinder>(request);
    // 360 is the same point of the circle as 0. This is no modulo: each value from 360 up becomes
    // 0, while a negative or NaN degree fails the comparison and reaches the finder unchanged.
    const double target = request.TargetDegree >= 360.0 ? 0.0 : request.TargetDegree;
    // One branch of the conditional runs, so the token is moved once.
    auto search = IsForward(request.Direction) ? finder.GetNextTransitAsync(request.Body, target, std::move(token))
                                               : finder.GetPreviousTransitAsync(request.Body, target, std::move(token));
    const TransitFinder::Result found = co_await search;
    co_return ResultOf(found);
}

QCoro::Task<std::optional<StationSearchResult>> TransitSearchService::FindStationAsync(MotionSearchRequest request,
                                                                                      std::stop_token token) {
    const StationFinder finder = BuildStationFinder(request);
    auto search = IsForward(request.Direction) ? finder.GetNextStationAsync(request.Body, std::move(token))
                                               : finder.GetPreviousStationAsync(request.Body, std::move(token));
    const StationFinder::StationResult found = co_await search;
    // Built by hand instead of through ResultOf because a station also reports its degree, travel
    // and turn.
    if (!found) co_return std::nullopt;
    co_return StationSearchResult{found->LocalDateTime(), found->Instant(), found->Degree(), found->Travel(),
                                  found->Turn()};
}

QCoro::Task<std::optional<TransitSearchResult>>
TransitSearchService::FindStationTurnAsync(MotionSearchRequest request, MotionState turn, std::stop_token token) {
    const StationFinder finder = BuildStationFinder(request);
    // The wanted turn is handed to the finder, which does the selecting; the answer is not
    // filtered here.
    auto search = IsForward(request.Direction) ? finder.GetNextStationAsync(request.Body, turn, std::move(token))
                                               : finder.GetPreviousStationAsync(request.Body, turn, std::move(token));
    const StationFinder::StationResult found = co_await search;
    co_return ResultOf(found);
}

QCoro::Task<std::optional<TransitSearchResult>> TransitSearchService::FindReturnAsync(MotionSearchRequest request,
                                                                                     std::stop_token token) {
    const StationFinder finder = BuildStationFinder(request);
    // No target degree is passed: the finder gets the body, and everything else comes from its own
    // frame, place and anchor.
    auto search = IsForward(request.Direction) ? finder.GetNextReturnAsync(request.Body, std::move(token))
                                               : finder.GetPreviousReturnAsync(request.Body, std::move(token));
    const StationFinder::ReturnResult found = co_await search;
    co_return ResultOf(found);
}

QCoro::Task<std::optional<TransitSearchResult>> TransitSearchService::FindAspectAsync(AspectSearchRequest request,
                                                                                     std::stop_token token) {
    const AspectFinder finder = BuildFinder<AspectFinder>(request);
    // The finder has to exist first, because the ranks come from the catalogue of the very
    // ephemeris it searches with.
    const AspectPair pair = OrderAspectPair(finder.Ephemeris().Bodies(), request.BodyA, request.BodyB, request.CycleAngle);
    auto search = IsForward(request.Direction)
                      ? finder.GetNextAspectAsync(pair.Inner, pair.Outer, pair.CycleAngle, std::move(token))
                      : finder.GetPreviousAspectAsync(pair.Inner, pair.Outer, pair.CycleAngle, std::move(token));
    const AspectFinder::Result found = co_await search;
    co_return ResultOf(found);
}

} // namespace Orrivel::Services
