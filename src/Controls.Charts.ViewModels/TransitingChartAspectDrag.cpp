// The aspect drag of a transiting chart: the view model's half of it. The wheel owns the pointer and
// the course model; here the course's questions are answered with station and return searches, pointer
// positions become chart moments, the shown moment snaps to an exact aspect within the snap window,
// and the drop lands the chart or returns it to where the drag began.
//
// Arguments are built as named values before each co_await: this compiler destroys temporaries that
// live across a suspension twice.
#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/LandingMoment.h"
#include "Controls.Charts/Interaction/DragDirectionAccumulator.h"
#include "Controls.Charts/Interaction/DragSnapResolver.h"
#include "Controls.Charts/Layout/DirectionText.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"
#include "SwissEphemeris/EphemerisRangeException.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <algorithm>
#include <cmath>

namespace Lumo::Controls::Charts::ViewModels {

using ChartEngine::ChartPointGroup;
using Interaction::AspectDragLocation;
using Interaction::AspectDragQuery;
using Interaction::AspectDragQueryKind;
using Interaction::ChartBodyAspectDragRequest;
using Interaction::DragSnapResolver;
using Interaction::TransitSearchDirection;
using SwissEphemeris::DateTimeUTC;
using SwissEphemeris::ZodiacMath;

namespace {
constexpr double EdgeDays = 1e-6; // 0.0864 s: an aspect exact at the anchor is seen by both searches

// A rotation of exactly zero counts as forward: -0.5 gives Previous, 0 and 0.5 give Next.
TransitSearchDirection SideOf(double rotation) {
    return rotation < 0 ? TransitSearchDirection::Previous : TransitSearchDirection::Next;
}

// The pointer must not be null, since rethrowing a null exception_ptr is undefined; the drop tests
// BlockedBy before it calls this. Anything not derived from std::exception gives an empty text.
std::string MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return {};
    }
}

