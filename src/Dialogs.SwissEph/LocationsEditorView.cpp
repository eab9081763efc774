/*
 * Assembles the locations editor in its constructor: the services passed in go to a new view
 * model, and BuildEditorView then lays out the window over it with the location columns. After
 * that the shared builder's connections carry selection and commands between the two.
 */
#include "Dialogs.SwissEph/LocationsEditorView.h"

#include "Dialogs.SwissEph/EditorColumns.h"

namespace Lumo::Dialogs::SwissEph {

LocationsEditorView::LocationsEditorView(
    std::shared_ptr<ViewModels::LocationsEditorViewModel::DataService> locations,
    std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs,
    std::shared_ptr<ViewModels::LocationsEditorViewModel::ExchangeService> exchange,
    std::shared_ptr<MessageDialogs::IOperationFailureReporter> failureReporter,
    ViewModels::ObservableGeoItem::TimeZoneLookupPtr timeZones,
    std::shared_ptr<Services::Interfaces::ICsvFilePicker> filePicker, QWidget* parent)
    : ReferenceDataEditorWindow(parent) {
    // The view model must exist first, because BuildEditorView reads its items and commands while
    // it builds. It receives this window before the window has a menu, grid or buttons.
    m_viewModel = std::make_shared<ViewModels::LocationsEditorViewModel>(
        this, std::move(locations), std::move(dialogs), std::move(exchange), std::move(failureReporter),
        std::move(timeZones), std::move(filePicker));
    // The names are matched by position to the fields of EditorViewNames. Most are strings, so two
    // in the wrong order still compile and merely label the wrong element.
    m_parts = BuildEditorView(*this, m_viewModel,
                              EditorViewNames{QStringLiteral("Locations Editor"),
                                              QStringLiteral("LocationsEditorWindow"),
                                              QSize(800, 500),
                                              QStringLiteral("LocationGeometry"),
                                              QStringLiteral("LocationsEditorFileMenuItem"),
                                              QStringLiteral("LocationsEditorDataMenuItem"),
                                              QStringLiteral("LocationsDataGrid"),
                                              QStringLiteral("AddLocationButton"),
                                              QStringLiteral("DeleteLocationButton"),
                                              QStringLiteral("SaveLocationsButton"),
                                              QStringLiteral("CloseLocationsEditorButton")},
                              EditorColumns::LocationColumns());
}

} // namespace Lumo::Dialogs::SwissEph
