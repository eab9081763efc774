// The jumps of a transiting chart: the Next and Previous menus of a body, aspect and station jumps,
// and body drops, all through the one cancellable jump routine.
#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"

#include "ChartEngine/ChartAspectKind.h"
#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/LandingMoment.h"
#include "Controls.Charts/Interaction/AspectReachability.h"
#include "Controls.Charts/Interaction/DragSnapResolver.h"
#include "SwissEphemeris/BodyRecordText.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"
#include "SwissEphemeris/EphemerisRangeException.h"

#include <algorithm>
#include <cmath>

namespace Lumo::Controls::Charts::ViewModels {

using ChartEngine::ChartPoint;
using ChartEngine::ChartPointGroup;
using Interaction::DragSnapResolver;
using Interaction::TransitSearchDirection;

namespace {
// NaN counts as equal to NaN here, so a candidate that holds one still compares equal to itself.
// Otherwise the comparison is exact, with no tolerance.
bool SameReal(double a, double b) noexcept { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Any value other than Previous reads as "next".
const char* DirectionWord(TransitSearchDirection direction) {
    return direction == TransitSearchDirection::Previous ? "previous" : "next";
}

// The group is part of the identity because one body number can occur in two groups of a paired
// chart. The longitude is left out, so a point remembered from before a jump still matches after
// the body has moved.
bool SamePoint(const ChartPoint& a, const ChartPoint& b) noexcept {
    return a.Group == b.Group && a.Body.Nbr == b.Body.Nbr;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The candidate record

bool operator==(const TransitingChartViewModelBase::AspectJumpCandidate& a,
                const TransitingChartViewModelBase::AspectJumpCandidate& b) noexcept {
    // The first half settles whether both partners exist or both are absent. Only then does the
    // second half dereference them, and testing a alone is enough by that point.
    const bool partnersEqual = a.MovingPartner.has_value() == b.MovingPartner.has_value() &&
                               (!a.MovingPartner || a.MovingPartner->Nbr == b.MovingPartner->Nbr);
    // Bodies compare by number alone, while the two points use their own equality. The angles go
    // through SameReal so that NaN does not break equality.
    return a.Point == b.Point && a.Partner == b.Partner && SameReal(a.Aspect, b.Aspect) && SameReal(a.Target, b.Target) &&
           a.Mover.Nbr == b.Mover.Nbr && partnersEqual;
}

std::string TransitingChartViewModelBase::AspectJumpCandidate::ToString() const {
    using SwissEphemeris::Detail::RecordNumberText;
    // An absent MovingPartner prints as empty text after its label, so the record keeps the same
    // fields in both chart modes.
    return "AspectJumpCandidate { Point = " + Point.ToString() + ", Partner = " + Partner.ToString() +
           ", Aspect = " + RecordNumberText(Aspect) + ", Mover = " + Mover.ToString() +
           ", MovingPartner = " + (MovingPartner ? MovingPartner->ToString() : std::string()) +
           ", Target = " + RecordNumberText(Target) + " }";
}

// ---------------------------------------------------------------------------------------------------
// The menu

void TransitingChartViewModelBase::PopulateEntityMenuItems(const ChartEntity& entity,
                                                           ObservableList<ChartEntityMenuItem>& items) {
    // get_if gives null for an entity that is not a body. Such an entity, or a chart with no
    // search service, gets the base class's items alone.
    const auto* body = std::get_if<BodyEntity>(&entity);
    if (!body || !Services().TransitSearchService) {
        ChartViewModelBase::PopulateEntityMenuItems(entity, items);
        return;
    }
    const ChartPoint& point = body->Point;
    bool stationsOffered = false;
    // Station entries need a primary point and an origin that is not topocentric, and the body's
    // number must be among the stationing bodies of the catalogue for that origin. In other cases
    // they are left out, not greyed.
    if (point.Group == ChartPointGroup::Primary && CoordinateOrigin() != SwissEphemeris::CoordinateOrigin::Topocentric) {
        const auto catalogue = SwissEphemeris::EphemerisBodiesFactory::Build(CoordinateOrigin());
        const auto stationing = catalogue->GetStationingBodies();
        stationsOffered = std::any_of(stationing.begin(), stationing.end(),
                                      [&](const SwissEphemeris::Body& b) { return b.Nbr == point.Body.Nbr; });
    }
    // This is the same builder the aspect command runs, so the entry is enabled exactly when there
    // is at least one candidate to search for at this moment.
    const bool aspectsAvailable = !BuildAspectJumpCandidates(point).empty();

    items.Add(BuildJumpSubmenu("Next", TransitSearchDirection::Next, point, stationsOffered, aspectsAvailable));
    items.Add(BuildJumpSubmenu("Previous", TransitSearchDirection::Previous, point, stationsOffered, aspectsAvailable));
    // Counted after the two submenus are added, so the index marks where the base items begin.
    // With an empty list at the start it is 2, and the separator goes in at index 2 if the base
    // class adds anything. If it adds nothing, no separator is left dangling at the end.
    const std::size_t before = items.Count();
    ChartViewModelBase::PopulateEntityMenuItems(entity, items);
    if (items.Count() > before) items.Insert(before, ChartEntityMenuItem::Separator());
}

// Builds one direction's submenu. Each entry carries its whole request as the command parameter,
// so the command needs no other state to know what was clicked. The aspect entry is always present
// and may be disabled, while the station entries are present only when offered.
ChartEntityMenuItem TransitingChartViewModelBase::BuildJumpSubmenu(const std::string& caption,
                                                                   TransitSearchDirection direction,
                                                                   const ChartPoint& point, bool stationsOffered,
                                                                   bool aspectsAvailable) const {
    // The caption is also the stem of the automation ids: "Next" gives
    // ChartEntityMenuItem_NextAspect. Changing a caption therefore changes the ids too.
    const std::string prefix = "ChartEntityMenuItem_" + caption;
    std::vector<ChartEntityMenuItem> entries;
    entries.push_back(ChartEntityMenuItem{.Header = "Aspect",
                                          .Command = m_jumpToAspectCmd,
                                          .CommandParameter = AspectJumpRequest{point, direction},
                                          .AutomationId = prefix + "Aspect",
                                          .IsEnabled = aspectsAvailable});
    if (stationsOffered) {
        entries.push_back(ChartEntityMenuItem{
            .Header = "Retrograde Station",
            .Command = m_jumpToStationCmd,
            .CommandParameter = StationJumpRequest{point.Body, direction, SwissEphemeris::MotionState::Retrograde},
            .AutomationId = prefix + "RetrogradeStation",
            .IsEnabled = true});
        entries.push_back(ChartEntityMenuItem{
            .Header = "Direct Station",
            .Command = m_jumpToStationCmd,
            .CommandParameter = StationJumpRequest{point.Body, direction, SwissEphemeris::MotionState::Direct},
            .AutomationId = prefix + "DirectStation",
            .IsEnabled = true});
    }
    // The submenu itself stays enabled even when its only entry is a disabled one, so it can still
    // be opened.
    return ChartEntityMenuItem{.Header = caption,
                               .AutomationId = prefix,
                               .Items = std::make_shared<const std::vector<ChartEntityMenuItem>>(std::move(entries)),
                               .IsEnabled = true};
}

// ---------------------------------------------------------------------------------------------------
// Candidates

std::vector<TransitingChartViewModelBase::AspectJumpCandidate>
TransitingChartViewModelBase::BuildAspectJumpCandidates(const ChartPoint& point) const {
    // An empty list is a normal answer: the menu turns it into a disabled entry, and a jump
    // started with it ends in the "No ... aspect" notice.
    std::vector<AspectJumpCandidate> candidates;
    const auto& data = ChartData();
    if (!data || !data->AspectDefinitions || data->AspectDefinitions->empty() || !data->Points) return candidates;

    // With pairing, aspects run between groups, so points of the clicked point's own group are
    // passed over.
    if (data->TransitPairing) {
        for (const ChartPoint& other : *data->Points) {
            if (other.Group == point.Group) continue;
            // Either side may be clicked. A clicked primary point is itself the mover against each
            // point of the other group; a clicked point of another group stays fixed and the other
            // point moves towards it.
            const bool clickedMoves = point.Group == ChartPointGroup::Primary;
            const ChartPoint& mover = clickedMoves ? point : other;
            const ChartPoint& natal = clickedMoves ? other : point;
            // A diurnal angle is refused only as the mover. As the fixed side it still yields
            // candidates.
            if (mover.IsDiurnalAngle()) continue;
            for (const auto& definition : *data->AspectDefinitions) {
                // Each definition gives one target, measured forward from the fixed point's
                // longitude: a natal point at 10 degrees with an angle of 90 gives a target of
                // 100. The empty MovingPartner marks Target as a degree to transit, which later
                // selects FindTransitAsync.
                const double aspect = DragSnapResolver::Normalize(definition.Angle);
                candidates.push_back(AspectJumpCandidate{point, other, aspect,
                                                         DragSnapResolver::Normalize(natal.Longitude + aspect),
                                                         mover.Body, std::nullopt});
            }
        }
        return candidates;
    }

    // Without pairing only a moving body has aspects to reach, with the other moving bodies.
    if (point.Group != ChartPointGroup::Primary || point.IsDiurnalAngle()) return candidates;
    // Targets with an aspect of zero are kept only if some definition normalizes to exactly zero;
    // otherwise the loop below drops them.
    const bool conjunctionAllowed =
        std::any_of(data->AspectDefinitions->begin(), data->AspectDefinitions->end(),
                    [](const ChartEngine::AspectDefinition& d) { return DragSnapResolver::Normalize(d.Angle) == 0.0; });
    for (const auto& target : DragSnapResolver::BuildAspectTargets(*data, point)) {
        // The null test must come first, since the body number is read through the pointer. The
        // second test keeps a body from being paired with itself.
        if (!target.Point || target.Point->Body.Nbr == point.Body.Nbr) continue;
        if (target.Aspect == 0.0 && !conjunctionAllowed) continue;
        // Pairs that cannot reach the angle under this origin and reference plane are dropped
        // here, so they cost no search and cannot enable the menu entry on their own.
        if (!Interaction::AspectReachability::IsReachable(point.Body.Nbr, target.Point->Body.Nbr, target.CycleAngle,
                                                         data->Frame.CoordinateOrigin, data->Frame.ReferencePlane))
            continue;
        // Here Target holds the cycle angle between two moving bodies, not a degree of the zodiac.
        // Setting MovingPartner tells the search to read it that way.
        candidates.push_back(
            AspectJumpCandidate{point, *target.Point, target.Aspect, target.CycleAngle, point.Body, target.Point->Body});
    }
    return candidates;
}

// Finds the aspect in the present chart data that matches a candidate, and returns a copy of the
// first match. The result is empty when the chart has no aspects or none fits.
std::optional<ChartEngine::AspectHit> TransitingChartViewModelBase::FindHit(const AspectJumpCandidate& candidate) const {
    const auto& data = ChartData();
    if (!data || !data->Aspects) return std::nullopt;
    for (const auto& hit : *data->Aspects) {
        // Only longitude hits can match. The test for an angle also guards the dereference on the
        // next line.
        if (hit.Kind != ChartEngine::ChartAspectKind::Longitude || !hit.AspectAngle) continue;
        // The comparison is exact, so the hit's angle must normalize to the very value stored in
        // the candidate; a nearby angle does not count.
        if (DragSnapResolver::Normalize(*hit.AspectAngle) != candidate.Aspect) continue;
        // A hit may list its two points in either order, so both are tried.
        if ((SamePoint(hit.A, candidate.Point) && SamePoint(hit.B, candidate.Partner)) ||
            (SamePoint(hit.A, candidate.Partner) && SamePoint(hit.B, candidate.Point)))
            return hit;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// Searches

SearchRequestBase TransitingChartViewModelBase::SearchAnchor() const {
    // A snapshot of frame, place and moment, copied into the requests before the searches start.
    // All the searches of one aspect jump thus measure from the same moment, even if the chart
    // changes while they run.
    SearchRequestBase anchor;
    anchor.Frame = CurrentFrame();
    anchor.Location = Location();
    anchor.AnchorLocalDateTime = ChartDateTime();
    anchor.AnchorInstant = PinnedDateTimeUtc();
    return anchor;
}

// Turns a range failure into a value, so one candidate that runs off the ephemeris does not abort
// the others. The pair holds a find, or neither a find nor a failure, or a failure alone. Other
// exceptions, cancellation among them, pass through.
QCoro::Task<std::pair<TransitingChartViewModelBase::SearchResult, std::exception_ptr>>
TransitingChartViewModelBase::WithinRangeAsync(QCoro::Task<SearchResult> search) {
    try {
        SearchResult result = co_await std::move(search);
        co_return std::pair<SearchResult, std::exception_ptr>(std::move(result), nullptr);
    } catch (const SwissEphemeris::EphemerisRangeException&) {
        // The exception is kept as a pointer so that it can be rethrown later with its own type
        // and message.
        co_return std::pair<SearchResult, std::exception_ptr>(std::nullopt, std::current_exception());
    }
}

// Runs one search per candidate and picks the find closest to the anchor in the given direction.
// It returns the find with the candidate that produced it, or two empty values when nothing was
// found and no range was exceeded.
QCoro::Task<std::pair<TransitingChartViewModelBase::SearchResult,
                      std::optional<TransitingChartViewModelBase::AspectJumpCandidate>>>
TransitingChartViewModelBase::FindNearestAspectJumpAsync(std::shared_ptr<ITransitSearchService> service,
                                                         std::vector<AspectJumpCandidate> candidates,
                                                         TransitSearchDirection direction, SearchRequestBase anchor,
                                                         std::stop_token token) {
    // Every search starts before any is awaited, so the jump takes about as long as its slowest one.
    std::vector<QCoro::Task<std::pair<SearchResult, std::exception_ptr>>> searches;
    searches.reserve(candidates.size());
    // Exactly one search is pushed per candidate, in order. The selection below relies on this:
    // outcome i belongs to candidate i.
    for (const auto& candidate : candidates) {
        if (candidate.MovingPartner) {
            AspectSearchRequest request;
            // The cast assigns only the shared base part (frame, place and anchor) and leaves the
            // request's own fields to be filled in below.
            static_cast<SearchRequestBase&>(request) = anchor;
            request.BodyA = candidate.Mover;
            request.BodyB = *candidate.MovingPartner;
            request.CycleAngle = candidate.Target;
            request.Direction = direction;
            searches.push_back(WithinRangeAsync(service->FindAspectAsync(std::move(request), token)));
        } else {
            TransitSearchRequest request;
            static_cast<SearchRequestBase&>(request) = anchor;
            request.Body = candidate.Mover;
            request.TargetDegree = candidate.Target;
            request.Direction = direction;
            searches.push_back(WithinRangeAsync(service->FindTransitAsync(std::move(request), token)));
        }
    }
    std::vector<std::pair<SearchResult, std::exception_ptr>> outcomes;
    outcomes.reserve(searches.size());
    // Awaiting in list order keeps the indices aligned, whichever search finishes first.
    for (auto& search : searches) outcomes.push_back(co_await std::move(search));
    // A cancelled jump must not go on to choose a result. JumpAsync catches this exception and
    // ends quietly.
    if (token.stop_requested()) throw OperationCanceledException();

    std::optional<std::size_t> best;
    std::exception_ptr firstRangeFailure;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const auto& [result, failure] = outcomes[i];
        // Only the first range failure is kept, as one message is enough if all comes to nothing.
        if (failure && !firstRangeFailure) firstRangeFailure = failure;
        if (!result) continue;
        const double day = result->Instant.JulianDayNbr();
        if (!best) {
            best = i;
            continue;
        }
        const double bestDay = outcomes[*best].first->Instant.JulianDayNbr();
        // Next wants the smallest day and Previous the largest. For finds on days 105, 102 and
        // 110, Next moves from index 0 to index 1 and stays there. The comparisons are strict, so
        // on a tie the earlier candidate wins.
        if (direction == TransitSearchDirection::Previous ? day > bestDay : day < bestDay) best = i;
    }
    // A range failure surfaces only when no candidate succeeded; any find outranks it.
    if (!best && firstRangeFailure) std::rethrow_exception(firstRangeFailure);
    if (!best) co_return std::pair<SearchResult, std::optional<AspectJumpCandidate>>(std::nullopt, std::nullopt);
    co_return std::pair<SearchResult, std::optional<AspectJumpCandidate>>(outcomes[*best].first, candidates[*best]);
}

// Moves both forms of the anchor, local and instant, to the last find so that they stay in step.
// Body, target degree, direction and place are unchanged.
TransitSearchRequest TransitingChartViewModelBase::ReanchorTransit(TransitSearchRequest request,
                                                                   const TransitSearchResult& result) {
    request.AnchorLocalDateTime = result.LocalDateTime;
    request.AnchorInstant = result.Instant;
    return request;
}

// Reaches the nth occurrence by repeated searching: an occurrence of 3 searches from the chart's
// moment, then from the first find, then from the second. The first pass that finds nothing ends
// the whole search with an empty result.
template <class Request>
QCoro::Task<TransitingChartViewModelBase::SearchResult>
TransitingChartViewModelBase::FindOccurrenceAsync(Request request, int occurrence, SearchFunction<Request> search,
                                                  ReanchorFunction<Request> reanchor, std::stop_token token) {
    // Zero or a negative occurrence counts as one, so at least one search runs.
    const int passes = std::max(1, occurrence);
    SearchResult result;
    for (int pass = 1; pass <= passes; ++pass) {
        // The dereference holds because an empty result from the previous pass has already
        // returned.
        if (pass > 1) request = reanchor(std::move(request), *result);
        auto passTask = search(request, token);
        result = co_await std::move(passTask);
        if (token.stop_requested()) throw OperationCanceledException();
        if (!result) co_return std::nullopt;
    }
    co_return result;
}

// The shared course of every jump: search, adjust the find to its landing moment, then move the
// chart or post a notice. Failures are handled here, so the commands only supply the search and
// the wording.
template <class Request>
QCoro::Task<void> TransitingChartViewModelBase::JumpAsync(Request request, int occurrence,
                                                          SearchFunction<Request> search,
                                                          ReanchorFunction<Request> reanchor,
                                                          std::function<std::string(const Request&)> notice,
                                                          std::function<void(const TransitSearchResult&)> found) {
    // The lifetime token and the logger are taken as locals before the first suspension, because
    // the chart may be gone when the coroutine resumes and its members could then no longer be
    // read.
    const RunToken lifetime = Tasks().Lifetime();
    const auto logger = Logger();
    const std::stop_token token = RenewJumpSource();
    // Whether this jump may still touch the chart: the chart lives and nothing superseded the jump.
    const auto current = [&] { return lifetime.IsOwnerAlive() && !token.stop_requested(); };

    SearchResult result;
    try {
        // The request is copied in, not moved, because the notice at the end still needs it.
        auto passes = FindOccurrenceAsync<Request>(request, occurrence, std::move(search), std::move(reanchor), token);
        result = co_await std::move(passes);
        if (result && current()) {
            // The find is replaced by its landing moment, so the highlight and the move below use
            // the same local time and instant. This stays inside the try block so that a failure
            // here also becomes a notice.
            const LandingMoment landing = LandingOf(result->LocalDateTime, result->Instant, Location()->TimeZoneId());
            result = TransitSearchResult{landing.Local, *landing.Instant};
        }
    } catch (const OperationCanceledException&) {
        // Cancellation is an expected end: no notice, no log entry.
        co_return;
    } catch (const SwissEphemeris::EphemerisRangeException& error) {
        // A superseded jump says nothing, even about the range it ran out of.
        if (current()) PostNotice(std::string(error.what()));
        co_return;
    } catch (const ArgumentOutOfRangeException& error) {
        if (current()) PostNotice(std::string(error.what()));
        co_return;
    } catch (const std::exception& error) {
        // The failure is logged even for a superseded jump, since the logger is a local; only the
        // notice depends on the jump still being current.
        if (logger) logger->LogError(std::current_exception(), "Jumping the chart failed");
        if (current()) PostNotice("Jumping the chart failed: " + std::string(error.what()));
        co_return;
    }
    // The order matters: current() checks that the chart is alive before IsDisposed() is called on
    // it.
    if (!current() || IsDisposed()) co_return;
    if (result) {
        // The callback runs before the move so that a pending highlight is already in place when
        // the chart changes. It is optional, and only aspect jumps pass one.
        if (found) found(*result);
        MoveTo(result->LocalDateTime, result->Instant);
    } else {
        PostNotice(notice(request));
    }
}

// ---------------------------------------------------------------------------------------------------
// The three commands

// Arguments are built as named values before each co_await: this compiler destroys temporaries that
// live across a suspension twice.

QCoro::Task<TransitingChartViewModelBase::SearchResult> TransitingChartViewModelBase::NearestAndRememberAsync(
    std::shared_ptr<ITransitSearchService> service, std::vector<AspectJumpCandidate> candidates,
    TransitSearchDirection direction, SearchRequestBase anchor,
    std::shared_ptr<std::optional<AspectJumpCandidate>> chosen, std::stop_token token) {
    // Splits the nearest find in two: the result goes back through the ordinary search path, while
    // the candidate is left in the shared slot. The slot is written before the result is returned,
    // so the found callback reads a settled value, and it is emptied when nothing was found.
    auto nearest = FindNearestAspectJumpAsync(std::move(service), std::move(candidates), direction, std::move(anchor), token);
    auto [result, candidate] = co_await std::move(nearest);
    *chosen = std::move(candidate);
    co_return result;
}

// Jumps to the nearest aspect of the clicked point. The candidates are built afresh from the chart
// data at this moment, not carried over from when the menu was opened.
QCoro::Task<void> TransitingChartViewModelBase::ExecuteJumpToAspectCmdAsync(std::optional<AspectJumpRequest> request) {
    // The copied pointer keeps the service alive while the searches are suspended.
    const auto service = Services().TransitSearchService;
    if (!request || !service) co_return;
    const auto candidates = BuildAspectJumpCandidates(request->Point);
    const SearchRequestBase anchor = SearchAnchor();
    const TransitSearchDirection direction = request->Direction;
    // The search remembers the candidate it chose for the highlight.
    const auto chosen = std::make_shared<std::optional<AspectJumpCandidate>>();
    // Everything is captured by value and the chart itself is not captured, so the search can keep
    // running after the chart has gone. The request argument is ignored because its direction and
    // candidates are already captured.
    SearchFunction<AspectJumpRequest> search = [service, candidates, direction, anchor, chosen](AspectJumpRequest,
                                                                                               std::stop_token token) {
        return NearestAndRememberAsync(service, candidates, direction, anchor, chosen, token);
    };
    // JumpAsync requires a reanchor function, but with an occurrence of 1 it is never called.
    ReanchorFunction<AspectJumpRequest> same = [](AspectJumpRequest r, const TransitSearchResult&) { return r; };
    std::function<std::string(const AspectJumpRequest&)> notice = [](const AspectJumpRequest& r) {
        return BuildNoAspectJumpNotice(r);
    };
    // Capturing the chart is acceptable because JumpAsync calls this only after checking that the
    // chart is alive. The stored time is the landing time, the same one the chart is moved to.
    std::function<void(const TransitSearchResult&)> found = [this, chosen](const TransitSearchResult& result) {
        if (*chosen)
            m_pendingHighlight = PendingHighlight{**chosen, result.LocalDateTime};
        else
            m_pendingHighlight.reset();
    };
    auto jump = JumpAsync<AspectJumpRequest>(*request, 1, std::move(search), std::move(same), std::move(notice),
                                             std::move(found));
    co_await std::move(jump);
}

// Jumps to the next or previous station at which the body takes up the requested motion. One
// search serves, so there is no candidate list and no highlight to remember.
QCoro::Task<void> TransitingChartViewModelBase::ExecuteJumpToStationCmdAsync(std::optional<StationJumpRequest> request) {
    const auto service = Services().TransitSearchService;
    if (!request || !service) co_return;
    MotionSearchRequest motion;
    static_cast<SearchRequestBase&>(motion) = SearchAnchor();
    motion.Body = request->Body;
    motion.Direction = request->Direction;
    // Copied out because both the search and the notice capture it, and the motion request does
    // not carry it.
    const SwissEphemeris::MotionState turn = request->Turn;
    SearchFunction<MotionSearchRequest> search = [service, turn](MotionSearchRequest r, std::stop_token token) {
        return service->FindStationTurnAsync(std::move(r), turn, token);
    };
    ReanchorFunction<MotionSearchRequest> same = [](MotionSearchRequest r, const TransitSearchResult&) { return r; };
    std::function<std::string(const MotionSearchRequest&)> notice = [turn](const MotionSearchRequest& r) {
        return BuildNoStationNotice(r, turn);
    };
    auto jump = JumpAsync<MotionSearchRequest>(std::move(motion), 1, std::move(search), std::move(same), std::move(notice));
    co_await std::move(jump);
}

// Moves the chart to when the dropped body reaches the degree it was dropped on. This is the one
// command that may ask for a later occurrence, so it is the one whose reanchor function does real
// work.
QCoro::Task<void>
TransitingChartViewModelBase::ExecuteDropDraggedBodyCmdAsync(std::optional<Interaction::ChartBodyDropRequest> request) {
    const auto service = Services().TransitSearchService;
    if (!request || !service) co_return;
    TransitSearchRequest transit;
    static_cast<SearchRequestBase&>(transit) = SearchAnchor();
    transit.Body = request->Point.Body;
    transit.TargetDegree = request->TargetDegree;
    transit.Direction = request->Direction;
    SearchFunction<TransitSearchRequest> search = [service](TransitSearchRequest r, std::stop_token token) {
        return service->FindTransitAsync(std::move(r), token);
    };
    ReanchorFunction<TransitSearchRequest> reanchor = &ReanchorTransit;
    std::function<std::string(const TransitSearchRequest&)> notice = [this](const TransitSearchRequest& r) {
        return BuildNoTransitNotice(r);
    };
    // An occurrence of 2 searches once from the chart's moment and again from that find, and the
    // chart moves only to the second.
    auto jump = JumpAsync<TransitSearchRequest>(std::move(transit), request->Occurrence, std::move(search),
                                                std::move(reanchor), std::move(notice));
    co_await std::move(jump);
}

// ---------------------------------------------------------------------------------------------------
// Notices

std::string TransitingChartViewModelBase::BuildNoAspectJumpNotice(const AspectJumpRequest& request) {
    // The text starts as a std::string because two plain character pointers cannot be joined with
    // +.
    return std::string("No ") + DirectionWord(request.Direction) + " " + request.Point.Body.Name +
           " aspect within the ephemeris range.";
}

std::string TransitingChartViewModelBase::BuildNoStationNotice(const MotionSearchRequest& request,
                                                               SwissEphemeris::MotionState turn) {
    // Any turn other than Retrograde is worded as "direct".
    return std::string("No ") + DirectionWord(request.Direction) + " " + request.Body.Name + " " +
           (turn == SwissEphemeris::MotionState::Retrograde ? "retrograde" : "direct") +
           " station within the ephemeris range.";
}

std::string TransitingChartViewModelBase::BuildNoTransitNotice(const TransitSearchRequest& request) const {
    // The display options take precedence when they are set; otherwise the chart's own coordinate
    // format is used. This lookup is why the notice needs the chart, unlike the two above.
    const auto format = DisplayOptions() ? DisplayOptions()->CoordinateFormat : CoordinateFormat();
    return std::string("No ") + DirectionWord(request.Direction) + " " + request.Body.Name + " transit of " +
           Services().Presentation->FormatCoordinate(request.TargetDegree, format, false) +
           " within the ephemeris range.";
}

} // namespace Lumo::Controls::Charts::ViewModels
