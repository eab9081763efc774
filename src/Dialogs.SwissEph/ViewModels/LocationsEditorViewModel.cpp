/*
 * Connects the shared editor logic to locations. The constructor loads the data service's items as
 * rows; the overrides then convert between rows and records, and pass CSV work to the exchange
 * service and saving to the data service.
 */
#include "Dialogs.SwissEph/ViewModels/LocationsEditorViewModel.h"

#include "Common/Exceptions.h"

#include <QFile>

#include <filesystem>

namespace Lumo::Dialogs::SwissEph::ViewModels {

LocationsEditorViewModel::LocationsEditorViewModel(
    QWidget* owner, std::shared_ptr<DataService> locations,
    std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs, std::shared_ptr<ExchangeService> exchange,
    std::shared_ptr<MessageDialogs::IOperationFailureReporter> failureReporter,
    ObservableGeoItem::TimeZoneLookupPtr timeZones, std::shared_ptr<Services::Interfaces::ICsvFilePicker> filePicker)
    : ReferenceDataEditorViewModel(owner, std::move(dialogs), std::move(failureReporter), std::move(filePicker)),
      m_locations(std::move(locations)), m_exchange(std::move(exchange)), m_timeZones(std::move(timeZones)) {
    // The members are tested because the parameters have been moved from and are null by now.
    if (!m_locations) throw ArgumentNullException("Value cannot be null.", "locationsDataService");
    if (!m_exchange) throw ArgumentNullException("Value cannot be null.", "locationsExchangeService");
    // Runs in this body because m_timeZones is set and this class's overrides are in effect only
    // here; during the base constructor neither holds.
    Initialize(m_locations->Items().ToVector());
}

const ReferenceDataNouns& LocationsEditorViewModel::LocationsNouns() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const ReferenceDataNouns nouns{QStringLiteral("location"),  QStringLiteral("locations"),
                                          QStringLiteral("location"),  QStringLiteral("locations"),
                                          QStringLiteral("Locations"), QStringLiteral("Locations"),
                                          QStringLiteral("Locations")};
    return nouns;
}

LocationsEditorViewModel::RowPtr LocationsEditorViewModel::ToObservable(const SwissEphemeris::Location& record) const {
    // Rows made from records and new empty rows get the same time zone lookup.
    return std::make_shared<ObservableLocation>(m_timeZones, record);
}

LocationsEditorViewModel::RowPtr LocationsEditorViewModel::CreateNew() const {
    return std::make_shared<ObservableLocation>(m_timeZones);
}

LocationsEditorViewModel::ItemPtr LocationsEditorViewModel::ToDomain(const ObservableLocation& row) const {
    return row.ToLocation();
}

QCoro::Task<LocationsEditorViewModel::ImportResult> LocationsEditorViewModel::ImportFromCsvAsync(QString path) {
    // encodeName turns the name into the bytes Qt uses for file names on this platform. The path
    // is built before the call, and the service's task is returned as it is, so its failures reach
    // whoever awaits it.
    return m_exchange->ReadCsvAsync(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

QCoro::Task<void> LocationsEditorViewModel::ExportToCsvAsync(QString path, ItemList records) {
    return m_exchange->WriteCsvAsync(std::filesystem::path(QFile::encodeName(path).toStdString()), std::move(records));
}

QCoro::Task<LocationsEditorViewModel::ItemList> LocationsEditorViewModel::PersistAsync(ItemList records) {
    // The caller gets the list the service completes with, which need not be the one passed in.
    return m_locations->SaveAsync(std::move(records));
}

} // namespace Lumo::Dialogs::SwissEph::ViewModels
