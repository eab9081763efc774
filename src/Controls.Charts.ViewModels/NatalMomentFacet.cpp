/*
 * Holds a chosen natal record together with a separately editable date and time. The setters
 * ignore unchanged values, store, notify bindings and then tell the owner once; Load stores and
 * notifies only. Bindings are thus up to date before the owner starts its own work.
 */
#include "Controls.Charts.ViewModels/NatalMomentFacet.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/ChartWindowServices.h"
#include "Controls.Charts.ViewModels/WallClockParts.h"

namespace Lumo::Controls::Charts::ViewModels {

using SwissEphemeris::WallClockDateTime;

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

// Compares pointers, so an equal copy of the record does not count. A record removed from the list
// gives null here, while NatalRecord still returns it and the chart keeps working.
NatalMomentFacet::RecordPtr NatalMomentFacet::SelectedNatalRecord() const {
    for (const auto& record : m_natalRecords)
        if (record == m_natalRecord) return m_natalRecord;
    return nullptr;
}

WallClockDateTime NatalMomentFacet::NatalDateTime() const { return WallClockParts::Combine(m_natalDate, m_natalTime); }

void NatalMomentFacet::SetSelectedNatalRecord(const RecordPtr& record) {
    if (!record || record == m_natalRecord) return;
    m_natalRecord = record;
    // The new record's own moment replaces any edited date and time. Everything is stored before
    // the first notification, so no listener sees the new record with the old moment.
    StoreMoment(record->NatalDateTime());
    Raise("SelectedNatalRecord");
    Raise("NatalRecord");
    Raise("NatalDate");
    Raise("NatalTime");
    Raise("NatalDateTime");
    if (m_owner) m_owner(true);
}

// A value of 4 May 15:30 is cut to 4 May 00:00 before comparing, so it changes nothing if 4 May is
// already stored. The time of day is kept.
void NatalMomentFacet::SetNatalDate(const WallClockDateTime& value) {
    const WallClockDateTime date = WallClockParts::DateOf(value);
    if (date == m_natalDate) return;
    m_natalDate = date;
    Raise("NatalDate");
    Raise("NatalDateTime");
    if (m_owner) m_owner(false);
}

void NatalMomentFacet::SetNatalTime(TimeOfDay value) {
    // Throws before anything is stored: 863,999,999,999 ticks is the last value accepted,
    // 864,000,000,000 is a full day and refused.
    WallClockParts::RequireWithinOneDay(value);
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
    m_natalDate = WallClockParts::DateOf(moment);
    m_natalTime = WallClockParts::TimeOf(moment);
}

void NatalMomentFacet::Raise(const char* name) { RaisePropertyChanged(name); }

} // namespace Lumo::Controls::Charts::ViewModels