// Moves the chart to where a landing puts it for the moment it found (LandingOf).
void LandOn(TransitingChartViewModelBase& chart, const TransitingChartViewModelBase::DragMoment& found) {
    const LandingMoment landing = LandingOf(found.Local, found.Instant, chart.Location()->TimeZoneId());
    chart.MoveTo(landing.Local, landing.Instant);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Beginning, following and ending

Interaction::AspectDragCoursePtr TransitingChartViewModelBase::OpenCourse(const AspectDragSession& session) const {
    // The point handed over by the wheel is only the fallback. If the start chart holds the same
    // body among its primary points, its longitude and speed are used, so the course begins from
    // calculated values.
    ChartEngine::ChartPoint point = session.DraggedPoint;
    if (session.StartData)
        if (auto shown = session.StartData->FindPoint(ChartPointGroup::Primary, point.Body.Nbr)) point = *shown;
    // A pinned instant wins over the local time. Without one the local time is converted in the
    // place's zone with the default choice for repeated hours, the same rule as JulianDayOf, so
    // the course and the later searches count from the same day.
    const double startDay = session.StartInstant
                                ? session.StartInstant->JulianDayNbr()
                                : DateTimeUTC(session.StartLocalDateTime, Location()->TimeZoneId(),
                                              SwissEphemeris::AmbiguousTimeResolution::Default)
                                      .JulianDayNbr();
    const auto catalogue = SwissEphemeris::EphemerisBodiesFactory::Build(CoordinateOrigin());
    // The mean rate is a full circle divided by the cycle period, so a period of 720 would give
    // 0.5 degrees per unit of time.
    const double meanRate = 360.0 / catalogue->ZodiacCyclePeriod(point.Body.Nbr);
    return Interaction::AspectDragCourse::Begin(startDay, point.Longitude, point.LongitudeSpeed,
                                                Interaction::DragDirectionAccumulator::ForwardRotationOf(point.Body),
                                                meanRate, catalogue->NeverTurns(point.Body.Nbr, ReferencePlane()));
}

void TransitingChartViewModelBase::BeginAspectDrag(const ChartEngine::ChartPoint& point) {
    // An unfinished drag or jump is stopped first, so its late result cannot move the chart under
    // the new drag.
    EndAspectDrag();
    CancelJumpSource();
    auto session = std::make_shared<AspectDragSession>();
    // These four values are the start state. Restore returns to the local time and the instant
    // together, so a chart that began unpinned goes back to being unpinned.
    session->StartData = ChartData();
    session->DraggedPoint = point;
    session->StartLocalDateTime = ChartDateTime();
    session->StartInstant = PinnedDateTimeUtc();
    try {
        session->Course = OpenCourse(*session);
    } catch (const ArgumentOutOfRangeException& error) {
        PostNotice(std::string(error.what()));
        return;
    } catch (...) {
        // The wheel calls this from its pointer handler: a failure ends the drag before it starts.
        Log(Logging::LogLevel::Warning, std::current_exception(), "Beginning an aspect drag failed");
        return;
    }
    // The session is published only once its course exists, so the failures above leave no session
    // and no frozen houses behind. It must also be set before the loop starts, because the loop
    // stops as soon as m_session is not its own session.
    m_session = session;
    FreezeHouses();
    AspectDragCourseResolved().Raise(this, session->Course);
    // Without a search service the session still exists, but no loop runs and FollowAspectDrag
    // ignores the pointer; the drop then just restores the start.
    if (Services().TransitSearchService) TaskGuard::Detach(RunAspectDragAsync(session));
}

void TransitingChartViewModelBase::FollowAspectDrag(const ChartBodyAspectDragRequest& request) {
    if (!m_session || m_session->Faulted || !Services().TransitSearchService) return;
    // Only the newest request is kept. If the pointer moves three times during one search, the
    // first two positions are skipped and the loop continues with the third.
    m_session->LatestRequest = std::make_shared<const ChartBodyAspectDragRequest>(request);
    // A running loop picks the new request up.
    if (!m_session->IsRunning) TaskGuard::Detach(RunAspectDragAsync(m_session));
}

// Only the chart's own reference is dropped. A running loop or a landing holds the session through
// its own shared pointer, so it can still read the course and the start moment, and the loop ends
// at its next test.
void TransitingChartViewModelBase::EndAspectDrag() {
    if (!m_session) return;
    m_session->Cancellation.request_stop();
    m_session.reset();
}

QCoro::Task<void> TransitingChartViewModelBase::RunAspectDragAsync(SessionPtr session) {
    // The lifetime token and the logger are taken while the chart certainly exists. After a wait
    // the chart may be gone, and the handlers at the end use only these locals and the session.
    const RunToken lifetime = Tasks().Lifetime();
    const auto logger = Logger();
    const std::stop_token token = session->Cancellation.get_token();
    session->IsRunning = true;
    try {
        // The order of the tests matters: m_session belongs to the chart, so it may be read only
        // after the chart is known to be alive.
        while (lifetime.IsOwnerAlive() && m_session == session && !session->Faulted) {
            // This turn keeps its own reference, so a request arriving during a wait replaces
            // LatestRequest without changing this one. Requests are compared by pointer, so a new
            // request with the same rotation still counts as new.
            const auto latest = session->LatestRequest;
            std::optional<AspectDragQuery> query;
            if (!latest) {
                // The pointer has not moved yet: learn the first open legs of both sides.
                query = session->Course->NextQuery(TransitSearchDirection::Next, 0.0, 0);
                if (!query) query = session->Course->NextQuery(TransitSearchDirection::Previous, 0.0, 0);
                // Leaving the loop with nothing to learn is not final, because FollowAspectDrag
                // starts it again with the next pointer position.
                if (!query) break;
            } else if (latest == session->ShownRequest) {
                // The pointer rests: learn one leg beyond it.
                query = session->Course->NextQuery(SideOf(latest->Rotation), std::abs(latest->Rotation), 1);
                if (!query) break;
            } else {
                const AspectDragLocation location = session->Course->Locate(latest->Rotation);
                if (std::holds_alternative<Interaction::Uncovered>(location)) {
                    // The sign of the rotation picks the side and its size the distance: -200 asks
                    // for the Previous side out to 200 degrees.
                    query = session->Course->NextQuery(SideOf(latest->Rotation), std::abs(latest->Rotation), 0);
                    if (!query) {
                        // Marking the request as shown sends the next turn into the resting
                        // branch, which ends the loop if there is no further leg either. Without
                        // the mark the same uncovered position would be tried again without end.
                        session->ShownRequest = latest; // nothing more can be learned for it
                        continue;
                    }
                } else {
                    // The request counts as shown whatever ShowFollowedAsync makes of it, even if
                    // no moment is found or the ephemeris ends. The loop then goes on to learn
                    // ahead instead of repeating the same search.
                    session->ShownRequest = latest;
                    auto show = ShowFollowedAsync(session, *latest, location);
                    co_await std::move(show);
                    continue;
                }
            }
            auto discover = DiscoverAsync(session, *query, token);
            co_await std::move(discover);
        }
    } catch (const OperationCanceledException&) {
    } catch (...) {
        // A fault stops the following for the rest of this drag, since FollowAspectDrag ignores
        // faulted sessions. The drop does not test the flag, so it still tries to land.
        session->Faulted = true;
        if (logger) logger->LogWarning(std::current_exception(), "Following an aspect drag failed");
    }
    session->IsRunning = false;
}

// ---------------------------------------------------------------------------------------------------
// The course

QCoro::Task<void> TransitingChartViewModelBase::DiscoverAsync(SessionPtr session, AspectDragQuery query,
                                                              std::stop_token token) {
    const RunToken lifetime = Tasks().Lifetime();
    const auto service = Services().TransitSearchService;
    // The first leg starts from the stored start moment, which keeps its local time and pin as
    // they were. Later legs start where the query says, converted from its Julian day.
    const DragMoment anchor = query.LegIndex == 0 ? session->StartMoment() : MomentAt(query.FromJulianDay);
    MotionSearchRequest request;
    // Only the base part of the request is assigned here, with the settings shared by all
    // searches. The anchor, body and direction are set afterwards so that the drag's own values
    // stand.
    static_cast<SearchRequestBase&>(request) = SearchAnchor();
    request.AnchorLocalDateTime = anchor.Local;
    request.AnchorInstant = anchor.Instant;
    request.Body = session->DraggedPoint.Body;
    request.Direction = query.Direction;
    try {
        std::optional<Interaction::AspectDragAnswer> answer;
        if (query.Kind == AspectDragQueryKind::Station) {
            auto search = service->FindStationAsync(request, token);
            const auto station = co_await std::move(search);
            // A station answers with its instant and the travel to it, while a return carries no
            // travel. If the search finds nothing, the answer stays empty and is still handed to
            // Extend.
            if (station) answer = Interaction::AspectDragAnswer{station->Instant.JulianDayNbr(), station->Travel};
        } else {
            auto search = service->FindReturnAsync(request, token);
            const auto found = co_await std::move(search);
            if (found) answer = Interaction::AspectDragAnswer{found->Instant.JulianDayNbr(), 0.0};
        }
        // A cancelled search may come back without a result, and this test keeps that from
        // entering the course as a real answer.
        if (token.stop_requested()) throw OperationCanceledException();
        session->Course = session->Course->Extend(query, answer);
    } catch (const SwissEphemeris::EphemerisRangeException&) {
        // The failure is kept so that a drop beyond the range can tell the user why. Only the
        // direction of this query is blocked; the other side can still be explored.
        session->BlockedBy = std::current_exception();
        session->Course = session->Course->Block(query.Direction);
    }
    // During a landing EndAspectDrag has already cleared m_session, so the course still grows for
    // the landing but is no longer announced to the wheel.
    if (lifetime.IsOwnerAlive() && m_session == session) AspectDragCourseResolved().Raise(this, session->Course);
}

QCoro::Task<AspectDragLocation> TransitingChartViewModelBase::CoverAsync(SessionPtr session, double rotation,
                                                                         std::stop_token token) {
    const RunToken lifetime = Tasks().Lifetime();
    while (true) {
        // DiscoverAsync returns normally even if the chart died during its search, so this test
        // must come before the next call that uses the chart.
        if (!lifetime.IsOwnerAlive()) throw OperationCanceledException();
        AspectDragLocation location = session->Course->Locate(rotation);
        if (!std::holds_alternative<Interaction::Uncovered>(location)) co_return location;
        const auto query = session->Course->NextQuery(SideOf(rotation), std::abs(rotation), 0);
        // With nothing left to ask, the rotation stays uncovered. The landing turns that into a
        // notice, using the text of BlockedBy if there is one.
        if (!query) co_return Interaction::Uncovered{};
        auto discover = DiscoverAsync(session, *query, token);
        co_await std::move(discover);
    }
}

// The result carries both the local time and the instant, so a repeated hour stays unambiguous
// when the chart moves there.
TransitingChartViewModelBase::DragMoment TransitingChartViewModelBase::MomentAt(double julianDay) const {
    const DateTimeUTC instant(julianDay);
    return DragMoment{instant.ToDateTime(Location()->TimeZoneId()), instant};
}

double TransitingChartViewModelBase::JulianDayOf(const DragMoment& moment) const {
    if (moment.Instant) return moment.Instant->JulianDayNbr();
    return DateTimeUTC(moment.Local, Location()->TimeZoneId(), SwissEphemeris::AmbiguousTimeResolution::Default)
        .JulianDayNbr();
}

TransitSearchRequest TransitingChartViewModelBase::BuildNewGroundSearch(const AspectDragSession& session,
                                                                        const Interaction::OnNewGround& location) const {
    // The drop calls this again to word its notice, so the notice describes the same search that
    // found nothing.
    const DragMoment anchor = location.AnchorIsStart ? session.StartMoment() : MomentAt(location.AnchorJulianDay);
    TransitSearchRequest request;
    static_cast<SearchRequestBase&>(request) = SearchAnchor();
    request.AnchorLocalDateTime = anchor.Local;
    request.AnchorInstant = anchor.Instant;
    request.Body = session.DraggedPoint.Body;
    request.TargetDegree = DragSnapResolver::Normalize(location.Degree);
    request.Direction = location.Direction;
    return request;
}

QCoro::Task<std::optional<TransitingChartViewModelBase::DragMoment>>
TransitingChartViewModelBase::MomentOfAsync(SessionPtr session, AspectDragLocation location, std::stop_token token) {
    // A location with a known moment needs no search. The start is returned as stored rather than
    // rebuilt from its Julian day, so coming back to it does not pin an unpinned chart.
    if (const auto* at = std::get_if<Interaction::AtMoment>(&location))
        co_return at->IsStart ? session->StartMoment() : MomentAt(at->JulianDay);
    const auto* ground = std::get_if<Interaction::OnNewGround>(&location);
    if (!ground) co_return std::nullopt;
    const auto service = Services().TransitSearchService;
    // The lambda owns a share of the service, so the search does not reach it through the chart.
    SearchFunction<TransitSearchRequest> search = [service](TransitSearchRequest r, std::stop_token t) {
        return service->FindTransitAsync(std::move(r), t);
    };
    ReanchorFunction<TransitSearchRequest> reanchor = &ReanchorTransit;
    // The occurrence matters because a body that turns can cross one degree several times:
    // forwards, backwards and forwards again makes three passes, and the pointer's place on the
    // course tells which one is meant.
    auto passes = FindOccurrenceAsync<TransitSearchRequest>(BuildNewGroundSearch(*session, *ground), ground->Occurrence,
                                                            std::move(search), std::move(reanchor), token);
    const SearchResult found = co_await std::move(passes);
    if (!found) co_return std::nullopt;
    co_return DragMoment{found->LocalDateTime, found->Instant};
}

// ---------------------------------------------------------------------------------------------------
// Showing a followed moment

QCoro::Task<void> TransitingChartViewModelBase::ShowFollowedAsync(SessionPtr session, ChartBodyAspectDragRequest request,
                                                                  AspectDragLocation location) {
    const RunToken lifetime = Tasks().Lifetime();
    const std::stop_token token = session->Cancellation.get_token();
    std::optional<DragMoment> shown;
    try {
        auto momentOf = MomentOfAsync(session, location, token);
        const auto moment = co_await std::move(momentOf);
        // Without a moment the chart stays as it is. The chart must also be alive here, because
        // the next step calculates through it.
        if (!moment || !lifetime.IsOwnerAlive()) co_return;
        auto resolve = ResolveShownMomentAsync(session, request, *moment, token);
        shown = co_await std::move(resolve);
    } catch (const SwissEphemeris::EphemerisRangeException&) {
        co_return; // the chart stays at the last shown moment
    }
    if (!lifetime.IsOwnerAlive() || m_session != session) co_return;
    const auto& pinned = PinnedDateTimeUtc();
    // The presence of the pins is compared before their values, so the pinned instant is read only
    // when both exist. Two moments with the same local time but different instants, as in a
    // repeated hour, count as different.
    const bool differs = shown->Local != ChartDateTime() || shown->Instant.has_value() != pinned.has_value() ||
                         (shown->Instant && shown->Instant->JulianDayNbr() != pinned->JulianDayNbr());
    if (!differs) co_return;
    MoveTo(shown->Local, shown->Instant);
    // The flag is set only after a real move. Restore reads it to decide whether there is anything
    // to take back.
    session->HasMoved = true;
}

QCoro::Task<TransitingChartViewModelBase::DragMoment>
TransitingChartViewModelBase::ResolveShownMomentAsync(SessionPtr session, ChartBodyAspectDragRequest, DragMoment moment,
                                                      std::stop_token token) {
    const RunToken lifetime = Tasks().Lifetime();
    const auto service = Services().TransitSearchService;
    auto calculation = CalculateUnpublishedAsync(moment, token);
    const auto data = co_await std::move(calculation);
    // Without a calculated chart there is nothing to snap to, so the followed moment is returned
    // as it came.
    if (!data || !lifetime.IsOwnerAlive() || m_session != session) co_return moment;
    const auto found = data->FindPoint(ChartPointGroup::Primary, session->DraggedPoint.Body.Nbr);
    if (!found) co_return moment;
    const ChartEngine::ChartPoint point = *found;
    std::vector<Interaction::SnapTarget> targets = DragSnapResolver::BuildAspectTargets(*data, point);
    DragMoment shown = moment;

    // Each turn ends the loop or removes one target from the list. The searches start from the
    // followed moment every time, so a rejected target does not shift the next attempt.
    while (true) {
        // Each turn reads the chart's place again: only while the chart lives.
        if (!lifetime.IsOwnerAlive()) throw OperationCanceledException();
        const auto snap = DragSnapResolver::Resolve(point.Longitude, targets);
        // The search is skipped when no target is near, when the target has no point behind it, or
        // when the body already stands within 1e-7 degrees of the target; the followed moment is
        // then shown as it is.
        if (!snap.Target || !snap.Target->Point ||
            ZodiacMath::AbsDegreeDifference(point.Longitude, snap.Target->Degree) <= 1e-7)
            break;
        const Interaction::SnapTarget target = *snap.Target;
        SearchResult exact;
        try {
            auto nearest = FindNearestAspectAsync(service, point.Body, target.Point->Body, target.CycleAngle, moment, token);
            exact = co_await std::move(nearest);
        } catch (const SwissEphemeris::EphemerisRangeException&) {
            // An aspect beyond the ephemeris range is treated like one that was not found, so the
            // drag goes on unsnapped.
            exact.reset();
        }
        if (!lifetime.IsOwnerAlive()) throw OperationCanceledException();
        if (!exact) break;
        // The orb is brought into -180 to 180 so that it keeps its side across 0 degrees. A point
        // at 2 with a target at 358 gives 4; a point at 358 with a target at 2 gives 356, which
        // becomes -4.
        double orb = ZodiacMath::Norm360(point.Longitude - target.Degree);
        if (orb > 180.0) orb -= 360.0;
        auto window = LeavesSnapWindowAsync(service, point.Body, target.Point->Body, target.CycleAngle, orb, moment,
                                            *exact, token);
        const bool leaves = co_await std::move(window);
        if (!lifetime.IsOwnerAlive()) throw OperationCanceledException();
        if (!leaves) {
            shown = DragMoment{exact->LocalDateTime, exact->Instant};
            break;
        }
        // Beyond a loop of the separation the exact aspect is not this pointer's: try the next target.
        targets.erase(std::find(targets.begin(), targets.end(), target));
    }
    if (token.stop_requested()) throw OperationCanceledException();
    // The judgement carries only the targets that were not rejected above, and it goes out only
    // while this drag is still the current one.
    if (lifetime.IsOwnerAlive() && m_session == session)
        AspectDragTargetsResolved().Raise(this, Interaction::AspectDragJudgement{targets, point.Longitude});
    co_return shown;
}

QCoro::Task<std::optional<ChartEngine::ChartData>>
TransitingChartViewModelBase::CalculateUnpublishedAsync(DragMoment moment, std::stop_token token) {
    if (!IsEngineReady()) co_return std::nullopt;
    const auto calculator = Services().ChartCalculator;
    // The request is the chart's ordinary one with just the primary moment exchanged, so bodies,
    // houses and aspects are judged by the current settings. The result goes to the caller and is
    // not shown.
    ChartEngine::ChartCalculationRequest request = BuildRequest();
    request.Primary = ChartEngine::ChartMoment(moment.Local, request.Primary.Location(), moment.Instant);
    try {
        auto calculation = calculator->CalculateAsync(std::move(request), token);
        ChartEngine::ChartData data = co_await std::move(calculation);
        if (token.stop_requested()) throw OperationCanceledException();
        co_return data;
    } catch (const OperationCanceledException&) {
        // Cancellation has to pass through before the general handler, which would otherwise turn
        // it into a failed calculation and let the caller carry on.
        throw;
    } catch (...) {
        co_return std::nullopt; // followed without snapping
    }
}

// ---------------------------------------------------------------------------------------------------
// Exact aspects and the snap window

QCoro::Task<TransitingChartViewModelBase::SearchResult> TransitingChartViewModelBase::FindNearestAspectAsync(
    std::shared_ptr<ITransitSearchService> service, SwissEphemeris::Body bodyA, SwissEphemeris::Body bodyB,
    double cycleAngle, DragMoment moment, std::stop_token token) {
    const double anchor = JulianDayOf(moment);
    AspectSearchRequest next;
    static_cast<SearchRequestBase&>(next) = SearchAnchor();
    next.AnchorLocalDateTime = moment.Local;
    // The forward search starts 1e-6 days early and the backward one equally late, so their ranges
    // overlap around the anchor. Without this an aspect exact at the anchor could be missed by
    // both.
    next.AnchorInstant = DateTimeUTC(anchor - EdgeDays);
    next.BodyA = bodyA;
    next.BodyB = bodyB;
    next.CycleAngle = cycleAngle;
    next.Direction = TransitSearchDirection::Next;
    AspectSearchRequest previous = next;
    previous.AnchorInstant = DateTimeUTC(anchor + EdgeDays);
    previous.Direction = TransitSearchDirection::Previous;

    // Both searches are created before either is awaited. WithinRangeAsync gives a pair of result
    // and range failure, so running out of ephemeris on one side does not discard what the other
    // side finds.
    auto nextSearch = WithinRangeAsync(service->FindAspectAsync(std::move(next), token));
    auto previousSearch = WithinRangeAsync(service->FindAspectAsync(std::move(previous), token));
    const auto after = co_await std::move(nextSearch);
    const auto before = co_await std::move(previousSearch);
    if (token.stop_requested()) throw OperationCanceledException();

    if (after.first && before.first) {
        const double toAfter = std::abs(after.first->Instant.JulianDayNbr() - anchor);
        const double toBefore = std::abs(before.first->Instant.JulianDayNbr() - anchor);
        // The nearer one wins: 0.4 days before beats 1.1 days after. On a tie, as when both find
        // the aspect at the anchor, the later search's result is taken.
        co_return toBefore < toAfter ? before.first : after.first;
    }
    if (after.first) co_return after.first;
    if (before.first) co_return before.first;
    // A range failure is raised only when neither side has a result. Callers can thus tell the end
    // of the ephemeris from an aspect that was simply not found.
    if (after.second) std::rethrow_exception(after.second);
    if (before.second) std::rethrow_exception(before.second);
    co_return std::nullopt;
}

QCoro::Task<bool> TransitingChartViewModelBase::LeavesSnapWindowAsync(std::shared_ptr<ITransitSearchService> service,
                                                                      SwissEphemeris::Body bodyA,
                                                                      SwissEphemeris::Body bodyB, double cycleAngle,
                                                                      double orb, DragMoment moment,
                                                                      TransitSearchResult exact, std::stop_token token) {
    const double anchor = JulianDayOf(moment);
    const double exactDay = exact.Instant.JulianDayNbr();
    const double gap = std::abs(anchor - exactDay);
    // The followed moment is practically the exact one, so there is no stretch between them in
    // which the window could be left.
    if (gap <= EdgeDays) co_return false;
    // The window is the orb itself but at least 1.5 degrees, on the orb's side: 0.8 becomes 1.5,
    // -0.8 becomes -1.5 and -4 stays -4. With a cycle angle of 90, an orb of -4 puts the edge at
    // 86.
    const double window = std::copysign(std::max(std::abs(orb), 1.5), orb);
    AspectSearchRequest request;
    static_cast<SearchRequestBase&>(request) = SearchAnchor();
    request.AnchorLocalDateTime = exact.LocalDateTime;
    request.AnchorInstant = exact.Instant;
    request.BodyA = bodyA;
    request.BodyB = bodyB;
    request.CycleAngle = DragSnapResolver::Normalize(cycleAngle + window);
    // From the exact moment towards the followed one.
    request.Direction = anchor > exactDay ? TransitSearchDirection::Next : TransitSearchDirection::Previous;
    auto search = WithinRangeAsync(service->FindAspectAsync(std::move(request), token));
    const auto edge = co_await std::move(search);
    if (token.stop_requested()) throw OperationCanceledException();
    // The window is left if its edge is reached before the followed moment. With the exact aspect
    // on day 100 and the followed moment on day 103, an edge on day 102 gives true. For a large
    // orb the edge is the followed moment itself, and the small margin keeps that from counting.
    // No edge found gives false.
    co_return edge.first && std::abs(edge.first->Instant.JulianDayNbr() - exactDay) < gap - EdgeDays;
}

// ---------------------------------------------------------------------------------------------------
// Landing

QCoro::Task<std::optional<double>> TransitingChartViewModelBase::RawOrbAsync(ChartBodyAspectDragRequest request,
                                                                             ChartEngine::ChartPoint targetPoint,
                                                                             DragMoment moment, std::stop_token token) {
    auto calculation = CalculateUnpublishedAsync(moment, token);
    const auto data = co_await std::move(calculation);
    // An empty result means the orb is unknown, either because the calculation failed or because
    // one of the two bodies is not among the chart's primary points. The landing then goes to the
    // exact aspect without a window test.
    if (!data) co_return std::nullopt;
    const auto a = data->FindPoint(ChartPointGroup::Primary, request.Point.Body.Nbr);
    const auto b = data->FindPoint(ChartPointGroup::Primary, targetPoint.Body.Nbr);
    if (!a || !b) co_return std::nullopt;
    co_return ZodiacMath::SignedSeparation(a->Longitude - b->Longitude, request.CycleAngle);
}

QCoro::Task<void> TransitingChartViewModelBase::DropAspectDragAsync(const ChartBodyAspectDragRequest& dropped) {
    // Copied before anything waits: the caller's object need not outlive the landing.
    const ChartBodyAspectDragRequest request = dropped;
    const SessionPtr session = m_session;
    if (!session) co_return;
    // This stops the following loop through the session's own token. The landing must therefore
    // not use that token, and takes a new one from the jump source below.
    EndAspectDrag(); // its course stays with the session for the landing
    const auto service = Services().TransitSearchService;
    if (!service) {
        ThawHouses();
        Restore(*session, std::nullopt);
        co_return;
    }
    const RunToken lifetime = Tasks().Lifetime();
    const auto logger = Logger();
    const std::stop_token token = RenewJumpSource();
    // This has to be asked after every wait before the chart is touched. It fails when the chart
    // is gone or when something newer has cancelled the landing.
    const auto current = [&] { return lifetime.IsOwnerAlive() && !token.stop_requested(); };
    // A landing that was cancelled (a typed date, a location change, a jump) lets the held houses go,
    // however its search ended; only a newer drag keeps the houses it holds.
    const auto releaseUnlessDragging = [&] {
        if (lifetime.IsOwnerAlive() && !m_session) ThawHouses();
    };
    try {
        // The drop can come before the loop has explored far enough, so the course is first
        // extended to the dropped rotation.
        auto cover = CoverAsync(session, request.Rotation, token);
        const AspectDragLocation location = co_await std::move(cover);
        if (!current()) throw OperationCanceledException();
        if (std::holds_alternative<Interaction::Uncovered>(location)) {
            ThawHouses();
            Restore(*session, session->BlockedBy ? MessageOf(session->BlockedBy)
                                                 : "The " + session->DraggedPoint.Body.Name +
                                                       " drag reaches no moment within the ephemeris range.");
            co_return;
        }
        auto momentOf = MomentOfAsync(session, location, token);
        const auto moment = co_await std::move(momentOf);
        if (!current()) throw OperationCanceledException();
        if (!moment) {
            ThawHouses();
            // Only a location on new ground involved a search, so only then is there a notice to
            // show.
            const auto* ground = std::get_if<Interaction::OnNewGround>(&location);
            Restore(*session, ground ? std::optional<std::string>(
                                           BuildNoTransitNotice(BuildNewGroundSearch(*session, *ground)))
                                     : std::nullopt);
            co_return;
        }
        if (!request.TargetPoint) {
            ThawHouses();
            LandOn(*this, *moment);
            co_return;
        }
        auto raw = RawOrbAsync(request, *request.TargetPoint, *moment, token);
        const auto orb = co_await std::move(raw);
        if (!current()) throw OperationCanceledException();
        // The dropped moment is already exact within 1e-7 degrees, so it is kept and no search is
        // made.
        if (orb && std::abs(*orb) <= 1e-7) {
            ThawHouses();
            LandOn(*this, *moment);
            co_return;
        }
        auto nearest = FindNearestAspectAsync(service, session->DraggedPoint.Body, request.TargetPoint->Body,
                                              request.CycleAngle, *moment, token);
        const SearchResult exact = co_await std::move(nearest);
        if (!current()) throw OperationCanceledException();
        if (!exact) {
            ThawHouses();
            Restore(*session, BuildNoAspectNotice(request, *request.TargetPoint));
            co_return;
        }
        bool outside = false;
        // As in the following, an exact aspect is refused if the separation leaves the snap window
        // on the way to it. The chart then lands on the dropped moment, not on the aspect.
        if (orb) {
            auto window = LeavesSnapWindowAsync(service, session->DraggedPoint.Body, request.TargetPoint->Body,
                                                request.CycleAngle, *orb, *moment, *exact, token);
            outside = co_await std::move(window);
            if (!current()) throw OperationCanceledException();
        }
        ThawHouses();
        LandOn(*this, outside ? *moment : DragMoment{exact->LocalDateTime, exact->Instant});
    } catch (const OperationCanceledException&) {
        releaseUnlessDragging();
    } catch (const SwissEphemeris::EphemerisRangeException& error) {
        // A failure after cancellation shows no notice and does not move the chart, because what
        // cancelled the landing now decides where the chart stands.
        if (current())
            Land(*session, std::nullopt, std::string(error.what()));
        else
            releaseUnlessDragging();
    } catch (const std::exception& error) {
        if (logger) logger->LogError(std::current_exception(), "Landing an aspect drag failed");
        if (current())
            Land(*session, std::nullopt, "Landing the drag failed: " + std::string(error.what()));
        else
            releaseUnlessDragging();
    }
}

// With no drag in progress this does nothing, so it may be called more than once. No search is
// involved, and the chart goes straight back to its start without a notice.
void TransitingChartViewModelBase::CancelAspectDrag() {
    const SessionPtr session = m_session;
    if (!session) return;
    EndAspectDrag();
    ThawHouses();
    Restore(*session, std::nullopt);
}

void TransitingChartViewModelBase::Land(const AspectDragSession& session, std::optional<DragMoment> moment,
                                        std::optional<std::string> notice) {
    ThawHouses();
    if (!moment) {
        Restore(session, std::move(notice));
        return;
    }
    LandOn(*this, *moment);
}

void TransitingChartViewModelBase::Restore(const AspectDragSession& session, std::optional<std::string> notice) {
    // A chart that was moved is sent back to its start moment, and the notice has to be set before
    // that move so it is waiting when the chart arrives. An unmoved chart gets no new calculation,
    // so its notice is posted at once.
    if (session.HasMoved) {
        // The notice waits for the chart of the start moment, so the returning chart does not wipe it.
        SetPendingNotice(std::move(notice), session.StartLocalDateTime);
        MoveTo(session.StartLocalDateTime, session.StartInstant);
        return;
    }
    if (notice) PostNotice(std::move(notice));
}

std::string TransitingChartViewModelBase::BuildNoAspectNotice(const ChartBodyAspectDragRequest& request,
                                                              const ChartEngine::ChartPoint& targetPoint) {
    const std::string pair = request.Point.Body.Name + "\u2013" + targetPoint.Body.Name;
    // The conjunction is recognised by a cycle angle of exactly 0. Other aspects are named by the
    // request's aspect angle, not by the cycle angle used for the search.
    if (request.CycleAngle == 0.0) return "No " + pair + " conjunction within the ephemeris range.";
    return "No " + pair + " aspect at " + Layout::DirectionText::FormatAngle(request.Aspect) +
           " within the ephemeris range.";
}

} // namespace Lumo::Controls::Charts::ViewModels
