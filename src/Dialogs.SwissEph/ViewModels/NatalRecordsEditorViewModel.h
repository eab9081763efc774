#pragma once
// The natal-records editor: the shared natal records as editable rows. Before every save it asks
// about named records whose clock time a clock change skipped (every save, while it stays so) or
// repeated (until the user has chosen the occurrence).
#include "AppServices.SwissEph/ReferenceData/Interfaces/INatalRecordsDataService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/INatalRecordsExchangeService.h"
#include "Dialogs.SwissEph/Services/Interfaces/IShowAmbiguousTimeDialogService.h"
#include "Dialogs.SwissEph/ViewModels/ObservableNatalRecord.h"
#include "Dialogs.SwissEph/ViewModels/ReferenceDataEditorViewModel.h"
#include "SwissEphemeris/LocalTimeInspection.h"

namespace Lumo::Dialogs::SwissEph::ViewModels {

class NatalRecordsEditorViewModel final
    : public ReferenceDataEditorViewModel<SwissEphemeris::NatalRecord, ObservableNatalRecord> {
public:
    using DataService = AppServices::SwissEph::ReferenceData::Interfaces::INatalRecordsDataService;
    using ExchangeService = AppServices::SwissEph::ReferenceData::Interfaces::INatalRecordsExchangeService;

    NatalRecordsEditorViewModel(QWidget* owner, std::shared_ptr<DataService> natalRecords,
                                std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs,
                                std::shared_ptr<ExchangeService> exchange,
                                std::shared_ptr<Services::Interfaces::IShowAmbiguousTimeDialogService> ambiguousTime,
                                std::shared_ptr<MessageDialogs::IOperationFailureReporter> failureReporter,
                                ObservableGeoItem::TimeZoneLookupPtr timeZones,
                                std::shared_ptr<Services::Interfaces::ICsvFilePicker> filePicker = nullptr);

    static const ReferenceDataNouns& NatalRecordsNouns();
    const ReferenceDataNouns& Nouns() const override { return NatalRecordsNouns(); }
    std::string SelectedItemPropertyName() const override { return "SelectedNatalRecord"; }

    ObservableList<RowPtr>& NatalRecords() { return Items(); }
    const RowPtr& SelectedNatalRecord() const { return SelectedItem(); }
    void SetSelectedNatalRecord(RowPtr row) { SetSelectedItem(std::move(row)); }
    AsyncCommand<>& ImportNatalRecordsCmd() { return ImportItemsCmd(); }
    AsyncCommand<>& ExportNatalRecordsCmd() { return ExportItemsCmd(); }

    // The question about a clock time inside a gap: "The time 2:30 AM on March 14, 2021 did not
    // exist in America/New_York — clocks jumped from ...".
    static QString NonexistentTimeMessage(const ObservableNatalRecord& row,
                                          const SwissEphemeris::LocalTimeInspection& inspection);

protected:
    RowPtr ToObservable(const SwissEphemeris::NatalRecord& record) const override;
    RowPtr CreateNew() const override;
    ItemPtr ToDomain(const ObservableNatalRecord& row) const override;
    QCoro::Task<ImportResult> ImportFromCsvAsync(QString path) override;
    QCoro::Task<void> ExportToCsvAsync(QString path, ItemList records) override;
    QCoro::Task<ItemList> PersistAsync(ItemList records) override;
    QCoro::Task<bool> PreSaveAsync() override;

private:
    // Selects the row when it is still in the grid.
    void SelectRow(const RowPtr& row);

    std::shared_ptr<DataService> m_natalRecords;
    std::shared_ptr<ExchangeService> m_exchange;
    std::shared_ptr<Services::Interfaces::IShowAmbiguousTimeDialogService> m_ambiguousTime;
    ObservableGeoItem::TimeZoneLookupPtr m_timeZones;
};

} // namespace Lumo::Dialogs::SwissEph::ViewModels
