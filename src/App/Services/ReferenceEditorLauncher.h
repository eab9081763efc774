/*
 * Declares the launcher together with the bundle of services it passes to the editors. The bundle
 * is handed over once, at construction, and each later call builds its view from the same shared
 * services, so edits made in one window are made on the data the next one reads.
 */
#pragma once
// Opens the locations and natal-records editors: each time a new window with a new view model, over
// the shared collections, modal to the main window; completes when the window has closed.
#include "App/Services/Interfaces/IChartWindowOpener.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsDataService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsExchangeService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/INatalRecordsDataService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/INatalRecordsExchangeService.h"
#include "Dialogs.SwissEph/Services/Interfaces/ICsvFilePicker.h"
#include "Dialogs.SwissEph/Services/Interfaces/IShowAmbiguousTimeDialogService.h"
#include "GeoTimeZone/ITimeZoneLookup.h"
#include "MessageDialogs/IOperationFailureReporter.h"
#include "MessageDialogs/IShowMessageDialogService.h"

#include <memory>

namespace Orrivel::Services {

class ReferenceEditorLauncher final : public Interfaces::IReferenceEditorLauncher {
public:
    // Both editors use MessageDialogs, FailureReporter, TimeZones and FilePicker. The data and
    // exchange services come in pairs, one pair for each editor. Apart from FilePicker, the
    // launcher passes these on without checking them for null.
    struct Dependencies {
        std::shared_ptr<Lumo::AppServices::SwissEph::ReferenceData::Interfaces::ILocationsDataService> Locations;
        std::shared_ptr<Lumo::AppServices::SwissEph::ReferenceData::Interfaces::ILocationsExchangeService>
            LocationsExchange;
        std::shared_ptr<Lumo::AppServices::SwissEph::ReferenceData::Interfaces::INatalRecordsDataService> NatalRecords;
        std::shared_ptr<Lumo::AppServices::SwissEph::ReferenceData::Interfaces::INatalRecordsExchangeService>
            NatalRecordsExchange;
        std::shared_ptr<Lumo::MessageDialogs::IShowMessageDialogService> MessageDialogs;
        std::shared_ptr<Lumo::MessageDialogs::IOperationFailureReporter> FailureReporter;
        // Goes to the natal-records editor only.
        std::shared_ptr<Lumo::Dialogs::SwissEph::Services::Interfaces::IShowAmbiguousTimeDialogService> AmbiguousTime;
        std::shared_ptr<const Lumo::GeoTimeZone::ITimeZoneLookup> TimeZones;
        // Optional: Qt's file dialogs when absent.
        std::shared_ptr<Lumo::Dialogs::SwissEph::Services::Interfaces::ICsvFilePicker> FilePicker;
    };

    explicit ReferenceEditorLauncher(Dependencies services);

    // A null mainWindow raises ArgumentNullException for "owner". As this is a coroutine, the
    // exception reaches the caller when the task is awaited.
    QCoro::Task<void> ShowLocationsEditor(QWidget* mainWindow) override;
    QCoro::Task<void> ShowNatalRecordsEditor(QWidget* mainWindow) override;

private:
    // Shared ownership keeps the services alive for as long as the launcher exists, whatever
    // becomes of the caller's own pointers.
    Dependencies m_services;
};

} // namespace Orrivel::Services
