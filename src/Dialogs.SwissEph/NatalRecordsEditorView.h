#pragma once
// The "Natal Records Editor" window. Opening a date or time cell puts the keyboard focus in its
// masked box and selects the whole text, so that typing replaces the date or time.
#include "Dialogs.SwissEph/EditorViewBuilder.h"
#include "Dialogs.SwissEph/ReferenceDataEditorWindow.h"
#include "Dialogs.SwissEph/ViewModels/NatalRecordsEditorViewModel.h"

namespace Lumo::Dialogs::SwissEph {

class NatalRecordsEditorView final : public ReferenceDataEditorWindow {
    Q_OBJECT
public:
    NatalRecordsEditorView(std::shared_ptr<ViewModels::NatalRecordsEditorViewModel::DataService> natalRecords,
                           std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs,
                           std::shared_ptr<ViewModels::NatalRecordsEditorViewModel::ExchangeService> exchange,
                           std::shared_ptr<Services::Interfaces::IShowAmbiguousTimeDialogService> ambiguousTime,
                           std::shared_ptr<MessageDialogs::IOperationFailureReporter> failureReporter,
                           ViewModels::ObservableGeoItem::TimeZoneLookupPtr timeZones,
                           std::shared_ptr<Services::Interfaces::ICsvFilePicker> filePicker = nullptr,
                           QWidget* parent = nullptr);

    const std::shared_ptr<ViewModels::NatalRecordsEditorViewModel>& ViewModel() const { return m_viewModel; }
    const EditorViewParts& Parts() const { return m_parts; }

private:
    void EditorDataGrid_OnPreparingCellForEdit(QWidget* editor, int column);

    std::shared_ptr<ViewModels::NatalRecordsEditorViewModel> m_viewModel;
    EditorViewParts m_parts;
};

} // namespace Lumo::Dialogs::SwissEph
