/*
 * Keeps a chart's moment and place in step with each other and lets the newest change win. The
 * moment is a date and a time of day that together form the wall clock, plus an optional UTC pin.
 * Hand edits cancel the running jump and drop the pin, steps store clock and pin together, and a
 * change of place converts the clock to the new zone. Each of these ends in a recalculation, and
 * its publication releases the notice or highlight waiting under the same wall clock. The jump
 * source is shared by all jumps, and stopping it makes an older run give way.
 */
#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/WallClockParts.h"
#include "SwissEphemeris/AmbiguousTimeResolution.h"

#include <cstdio>

namespace Lumo::Controls::Charts::ViewModels {

using SwissEphemeris::DateTimeUTC;
using SwissEphemeris::WallClockDateTime;


// The location must not be null: a later change of place reads the time zone of the one held. The
// moment is stored without notifications.
TransitingChartViewModelBase::TransitingChartViewModelBase(
    ChartWindowServices services, AppServices::SwissEph::ChartType chartType,
    AppServices::SwissEph::BodyListCategory bodyListCategory, LocationPtr location, const WallClockDateTime& localDateTime,
    std::optional<DateTimeUTC> pinnedInstant, std::optional<ChartContracts::ParallelAspectDisplay> parallelDisplayOverride,
    const std::optional<ChartDisplayState>& savedDisplayState)
    : ChartViewModelBase(std::move(services), chartType, bodyListCategory, parallelDisplayOverride, savedDisplayState),
      m_location(std::move(location)), m_pinnedDateTimeUtc(std::move(pinnedInstant)) {
    StoreMoment(localDateTime);
    // SelectedLocation depends on whether the list holds the chart's location, so a change of the
    // list can change it while m_location stays the same. Without a locations service there is no
    // list and nothing to subscribe to.
    if (auto* locations = Locations())
        m_locationsSubscription = EventSubscription<ListChange<LocationPtr>>(
            locations->CollectionChanged, [this](const ListChange<LocationPtr>&) { RaisePropertyChanged("SelectedLocation"); });
    m_setMomentToNowCmd =
        std::make_shared<RelayCommand<>>([this](const std::monostate&) { MoveStepMomentToNow(); }, nullptr, Logger());
    // Plain commands that start a run without waiting for the one before: each run cancels its
    // predecessor through the jump source, so the newest wins.
    m_dropDraggedBodyCmd = std::make_shared<RelayCommand<Interaction::ChartBodyDropRequest>>(
        [this](const Interaction::ChartBodyDropRequest& request) { StartJump(ExecuteDropDraggedBodyCmdAsync(request)); },
        nullptr, Logger());
    m_jumpToStationCmd = std::make_shared<RelayCommand<ChartMenuCommandParameter>>(
        [this](const ChartMenuCommandParameter& parameter) {
            // A parameter that holds no such request gives null, which is handed on as an empty
            // optional instead of being dereferenced.
            const auto* request = parameter.TryGet<StationJumpRequest>();
            StartJump(ExecuteJumpToStationCmdAsync(request ? std::optional<StationJumpRequest>(*request) : std::nullopt));
        },
        nullptr, Logger());
    m_jumpToAspectCmd = std::make_shared<RelayCommand<ChartMenuCommandParameter>>(
        [this](const ChartMenuCommandParameter& parameter) {
            const auto* request = parameter.TryGet<AspectJumpRequest>();
            StartJump(ExecuteJumpToAspectCmdAsync(request ? std::optional<AspectJumpRequest>(*request) : std::nullopt));
        },
        nullptr, Logger());
}

// Takes the token right after the run was started, so the guard watches the source in place at
// that moment even if a later jump replaces it. With no source yet, a default token is used, which
// never reports a stop.
void TransitingChartViewModelBase::StartJump(QCoro::Task<void> run) {
    // The run has already started: the jump source is now its own, or, when it failed before its
    // search began, the one of the jump before it.
    const std::stop_token token = m_jumpSource ? m_jumpSource->get_token() : std::stop_token();
    TaskGuard::Detach(GuardJumpAsync(std::move(run), Logger(), Tasks().Lifetime(), token));
}

// Every argument is taken by value because the coroutine outlives the call that starts it. The
// logger in particular stays usable after the view model is gone.
QCoro::Task<void> TransitingChartViewModelBase::GuardJumpAsync(QCoro::Task<void> run,
                                                                std::shared_ptr<Logging::ILogger> logger,
                                                                RunToken lifetime, std::stop_token token) {
    // Whatever escapes the run (a failure outside its search) is a failed jump like one inside it:
    // logged as an error and shown as the chart's notice, unless the jump was superseded meanwhile.
    std::string reason;
    try {
        co_await std::move(run);
        co_return;
    } catch (const OperationCanceledException&) {
        // A cancelled run is a normal end, so it is neither logged nor shown.
        co_return;
    } catch (const std::exception& error) {
        // The text is copied because the exception may not outlive this handler, while the notice
        // is posted after it.
        reason = error.what();
        if (logger) logger->LogError(std::current_exception(), "Jumping the chart failed");
    } catch (...) {
        // Something that is not a std::exception carries no text to show, so it is logged and no
        // notice follows.
        if (logger) logger->LogError(std::current_exception(), "Jumping the chart failed");
        co_return;
    }
    // The order matters: the view model may have been destroyed while the run was awaited, so the
    // lifetime is checked before IsDisposed touches the object.
    if (!lifetime.IsOwnerAlive() || token.stop_requested() || IsDisposed()) co_return;
    try {
        PostNotice("Jumping the chart failed: " + reason);
    } catch (...) {
        if (logger) logger->LogError(std::current_exception(), "The notice of a failed jump could not be shown");
    }
}

WallClockDateTime TransitingChartViewModelBase::ChartDateTime() const {
    return WallClockParts::Combine(m_chartDate, m_chartTime);
}

// Splits the wall clock into its two fields and does nothing else. The caller has to set or clear
// the pin and raise the notifications.
void TransitingChartViewModelBase::StoreMoment(const WallClockDateTime& moment) {
    m_chartDate = WallClockParts::DateOf(moment);
    m_chartTime = WallClockParts::TimeOf(moment);
}

// Only the date part is compared. With 5 March held, a value of 5 March 14:30 returns early and
// leaves the pin and a running jump alone.
void TransitingChartViewModelBase::SetChartDate(const WallClockDateTime& value) {
    const WallClockDateTime date = WallClockParts::DateOf(value);
    if (date == m_chartDate) return;
    m_chartDate = date;
    OnMomentEdited("ChartDate");
}

void TransitingChartViewModelBase::SetChartTime(TimeOfDay value) {
    // Checked before anything is compared or stored, so a rejected value leaves the moment as it
    // was.
    WallClockParts::RequireWithinOneDay(value);
    if (value == m_chartTime) return;
    m_chartTime = value;
    OnMomentEdited("ChartTime");
}

void TransitingChartViewModelBase::OnMomentEdited(const char* name) {
    RaisePropertyChanged(name);
    // A hand edit outranks whatever a running jump was about to show, and the typed clock alone
    // defines the moment from now on.
    CancelJumpSource();
    // The pin goes before the title and the recalculation, so neither can still read the instant
    // of the old clock.
    m_pinnedDateTimeUtc.reset();
    RefreshTitle();
    OnPositionalChanged();
}

// Clock and pin are both stored before the first notification, so a handler that reads the moment
// back never sees a new clock with an old pin.
void TransitingChartViewModelBase::MoveTo(const WallClockDateTime& local, std::optional<DateTimeUTC> instant) {
    StoreMoment(local);
    m_pinnedDateTimeUtc = std::move(instant);
    RaisePropertyChanged("ChartDate");
    RaisePropertyChanged("ChartTime");
    RaisePropertyChanged("ChartDateTime");
    RefreshTitle();
    OnStepMomentChanged();
}

// Passes the instant along as the pin because the clock alone can be ambiguous: when clocks go
// back, 02:30 may occur twice, and the pin tells which one is meant.
void TransitingChartViewModelBase::ApplyStep(const WallClockDateTime& local, const DateTimeUTC& utc) {
    MoveTo(local, utc);
}

// The moment is converted before the notifications go out, so listeners find the new place and its
// clock together.
void TransitingChartViewModelBase::OnLocationReplaced(const std::string& oldTimeZoneId, const std::string& newTimeZoneId) {
    CancelJumpSource();
    KeepInstantAcrossZoneChange(oldTimeZoneId, newTimeZoneId);
    RaisePropertyChanged("SelectedLocation");
    RaisePropertyChanged("Location");
    RefreshTitle();
    OnPositionalChanged();
}

// Example: a chart pinned at 12:00 UTC shows 13:00 in a zone at UTC+1. Moved to a zone at UTC-5 it
// shows 07:00, still pinned at 12:00 UTC.
void TransitingChartViewModelBase::KeepInstantAcrossZoneChange(const std::string& oldTimeZoneId,
                                                               const std::string& newTimeZoneId) {
    // Both results are kept in locals until both conversions have succeeded, so a failure in the
    // second leaves the stored moment untouched.
    std::optional<DateTimeUTC> instant;
    std::optional<WallClockDateTime> local;
    try {
        // An unpinned clock that falls twice in the old zone is read as its earlier instant.
        instant = m_pinnedDateTimeUtc ? *m_pinnedDateTimeUtc
                                      : DateTimeUTC(ChartDateTime(), oldTimeZoneId,
                                                    SwissEphemeris::AmbiguousTimeResolution::Default);
        local = instant->ToDateTime(newTimeZoneId);
    } catch (const ArgumentException&) {
        // An unknown zone or a clock the new zone cannot show: the chart keeps its wall clock, which
        // now reads in the new zone, and nothing pins it any more.
        Log(Logging::LogLevel::Warning, std::current_exception(), ZoneChangeWarning);
        // The kept clock now means another instant in the new zone, so the old pin would
        // contradict it.
        m_pinnedDateTimeUtc.reset();
        return;
    }
    StoreMoment(*local);
    // A chart that had no pin gets one here, because its instant was worked out from the old zone
    // and must survive further changes of place.
    m_pinnedDateTimeUtc = instant;
    RaisePropertyChanged("ChartDate");
    RaisePropertyChanged("ChartTime");
    RaisePropertyChanged("ChartDateTime");
}

// There is one slot, so a new notice replaces one that is still waiting. The key is the wall clock
// whose publication will show it.
void TransitingChartViewModelBase::SetPendingNotice(std::optional<std::string> text, const WallClockDateTime& key) {
    if (text)
        m_pendingNotice = PendingNotice{std::move(*text), key};
    else
        m_pendingNotice.reset();
}

// A notice whose key does not match stays pending for a later publication, whereas a pending
// highlight is used up by this one whether it matches or not.
void TransitingChartViewModelBase::OnCalculationPublished(const ChartEngine::ChartCalculationRequest& request) {
    const WallClockDateTime& published = request.Primary.LocalDateTime();
    if (m_pendingNotice && m_pendingNotice->Key == published) {
        // The slot is emptied before the notice is posted, so a publication triggered by the
        // posting could not show it twice.
        std::string text = std::move(m_pendingNotice->Text);
        m_pendingNotice.reset();
        PostNotice(std::move(text));
    }
    // The highlight belongs to the publication of the jumped-to clock alone; any other clears it.
    std::optional<PendingHighlight> pending = std::move(m_pendingHighlight);
    // Moving from an optional leaves it engaged, so without this reset a hollow highlight would
    // remain pending.
    m_pendingHighlight.reset();
    ChartAspectHighlightPtr highlight;
    // The aspect is looked up only now, among the hits of the chart just published. If it is not
    // there, the highlight stays null and the old one is cleared.
    if (pending && pending->Key == published)
        if (auto hit = FindHit(pending->Candidate)) highlight = std::make_shared<const ChartAspectHighlight>(std::move(*hit));
    SetAspectHighlight(std::move(highlight));
}

// Compares pointers, not contents: a new object with equal contents still notifies, while null
// after null does not.
void TransitingChartViewModelBase::SetAspectHighlight(ChartAspectHighlightPtr highlight) {
    if (highlight == m_aspectHighlight) return;
    m_aspectHighlight = std::move(highlight);
    RaisePropertyChanged("AspectHighlight");
}

void TransitingChartViewModelBase::CancelJumpSource() {
    if (m_jumpSource) m_jumpSource->request_stop();
}

// Tokens already handed out keep the state of the old source, so replacing it does not revive the
// stopped run.
std::stop_token TransitingChartViewModelBase::RenewJumpSource() {
    CancelJumpSource();
    m_jumpSource.emplace();
    return m_jumpSource->get_token();
}

// The list belongs to the service, and the pointer is only borrowed.
ObservableList<TransitingChartViewModelBase::LocationPtr>* TransitingChartViewModelBase::Locations() const {
    const auto& service = Services().LocationsDataService;
    return service ? &service->Items() : nullptr;
}

TransitingChartViewModelBase::LocationPtr TransitingChartViewModelBase::SelectedLocation() const {
    if (const auto* locations = Locations())
        for (const auto& location : *locations)
            if (location == m_location) return m_location;
    return nullptr;
}

void TransitingChartViewModelBase::SetSelectedLocation(const LocationPtr& location) {
    if (!location || location == m_location) return;
    // Copied before m_location is overwritten, since the conversion needs the zone the clock was
    // read in.
    const std::string oldZone = m_location->TimeZoneId();
    m_location = location;
    OnLocationReplaced(oldZone, location->TimeZoneId());
}

// The stop is requested before the source is dropped because destroying a stop source does not
// stop its runs.
void TransitingChartViewModelBase::OnDisposing() {
    m_locationsSubscription.Reset();
    EndAspectDrag();
    CancelJumpSource();
    m_jumpSource.reset();
}

// 5 March 2024, 09:07 gives "2024-03-05 0907". There is no colon, which Windows file names do not
// allow, and seconds are dropped, so two moments within one minute get the same stamp.
std::string TransitingChartViewModelBase::FileNameStamp(const WallClockDateTime& moment) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d%02d", moment.Year(), moment.Month(), moment.Day(),
                  moment.Hour(), moment.Minute());
    return text;
}

} // namespace Lumo::Controls::Charts::ViewModels

