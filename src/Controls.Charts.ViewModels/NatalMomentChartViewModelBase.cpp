/*
 * Ties the editable natal moment to the chart and guards the exact instant that goes with it. A
 * user's edit arrives through the facet's callback, drops the instant and recalculates; a time
 * step sets the instant itself and loads the facet silently, so the callback does not run.
 */
#include "Controls.Charts.ViewModels/NatalMomentChartViewModelBase.h"

namespace Lumo::Controls::Charts::ViewModels {

NatalMomentChartViewModelBase::NatalMomentChartViewModelBase(
    ChartWindowServices services, AppServices::SwissEph::ChartType chartType,
    AppServices::SwissEph::BodyListCategory bodyListCategory, std::shared_ptr<SwissEphemeris::NatalRecord> natalRecord,
    const SwissEphemeris::WallClockDateTime& natalDateTime, std::optional<SwissEphemeris::DateTimeUTC> pinnedInstant,
    const std::optional<ChartDisplayState>& savedDisplayState,
    std::optional<ChartContracts::ParallelAspectDisplay> parallelDisplayOverride)
    : ChartViewModelBase(std::move(services), chartType, bodyListCategory, parallelDisplayOverride, savedDisplayState),
      m_pinnedNatalInstant(std::move(pinnedInstant)) {
    // Read through Services(), since the parameter has been moved into the base. The facet keeps a
    // reference to the record list, and its callback holds this chart, which owns the facet.
    const auto& records = NatalMomentFacet::RequireNatalRecordsDataService(Services(), "Natal-moment charts");
    m_natalMoment = std::make_unique<NatalMomentFacet>(records.NatalRecordsDataService->Items(), std::move(natalRecord),
                                                       natalDateTime,
                                                       [this](bool recordChanged) { OnNatalMomentEdited(recordChanged); });
}

void NatalMomentChartViewModelBase::OnNatalMomentEdited(bool recordChanged) {
    // An edited moment is a wall clock again: the next calculation resolves it in the record's zone.
    m_pinnedNatalInstant.reset();
    // Runs before the title and the recalculation, so a derived chart can adapt to the new record
    // first.
    if (recordChanged) OnNatalRecordChanged();
    RefreshTitle();
    OnPositionalChanged();
}

void NatalMomentChartViewModelBase::ApplyStep(const SwissEphemeris::WallClockDateTime& local,
                                              const SwissEphemeris::DateTimeUTC& utc) {
    m_pinnedNatalInstant = utc;
    // Loading must bypass the setters: they would call OnNatalMomentEdited, which clears the
    // instant stored just above.
    m_natalMoment->Load(local);
    RefreshTitle();
    OnStepMomentChanged();
}

} // namespace Lumo::Controls::Charts::ViewModels
