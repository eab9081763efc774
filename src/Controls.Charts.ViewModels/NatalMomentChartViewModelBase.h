#pragma once
// The base of the charts drawn for a natal record's moment (natal, primary directions, solar arc,
// secondary progressions): the record and the natal date and time through a NatalMomentFacet, and
// the exact UTC instant of the natal moment that a time step pins and any edit clears.
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts/DirectionSolving/DirectionSolveRequests.h"
#include "Controls.Charts.ViewModels/NatalMomentFacet.h"

#include <memory>
#include <optional>

namespace Lumo::Controls::Charts::ViewModels {

class NatalMomentChartViewModelBase : public ChartViewModelBase {
public:
    NatalMomentFacet& NatalMoment() noexcept { return *m_natalMoment; }
    const NatalMomentFacet& NatalMoment() const noexcept { return *m_natalMoment; }
    // The exact natal instant after a step or a set-to-now; none after any edit.
    const std::optional<SwissEphemeris::DateTimeUTC>& PinnedNatalInstant() const noexcept { return m_pinnedNatalInstant; }
    // What a direction solver of this chart starts from: the frame and the natal moment.
    DirectionSolveRequestBase NatalSolveInputs() const {
        return {CurrentFrame(), m_natalMoment->NatalRecord(), m_natalMoment->NatalDateTime(), m_pinnedNatalInstant};
    }

    // Binding descriptors of the settings panels
    static const PropertyDescriptorPtr& NatalMomentProperty();

protected:
    // The services must carry a natal records data service (the kinds check it first, with their own
    // phrase in the message).
    NatalMomentChartViewModelBase(ChartWindowServices services, AppServices::SwissEph::ChartType chartType,
                                  AppServices::SwissEph::BodyListCategory bodyListCategory,
                                  std::shared_ptr<SwissEphemeris::NatalRecord> natalRecord,
                                  const SwissEphemeris::WallClockDateTime& natalDateTime,
                                  std::optional<SwissEphemeris::DateTimeUTC> pinnedInstant,
                                  const std::optional<ChartDisplayState>& savedDisplayState,
                                  std::optional<ChartContracts::ParallelAspectDisplay> parallelDisplayOverride);

    // Called after the natal record was replaced (before the title and the recalculation).
    virtual void OnNatalRecordChanged() {}

    SwissEphemeris::WallClockDateTime StepLocalMoment() const override { return m_natalMoment->NatalDateTime(); }
    std::optional<SwissEphemeris::DateTimeUTC> StepPinnedInstant() const override { return m_pinnedNatalInstant; }
    std::string StepTimeZoneId() const override { return m_natalMoment->NatalRecord()->TimeZoneId(); }
    void ApplyStep(const SwissEphemeris::WallClockDateTime& local, const SwissEphemeris::DateTimeUTC& utc) override;

private:
    void OnNatalMomentEdited(bool recordChanged);

    std::unique_ptr<NatalMomentFacet> m_natalMoment;
    std::optional<SwissEphemeris::DateTimeUTC> m_pinnedNatalInstant;
};

} // namespace Lumo::Controls::Charts::ViewModels
