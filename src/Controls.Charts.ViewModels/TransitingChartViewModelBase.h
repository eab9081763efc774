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
#include "Controls.Charts.ViewModels/IEditableChartMoment.h"
#include "Controls.Charts/Entities/ChartAspectHighlight.h"
#include "SwissEphemeris/Location.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace Lumo::Controls::Charts::ViewModels {

class TransitingChartViewModelBase : public ChartViewModelBase, public IEditableChartMoment {
public:
    using LocationPtr = std::shared_ptr<SwissEphemeris::Location>;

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
    virtual const LocationPtr& Location() const = 0;

    bool OffersBodyMetrics() const override { return true; }
    bool SupportsBodyDrag() const override { return Services().TransitSearchService != nullptr; }

    // Sets the wall clock and the pin (none clears it) and recalculates as a time step does. Leaves a
    // running jump alone: the jump itself moves the chart through here.
    void MoveTo(const SwissEphemeris::WallClockDateTime& local, std::optional<SwissEphemeris::DateTimeUTC> instant);

protected:
    TransitingChartViewModelBase(ChartWindowServices services, AppServices::SwissEph::ChartType chartType,
                                 AppServices::SwissEph::BodyListCategory bodyListCategory,
                                 const SwissEphemeris::WallClockDateTime& localDateTime,
                                 std::optional<SwissEphemeris::DateTimeUTC> pinnedInstant,
                                 std::optional<ChartContracts::ParallelAspectDisplay> parallelDisplayOverride,
                                 const std::optional<ChartDisplayState>& savedDisplayState);

    // A kind's location setter calls this after it stored the new place: the moment keeps its instant,
    // the notifications go out and the chart recalculates. A running jump, drop or landing is cancelled
    // first, so its late result cannot put the old zone's wall clock under the new place.
    void OnLocationReplaced(const std::string& oldTimeZoneId, const std::string& newTimeZoneId);
    // Re-reads the moment's instant in the new zone's wall clock (see the source for the failure path).
    void KeepInstantAcrossZoneChange(const std::string& oldTimeZoneId, const std::string& newTimeZoneId);

    // A notice shown once the chart for the given wall clock is published.
    void SetPendingNotice(std::string text, const SwissEphemeris::WallClockDateTime& key);

    // Cancels the running jump, drop or landing, if any (the source stays in place).
    void CancelJumpSource();
    // Cancels, disposes and replaces the jump source; the new source's token serves the new run.
    std::stop_token RenewJumpSource();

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
    void OnMomentEdited(const char* name);
    void SetAspectHighlight(ChartAspectHighlightPtr highlight);

    SwissEphemeris::WallClockDateTime m_chartDate;
    TimeOfDay m_chartTime{0};
    std::optional<SwissEphemeris::DateTimeUTC> m_pinnedDateTimeUtc;
    ChartAspectHighlightPtr m_aspectHighlight;
    std::optional<PendingNotice> m_pendingNotice;
    std::shared_ptr<RelayCommand<>> m_setMomentToNowCmd;
    // Absent until the first jump; one per chart afterwards, replaced by every new run.
    std::optional<std::stop_source> m_jumpSource;
};

} // namespace Lumo::Controls::Charts::ViewModels
