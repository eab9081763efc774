#pragma once
// The base of the charts whose moment moves freely at a place: the mundane chart and the transit
// chart. It keeps the chart's moment as one value spread over three fields (the wall-clock date, the
// time of day and an optional pinned UTC instant), carries the instant across a change of location so
// the sky stays the same while the clock changes, and applies steps and set-to-now through a moment
// that is always pinned.
//
// Whatever sets the moment from an instant (a step, set to now, a jump, a drop, a drag, a change of
// location) pins it; editing the date or time by hand clears the pin, so the wall clock alone
// defines the moment again.
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Common/ObservableList.h"
#include "Controls.Charts.ViewModels/IEditableChartMoment.h"
#include "Controls.Charts/Entities/ChartAspectHighlight.h"
#include "Controls.Charts/Interaction/ChartBodyDropRequest.h"
#include "Controls.Charts/Interaction/IAspectDragHost.h"
#include "Controls.Charts/Search/AspectJumpRequest.h"
#include "Controls.Charts/Search/ITransitSearchService.h"
#include "Controls.Charts/Search/StationJumpRequest.h"
#include "SwissEphemeris/Location.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class TransitingChartViewModelBase : public ChartViewModelBase,
                                     public IEditableChartMoment,
                                     public Interaction::IAspectDragHost {
public:
    using LocationPtr = std::shared_ptr<SwissEphemeris::Location>;

    using SearchResult = std::optional<TransitSearchResult>;
    using BodyDropCommand = ICommand<Interaction::ChartBodyDropRequest>;

    // One aspect a jump may reach.
    struct AspectJumpCandidate {
        ChartEngine::ChartPoint Point;   // the clicked point
        ChartEngine::ChartPoint Partner; // the other point of the aspect
        // The aspect definition's angle in [0, 360); it finds the aspect among the published hits.
        double Aspect = 0.0;
        // The degree the mover must reach, or with a moving partner the cycle angle mover minus partner.
        double Target = 0.0;
        SwissEphemeris::Body Mover;
        // None when the partner stands still (a natal point).
        std::optional<SwissEphemeris::Body> MovingPartner;

        // "AspectJumpCandidate { Point = ..., Partner = ..., Aspect = 90, Mover = Body { ... },
        // MovingPartner = , Target = 100 }"
        std::string ToString() const;
        // Member by member: the reals with NaN equal to NaN, the bodies by number.
        friend bool operator==(const AspectJumpCandidate& a, const AspectJumpCandidate& b) noexcept;
    };

    // A chart moment: the wall clock in the chart's zone and, when known apart from it, the instant.
    struct DragMoment {
        SwissEphemeris::WallClockDateTime Local;
        std::optional<SwissEphemeris::DateTimeUTC> Instant;
    };

    // One aspect drag from its beginning to its end.
    struct AspectDragSession {
        std::optional<ChartEngine::ChartData> StartData;
        ChartEngine::ChartPoint DraggedPoint;
        // Replaced (never changed) by every extension or block.
        Interaction::AspectDragCoursePtr Course;
        // The ephemeris-range failure that blocked a side.
        std::exception_ptr BlockedBy;
        std::stop_source Cancellation;
        // Compared by object: the loop tells a new pointer state from the one it showed.
        std::shared_ptr<const Interaction::ChartBodyAspectDragRequest> LatestRequest;
        std::shared_ptr<const Interaction::ChartBodyAspectDragRequest> ShownRequest;
        bool IsRunning = false;
        bool HasMoved = false;
        bool Faulted = false;
        SwissEphemeris::WallClockDateTime StartLocalDateTime;
        std::optional<SwissEphemeris::DateTimeUTC> StartInstant;

        DragMoment StartMoment() const { return DragMoment{StartLocalDateTime, StartInstant}; }
    };
    using SessionPtr = std::shared_ptr<AspectDragSession>;

    // Binding descriptors of the chart window
    static const PropertyDescriptorPtr& ChartDateProperty();
    static const PropertyDescriptorPtr& ChartTimeProperty();
    static const PropertyDescriptorPtr& SetMomentToNowCmdProperty();
    static const PropertyDescriptorPtr& DropDraggedBodyCmdProperty();
    static const PropertyDescriptorPtr& AspectHighlightProperty();

    static constexpr const char* ZoneChangeWarning =
        "The chart's instant could not be kept across the location change, so its local time was kept";

    // --- The editable moment ---
    SwissEphemeris::WallClockDateTime ChartDate() const override { return m_chartDate; }
    // Only a change of the date counts: it cancels a running jump, clears the pin and recalculates.
    void SetChartDate(const SwissEphemeris::WallClockDateTime& value) override;
    TimeOfDay ChartTime() const override { return m_chartTime; }
    // As SetChartDate. A value outside one day is an ArgumentOutOfRangeException and changes nothing.
    void SetChartTime(TimeOfDay value) override;
    // The wall clock: ChartDate plus ChartTime.
    SwissEphemeris::WallClockDateTime ChartDateTime() const;
    const std::optional<SwissEphemeris::DateTimeUTC>& PinnedDateTimeUtc() const noexcept { return m_pinnedDateTimeUtc; }
    const std::shared_ptr<RelayCommand<>>& SetMomentToNowCmd() const override { return m_setMomentToNowCmd; }

    // The aspect the wheel highlights after an aspect jump; none otherwise.
    const ChartAspectHighlightPtr& AspectHighlight() const noexcept { return m_aspectHighlight; }

    // The chart's place, which search requests and zone conversions read.
    const LocationPtr& Location() const noexcept { return m_location; }
    // The locations of the locations data service; null without one.
    ObservableList<LocationPtr>* Locations() const;
    // The location when Locations holds it (by identity), else null.
    LocationPtr SelectedLocation() const;
    // A null location or the one already held changes nothing; another keeps the chart's instant.
    void SetSelectedLocation(const LocationPtr& location);


    // The wheel's body drop, the menu's station jumps and aspect jumps. Each run cancels the one before
    // it, so they may overlap; none does anything without an argument or a transit search service.
    const std::shared_ptr<BodyDropCommand>& DropDraggedBodyCmd() const noexcept { return m_dropDraggedBodyCmd; }
    const std::shared_ptr<ChartMenuCommand>& JumpToStationCmd() const noexcept { return m_jumpToStationCmd; }
    const std::shared_ptr<ChartMenuCommand>& JumpToAspectCmd() const noexcept { return m_jumpToAspectCmd; }

    // The runs behind the three commands, awaitable.
    QCoro::Task<void> ExecuteJumpToAspectCmdAsync(std::optional<AspectJumpRequest> request);
    QCoro::Task<void> ExecuteJumpToStationCmdAsync(std::optional<StationJumpRequest> request);
    QCoro::Task<void> ExecuteDropDraggedBodyCmdAsync(std::optional<Interaction::ChartBodyDropRequest> request);

    // The aspects a jump from the point may reach, from the chart last published; possibly none.
    std::vector<AspectJumpCandidate> BuildAspectJumpCandidates(const ChartEngine::ChartPoint& point) const;
    // The candidate's aspect among the published longitude aspects; none when it is not there.
    std::optional<ChartEngine::AspectHit> FindHit(const AspectJumpCandidate& candidate) const;

    // Runs every candidate's search at once and gives the nearest result in the direction with its
    // candidate (the earlier candidate on a tie). When nothing was found and a search ran out of the
    // ephemeris, that failure is raised again.
    static QCoro::Task<std::pair<SearchResult, std::optional<AspectJumpCandidate>>>
    FindNearestAspectJumpAsync(std::shared_ptr<ITransitSearchService> service,
                               std::vector<AspectJumpCandidate> candidates, Interaction::TransitSearchDirection direction,
                               SearchRequestBase anchor, std::stop_token token);
    // Awaits the search; an ephemeris-range failure becomes (none, the failure).
    static QCoro::Task<std::pair<SearchResult, std::exception_ptr>> WithinRangeAsync(QCoro::Task<SearchResult> search);
    // The request anchored at the found moment.
    static TransitSearchRequest ReanchorTransit(TransitSearchRequest request, const TransitSearchResult& result);

    // The notices of a search that found nothing.
    static std::string BuildNoAspectJumpNotice(const AspectJumpRequest& request);
    static std::string BuildNoStationNotice(const MotionSearchRequest& request, SwissEphemeris::MotionState turn);
    std::string BuildNoTransitNotice(const TransitSearchRequest& request) const;

    // --- The aspect drag, as the wheel's partner ---
    void BeginAspectDrag(const ChartEngine::ChartPoint& point) override;
    void FollowAspectDrag(const Interaction::ChartBodyAspectDragRequest& request) override;
    QCoro::Task<void> DropAspectDragAsync(const Interaction::ChartBodyAspectDragRequest& request) override;
    void CancelAspectDrag() override;
    // The drag in progress; null when there is none.
    const SessionPtr& ActiveAspectDrag() const noexcept { return m_session; }

    // The notice of a drop whose snapped aspect is exact nowhere in reach.
    static std::string BuildNoAspectNotice(const Interaction::ChartBodyAspectDragRequest& request,
                                           const ChartEngine::ChartPoint& targetPoint);

    IEditableChartMoment* EditableMoment() override { return this; }
    TransitingChartViewModelBase* TransitingMoment() override { return this; }
    bool OffersBodyMetrics() const override { return true; }
    bool SupportsBodyDrag() const override { return Services().TransitSearchService != nullptr; }

    // Sets the wall clock and the pin (none clears it) and recalculates as a time step does. Leaves a
    // running jump alone: the jump itself moves the chart through here.
    void MoveTo(const SwissEphemeris::WallClockDateTime& local, std::optional<SwissEphemeris::DateTimeUTC> instant);

protected:
    TransitingChartViewModelBase(ChartWindowServices services, AppServices::SwissEph::ChartType chartType,
                                 AppServices::SwissEph::BodyListCategory bodyListCategory, LocationPtr location,
                                 const SwissEphemeris::WallClockDateTime& localDateTime,
                                 std::optional<SwissEphemeris::DateTimeUTC> pinnedInstant,
                                 std::optional<ChartContracts::ParallelAspectDisplay> parallelDisplayOverride,
                                 const std::optional<ChartDisplayState>& savedDisplayState);

    // SetSelectedLocation calls this after it stored the new place: the moment keeps its instant,
    // the notifications go out and the chart recalculates. A running jump, drop or landing is cancelled
    // first, so its late result cannot put the old zone's wall clock under the new place.
    void OnLocationReplaced(const std::string& oldTimeZoneId, const std::string& newTimeZoneId);
    // Re-reads the moment's instant in the new zone's wall clock (see the source for the failure path).
    void KeepInstantAcrossZoneChange(const std::string& oldTimeZoneId, const std::string& newTimeZoneId);

    // A notice shown once the chart for the given wall clock is published.
    // None clears the pending notice.
    void SetPendingNotice(std::optional<std::string> text, const SwissEphemeris::WallClockDateTime& key);

    // Cancels the running jump, drop or landing, if any (the source stays in place).
    void CancelJumpSource();
    // Cancels, disposes and replaces the jump source; the new source's token serves the new run.
    std::stop_token RenewJumpSource();

    template <class Request>
    using SearchFunction = std::function<QCoro::Task<SearchResult>(Request, std::stop_token)>;
    template <class Request>
    using ReanchorFunction = std::function<Request(Request, const TransitSearchResult&)>;

    // The one jump: renews the jump source, finds the occurrence and moves the chart there, or shows
    // the notice for the request the jump started with.
    template <class Request>
    QCoro::Task<void> JumpAsync(Request request, int occurrence, SearchFunction<Request> search,
                                ReanchorFunction<Request> reanchor, std::function<std::string(const Request&)> notice,
                                std::function<void(const TransitSearchResult&)> found = nullptr);
    // As many passes as the occurrence asks for (at least one), each anchored at the previous result.
    template <class Request>
    static QCoro::Task<SearchResult> FindOccurrenceAsync(Request request, int occurrence, SearchFunction<Request> search,
                                                         ReanchorFunction<Request> reanchor, std::stop_token token);

    // The search anchor every request of a jump carries: the chart's frame, place and moment now.
    SearchRequestBase SearchAnchor() const;

    void PopulateEntityMenuItems(const ChartEntity& entity, ObservableList<ChartEntityMenuItem>& items) override;
    ChartEntityMenuItem BuildJumpSubmenu(const std::string& caption, Interaction::TransitSearchDirection direction,
                                         const ChartEngine::ChartPoint& point, bool stationsOffered,
                                         bool aspectsAvailable) const;

    // --- Aspect-drag following and landing ---
    Interaction::AspectDragCoursePtr OpenCourse(const AspectDragSession& session) const;
    QCoro::Task<void> RunAspectDragAsync(SessionPtr session);
    QCoro::Task<void> DiscoverAsync(SessionPtr session, Interaction::AspectDragQuery query, std::stop_token token);
    QCoro::Task<Interaction::AspectDragLocation> CoverAsync(SessionPtr session, double rotation, std::stop_token token);
    QCoro::Task<void> ShowFollowedAsync(SessionPtr session, Interaction::ChartBodyAspectDragRequest request,
                                        Interaction::AspectDragLocation location);
    QCoro::Task<std::optional<DragMoment>> MomentOfAsync(SessionPtr session, Interaction::AspectDragLocation location,
                                                         std::stop_token token);
    TransitSearchRequest BuildNewGroundSearch(const AspectDragSession& session,
                                              const Interaction::OnNewGround& location) const;
    // The wall clock of the instant in the chart location's zone, with the instant pinned.
    DragMoment MomentAt(double julianDay) const;
    QCoro::Task<DragMoment> ResolveShownMomentAsync(SessionPtr session, Interaction::ChartBodyAspectDragRequest request,
                                                    DragMoment moment, std::stop_token token);
    // The chart for the moment, calculated but not published; none when it cannot be had.
    QCoro::Task<std::optional<ChartEngine::ChartData>> CalculateUnpublishedAsync(DragMoment moment, std::stop_token token);
    QCoro::Task<SearchResult> FindNearestAspectAsync(std::shared_ptr<ITransitSearchService> service,
                                                     SwissEphemeris::Body bodyA, SwissEphemeris::Body bodyB,
                                                     double cycleAngle, DragMoment moment, std::stop_token token);
    QCoro::Task<bool> LeavesSnapWindowAsync(std::shared_ptr<ITransitSearchService> service, SwissEphemeris::Body bodyA,
                                            SwissEphemeris::Body bodyB, double cycleAngle, double orb, DragMoment moment,
                                            TransitSearchResult exact, std::stop_token token);
    QCoro::Task<std::optional<double>> RawOrbAsync(Interaction::ChartBodyAspectDragRequest request,
                                                   ChartEngine::ChartPoint targetPoint, DragMoment moment,
                                                   std::stop_token token);
    void EndAspectDrag();
    void Land(const AspectDragSession& session, std::optional<DragMoment> moment, std::optional<std::string> notice);
    void Restore(const AspectDragSession& session, std::optional<std::string> notice);
    // The moment's Julian day: its instant's, or its wall clock read in the chart location's zone.
    double JulianDayOf(const DragMoment& moment) const;

    // "yyyy-MM-dd HHmm": how suggested file names write a wall clock.
    static std::string FileNameStamp(const SwissEphemeris::WallClockDateTime& moment);

    SwissEphemeris::WallClockDateTime StepLocalMoment() const override { return ChartDateTime(); }
    std::optional<SwissEphemeris::DateTimeUTC> StepPinnedInstant() const override { return m_pinnedDateTimeUtc; }
    std::string StepTimeZoneId() const override { return Location()->TimeZoneId(); }
    void ApplyStep(const SwissEphemeris::WallClockDateTime& local, const SwissEphemeris::DateTimeUTC& utc) override;
    void OnCalculationPublished(const ChartEngine::ChartCalculationRequest& request) override;
    void OnDisposing() override;

private:
    struct PendingNotice {
        std::string Text;
        SwissEphemeris::WallClockDateTime Key;
    };

    void StoreMoment(const SwissEphemeris::WallClockDateTime& moment);
    void StartJump(QCoro::Task<void> run);
    static QCoro::Task<SearchResult> NearestAndRememberAsync(std::shared_ptr<ITransitSearchService> service,
                                                             std::vector<AspectJumpCandidate> candidates,
                                                             Interaction::TransitSearchDirection direction,
                                                             SearchRequestBase anchor,
                                                             std::shared_ptr<std::optional<AspectJumpCandidate>> chosen,
                                                             std::stop_token token);
    QCoro::Task<void> GuardJumpAsync(QCoro::Task<void> run, std::shared_ptr<Logging::ILogger> logger, RunToken lifetime,
                                     std::stop_token token);
    void OnMomentEdited(const char* name);
    void SetAspectHighlight(ChartAspectHighlightPtr highlight);

    LocationPtr m_location;
    // Whether the location is among the listed ones changes with the list: SelectedLocation is raised
    // after every change of it.
    EventSubscription<ListChange<LocationPtr>> m_locationsSubscription;
    SwissEphemeris::WallClockDateTime m_chartDate;
    TimeOfDay m_chartTime{0};
    std::optional<SwissEphemeris::DateTimeUTC> m_pinnedDateTimeUtc;
    ChartAspectHighlightPtr m_aspectHighlight;
    std::optional<PendingNotice> m_pendingNotice;
    struct PendingHighlight {
        AspectJumpCandidate Candidate;
        SwissEphemeris::WallClockDateTime Key;
    };
    std::optional<PendingHighlight> m_pendingHighlight;
    SessionPtr m_session;
    std::shared_ptr<BodyDropCommand> m_dropDraggedBodyCmd;
    std::shared_ptr<ChartMenuCommand> m_jumpToStationCmd;
    std::shared_ptr<ChartMenuCommand> m_jumpToAspectCmd;
    std::shared_ptr<RelayCommand<>> m_setMomentToNowCmd;
    // Absent until the first jump; one per chart afterwards, replaced by every new run.
    std::optional<std::stop_source> m_jumpSource;
};

} // namespace Lumo::Controls::Charts::ViewModels