// ---------------------------------------------------------------------------------------------------
// Binding descriptors of the chart window

namespace Lumo::Controls::Charts::ViewModels {

namespace {
using Transiting = TransitingChartViewModelBase;
} // namespace

// The descriptor is built on the first call and shared by all instances, which is why its
// functions take the view model as an argument. A write from a binding counts as a hand edit and
// clears the pin if the date changes.
const PropertyDescriptorPtr& TransitingChartViewModelBase::ChartDateProperty() {
    static const auto descriptor = MakeProperty<Transiting>(
        "ChartDate", [](const Transiting& vm) { return vm.ChartDate(); },
        [](Transiting& vm, const WallClockDateTime& value) { vm.SetChartDate(value); });
    return descriptor;
}

// A bound write passes the range check of SetChartTime, so a value outside one day throws here
// too.
const PropertyDescriptorPtr& TransitingChartViewModelBase::ChartTimeProperty() {
    static const auto descriptor = MakeProperty<Transiting>(
        "ChartTime", [](const Transiting& vm) { return vm.ChartTime(); },
        [](Transiting& vm, TimeOfDay value) { vm.SetChartTime(value); });
    return descriptor;
}

// Without a setter the property is read-only for bindings.
const PropertyDescriptorPtr& TransitingChartViewModelBase::SetMomentToNowCmdProperty() {
    static const auto descriptor =
        MakeProperty<Transiting>("SetMomentToNowCmd", [](const Transiting& vm) { return vm.SetMomentToNowCmd(); });
    return descriptor;
}

const PropertyDescriptorPtr& TransitingChartViewModelBase::DropDraggedBodyCmdProperty() {
    static const auto descriptor =
        MakeProperty<Transiting>("DropDraggedBodyCmd", [](const Transiting& vm) { return vm.DropDraggedBodyCmd(); });
    return descriptor;
}

const PropertyDescriptorPtr& TransitingChartViewModelBase::AspectHighlightProperty() {
    static const auto descriptor =
        MakeProperty<Transiting>("AspectHighlight", [](const Transiting& vm) { return vm.AspectHighlight(); },
                                 [](Transiting& vm, ChartAspectHighlightPtr highlight) {
                                     // A highlight written by a binding lasts until the next
                                     // publication, which sets or clears it again.
                                     vm.SetAspectHighlight(std::move(highlight));
                                 });
    return descriptor;
}

} // namespace Lumo::Controls::Charts::ViewModels
