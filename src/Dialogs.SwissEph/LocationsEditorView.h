/*
 * Declares a window that holds its view model together with pointers to its built widgets, and
 * exposes both read-only once the constructor has filled them.
 */
#pragma once
// The "Locations Editor" window.
#include "Dialogs.SwissEph/EditorViewBuilder.h"
#include "Dialogs.SwissEph/ReferenceDataEditorWindow.h"
#include "Dialogs.SwissEph/ViewModels/LocationsEditorViewModel.h"

namespace Lumo::Dialogs::SwissEph {

class LocationsEditorView final : public ReferenceDataEditorWindow {
    Q_OBJECT
public:
    LocationsEditorView(std::shared_ptr<ViewModels::LocationsEditorViewModel::DataService> locations,
                        std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs,
                        std::shared_ptr<ViewModels::LocationsEditorViewModel::ExchangeService> exchange,
                        std::shared_ptr<MessageDialogs::IOperationFailureReporter> failureReporter,
                        ViewModels::ObservableGeoItem::TimeZoneLookupPtr timeZones,
                        std::shared_ptr<Services::Interfaces::ICsvFilePicker> filePicker = nullptr,
                        QWidget* parent = nullptr);

    // The reference lasts as long as the window; copy the shared pointer to keep the view model
    // longer.
    const std::shared_ptr<ViewModels::LocationsEditorViewModel>& ViewModel() const { return m_viewModel; }
    const EditorViewParts& Parts() const { return m_parts; }

private:
    // Shared because the builder's selection handler watches it through a weak pointer.
    std::shared_ptr<ViewModels::LocationsEditorViewModel> m_viewModel;
    // These pointers own nothing: the widgets belong to the window's Qt object tree and die with
    // it.
    EditorViewParts m_parts;
};

} // namespace Lumo::Dialogs::SwissEph
