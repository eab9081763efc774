/*
 * Gives the generic editor its location types and services, and offers its items, selection and
 * commands under location names. Those names are plain forwards, so there is one list, one
 * selection and one set of commands, whichever name is used.
 */
#pragma once
// The locations editor: the shared locations as editable rows.
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsDataService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsExchangeService.h"
#include "Dialogs.SwissEph/ViewModels/ObservableLocation.h"
#include "Dialogs.SwissEph/ViewModels/ReferenceDataEditorViewModel.h"

namespace Lumo::Dialogs::SwissEph::ViewModels {

// The base works with two forms of each entry: the Location record that is stored and exchanged,
// and the ObservableLocation row that is edited. The protected overrides are the bridge between
// them.
class LocationsEditorViewModel final
    : public ReferenceDataEditorViewModel<SwissEphemeris::Location, ObservableLocation> {
public:
    using DataService = AppServices::SwissEph::ReferenceData::Interfaces::ILocationsDataService;
    using ExchangeService = AppServices::SwissEph::ReferenceData::Interfaces::ILocationsExchangeService;

    // Starts from the collection's current items. The failure reporter and the file picker may be
    // null (a reporter over `dialogs` that logs nothing; Qt's file dialogs).
    LocationsEditorViewModel(QWidget* owner, std::shared_ptr<DataService> locations,
                             std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs,
                             std::shared_ptr<ExchangeService> exchange,
                             std::shared_ptr<MessageDialogs::IOperationFailureReporter> failureReporter,
                             ObservableGeoItem::TimeZoneLookupPtr timeZones,
                             std::shared_ptr<Services::Interfaces::ICsvFilePicker> filePicker = nullptr);

    // Static so that the nouns can be read without an editor; the virtual Nouns gives the same
    // object.
    static const ReferenceDataNouns& LocationsNouns();
    const ReferenceDataNouns& Nouns() const override { return LocationsNouns(); }
    // A plain string that the compiler does not tie to SelectedLocation, so renaming the accessor
    // leaves it unchanged.
    std::string SelectedItemPropertyName() const override { return "SelectedLocation"; }

    // Gives the live list by reference, so changes made through it are changes to the editor's own
    // rows.
    ObservableList<RowPtr>& Locations() { return Items(); }
    const RowPtr& SelectedLocation() const { return SelectedItem(); }
    void SetSelectedLocation(RowPtr row) { SetSelectedItem(std::move(row)); }
    AsyncCommand<>& ImportLocationsCmd() { return ImportItemsCmd(); }
    AsyncCommand<>& ExportLocationsCmd() { return ExportItemsCmd(); }

protected:
    RowPtr ToObservable(const SwissEphemeris::Location& record) const override;
    RowPtr CreateNew() const override;
    ItemPtr ToDomain(const ObservableLocation& row) const override;
    QCoro::Task<ImportResult> ImportFromCsvAsync(QString path) override;
    QCoro::Task<void> ExportToCsvAsync(QString path, ItemList records) override;
    // Takes the records by value, so the list can be moved on into the service's task.
    QCoro::Task<ItemList> PersistAsync(ItemList records) override;

private:
    // Both services are required: the constructor throws when either is null.
    std::shared_ptr<DataService> m_locations;
    std::shared_ptr<ExchangeService> m_exchange;
    // Handed to every row this editor creates. It is not checked for null here.
    ObservableGeoItem::TimeZoneLookupPtr m_timeZones;
};

} // namespace Lumo::Dialogs::SwissEph::ViewModels
