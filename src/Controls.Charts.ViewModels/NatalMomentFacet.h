#pragma once
// The natal record and the natal date and time of a chart drawn for a natal record's moment (the
// natal chart and the three directed kinds), as the settings panels edit them. It tells its owner
// whether the record changed or only the moment was edited; a moment set by the chart itself (a time
// step) is loaded without telling the owner.
#include "Common/ObservableList.h"
#include "Common/ObservableQObject.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts.ViewModels/WallClockParts.h"
#include "SwissEphemeris/NatalRecord.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Lumo::Controls::Charts::ViewModels {

struct ChartWindowServices;

class NatalMomentFacet final : public ObservableQObject {
public:
    using RecordPtr = std::shared_ptr<SwissEphemeris::NatalRecord>;
    // A time of day in 100-ns ticks, from 0 up to (not including) 24 hours.
    using TimeOfDay = WallClockParts::TimeOfDay;
    // Told true when the record was replaced, false when only the date or time was edited.
    using OwnerCallback = std::function<void(bool recordChanged)>;

    // No notification is raised.
    NatalMomentFacet(ObservableList<RecordPtr>& natalRecords, RecordPtr natalRecord,
                     const SwissEphemeris::WallClockDateTime& natalDateTime, OwnerCallback owner);

    // Returns the services when they carry a natal records data service; otherwise an
    // InvalidOperationException "<kind phrase> require a natal records data service
    // (ChartWindowServices.NatalRecordsDataService).".
    static const ChartWindowServices& RequireNatalRecordsDataService(const ChartWindowServices& services,
                                                                     const std::string& kindPhrase);

    ObservableList<RecordPtr>& NatalRecords() const noexcept { return m_natalRecords; }
    const RecordPtr& NatalRecord() const noexcept { return m_natalRecord; }
    // The record when the shared collection holds it (by identity), else null.
    RecordPtr SelectedNatalRecord() const;
    // The date at midnight.
    const SwissEphemeris::WallClockDateTime& NatalDate() const noexcept { return m_natalDate; }
    TimeOfDay NatalTime() const noexcept { return m_natalTime; }
    SwissEphemeris::WallClockDateTime NatalDateTime() const;

    // A null record or the record already chosen changes nothing.
    void SetSelectedNatalRecord(const RecordPtr& record);
    // Keeps the date part of the value.
    void SetNatalDate(const SwissEphemeris::WallClockDateTime& value);
    // A value outside one day is an ArgumentOutOfRangeException and changes nothing.
    void SetNatalTime(TimeOfDay value);
    // Sets date and time from a moment the chart chose; the owner is not told.
    void Load(const SwissEphemeris::WallClockDateTime& local);

    // Binding descriptors of the settings panels
    // NatalDate and NatalTime take their plain types (a WallClockDateTime at midnight, a TimeOfDay):
    // a write of nothing is refused and the stored moment stays.
    static const PropertyDescriptorPtr& NatalRecordsProperty();
    static const PropertyDescriptorPtr& NatalRecordProperty();
    static const PropertyDescriptorPtr& SelectedNatalRecordProperty();
    static const PropertyDescriptorPtr& NatalDateProperty();
    static const PropertyDescriptorPtr& NatalTimeProperty();

private:
    void Raise(const char* name);
    void StoreMoment(const SwissEphemeris::WallClockDateTime& moment);

    ObservableList<RecordPtr>& m_natalRecords;
    // Whether the record is among the listed ones changes with the list: SelectedNatalRecord is
    // raised after every change of it.
    EventSubscription<ListChange<RecordPtr>> m_natalRecordsSubscription;
    RecordPtr m_natalRecord;
    SwissEphemeris::WallClockDateTime m_natalDate;
    TimeOfDay m_natalTime{0};
    OwnerCallback m_owner;
};

} // namespace Lumo::Controls::Charts::ViewModels
