#include "Controls.Charts.ViewModels/NatalMomentFacet.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/ChartWindowServices.h"

namespace Lumo::Controls::Charts::ViewModels {

using SwissEphemeris::WallClockDateTime;

namespace {
constexpr std::int64_t TicksPerDay = 24LL * 60 * 60 * WallClockDateTime::TicksPerSecond;

WallClockDateTime DateOf(const WallClockDateTime& moment) {
    return WallClockDateTime(moment.Year(), moment.Month(), moment.Day());
}

NatalMomentFacet::TimeOfDay TimeOf(const WallClockDateTime& moment) {
    const std::int64_t seconds = moment.Hour() * 3600LL + moment.Minute() * 60LL + moment.Second();
    return NatalMomentFacet::TimeOfDay(seconds * WallClockDateTime::TicksPerSecond + moment.SubsecondTicks());
}
} // namespace

NatalMomentFacet::NatalMomentFacet(ObservableList<RecordPtr>& natalRecords, RecordPtr natalRecord,
                                   const WallClockDateTime& natalDateTime, OwnerCallback owner)
    : m_natalRecords(natalRecords), m_natalRecord(std::move(natalRecord)), m_owner(std::move(owner)) {
    StoreMoment(natalDateTime);
    m_natalRecordsSubscription = EventSubscription<ListChange<RecordPtr>>(
        m_natalRecords.CollectionChanged, [this](const ListChange<RecordPtr>&) { Raise("SelectedNatalRecord"); });
}

const ChartWindowServices& NatalMomentFacet::RequireNatalRecordsDataService(const ChartWindowServices& services,
                                                                            const std::string& kindPhrase) {
    if (!services.NatalRecordsDataService)
        throw InvalidOperationException(
            kindPhrase + " require a natal records data service (ChartWindowServices.NatalRecordsDataService).");
    return services;
}

NatalMomentFacet::RecordPtr NatalMomentFacet::SelectedNatalRecord() const {
    for (const auto& record : m_natalRecords)
        if (record == m_natalRecord) return m_natalRecord;
    return nullptr;
}

WallClockDateTime NatalMomentFacet::NatalDateTime() const {
    std::int64_t ticks = m_natalTime.count();
    const auto subsecond = static_cast<std::int32_t>(ticks % WallClockDateTime::TicksPerSecond);
    std::int64_t seconds = ticks / WallClockDateTime::TicksPerSecond;
    const auto second = static_cast<std::int32_t>(seconds % 60);
    const auto minute = static_cast<std::int32_t>((seconds / 60) % 60);
    const auto hour = static_cast<std::int32_t>(seconds / 3600);
    return WallClockDateTime(m_natalDate.Year(), m_natalDate.Month(), m_natalDate.Day(), hour, minute, second, subsecond);
}

void NatalMomentFacet::SetSelectedNatalRecord(const RecordPtr& record) {
    if (!record || record == m_natalRecord) return;
    m_natalRecord = record;
    StoreMoment(record->NatalDateTime());
    Raise("SelectedNatalRecord");
    Raise("NatalRecord");
    Raise("NatalDate");
    Raise("NatalTime");
    Raise("NatalDateTime");
    if (m_owner) m_owner(true);
}

void NatalMomentFacet::SetNatalDate(const WallClockDateTime& value) {
    const WallClockDateTime date = DateOf(value);
    if (date == m_natalDate) return;
    m_natalDate = date;
    Raise("NatalDate");
    Raise("NatalDateTime");
    if (m_owner) m_owner(false);
}

void NatalMomentFacet::SetNatalTime(TimeOfDay value) {
    if (value.count() < 0 || value.count() >= TicksPerDay)
        throw ArgumentOutOfRangeException("A time of day lies from 00:00 up to, but not including, 24:00.", "value");
    if (value == m_natalTime) return;
    m_natalTime = value;
    Raise("NatalTime");
    Raise("NatalDateTime");
    if (m_owner) m_owner(false);
}

void NatalMomentFacet::Load(const WallClockDateTime& local) {
    StoreMoment(local);
    Raise("NatalDate");
    Raise("NatalTime");
    Raise("NatalDateTime");
}

void NatalMomentFacet::StoreMoment(const WallClockDateTime& moment) {
    m_natalDate = DateOf(moment);
    m_natalTime = TimeOf(moment);
}

void NatalMomentFacet::Raise(const char* name) { RaisePropertyChanged(name); }

} // namespace Lumo::Controls::Charts::ViewModels
