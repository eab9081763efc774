/*
 * Assembles the natal records editor and adds focus handling for its date and time cells. The
 * constructor makes the view model, has BuildEditorView create the grid over it, and then listens
 * for the grid's signal that a cell editor is about to open. The handler picks out the masked
 * boxes of two columns and puts off the focus change to a posted call.
 */
#include "Dialogs.SwissEph/NatalRecordsEditorView.h"

#include "Common/UiThread.h"
#include "Controls.Core/MaskedTextBox.h"
#include "Dialogs.SwissEph/EditorColumns.h"

#include <QPointer>

namespace Lumo::Dialogs::SwissEph {

NatalRecordsEditorView::NatalRecordsEditorView(
    std::shared_ptr<ViewModels::NatalRecordsEditorViewModel::DataService> natalRecords,
    std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs,
    std::shared_ptr<ViewModels::NatalRecordsEditorViewModel::ExchangeService> exchange,
    std::shared_ptr<Services::Interfaces::IShowAmbiguousTimeDialogService> ambiguousTime,
    std::shared_ptr<MessageDialogs::IOperationFailureReporter> failureReporter,
    ViewModels::ObservableGeoItem::TimeZoneLookupPtr timeZones,
    std::shared_ptr<Services::Interfaces::ICsvFilePicker> filePicker, QWidget* parent)
    : ReferenceDataEditorWindow(parent) {
    // Made before the layout, since BuildEditorView takes the item list and commands from it.
    m_viewModel = std::make_shared<ViewModels::NatalRecordsEditorViewModel>(
        this, std::move(natalRecords), std::move(dialogs), std::move(exchange), std::move(ambiguousTime),
        std::move(failureReporter), std::move(timeZones), std::move(filePicker));
    m_parts = BuildEditorView(*this, m_viewModel,
                              EditorViewNames{QStringLiteral("Natal Records Editor"),
                                              QStringLiteral("NatalRecordsEditorWindow"),
                                              QSize(1080, 680),
                                              QStringLiteral("BirthGeometry"),
                                              QStringLiteral("NatalRecordsEditorFileMenuItem"),
                                              QStringLiteral("NatalRecordsEditorDataMenuItem"),
                                              QStringLiteral("NatalRecordsDataGrid"),
                                              QStringLiteral("AddNatalRecordButton"),
                                              QStringLiteral("DeleteNatalRecordButton"),
                                              QStringLiteral("SaveNatalRecordsButton"),
                                              QStringLiteral("CloseNatalRecordsEditorButton")},
                              EditorColumns::NatalRecordColumns());
    // This has to follow BuildEditorView, because m_parts.Grid is null until then.
    connect(m_parts.Grid, &ReferenceDataEditorGrid::PreparingCellForEdit, this,
            &NatalRecordsEditorView::EditorDataGrid_OnPreparingCellForEdit);
}

// The column is recognised by its header text, not its index, so columns can be reordered freely.
// Renaming either header in the column definitions without changing the strings here would
// silently switch this handling off.
void NatalRecordsEditorView::EditorDataGrid_OnPreparingCellForEdit(QWidget* editor, int column) {
    const QString header = m_parts.Grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (header != QStringLiteral("Natal Date") && header != QStringLiteral("Natal Time")) return;
    // The cast gives null for a null editor or another kind of widget, and such cells keep the
    // grid's default behaviour.
    auto* box = qobject_cast<Controls::Core::MaskedTextBox*>(editor);
    if (!box) return;
    // The signal comes before the editor is shown, so focus and selection wait for the posted
    // call. The editor may be closed and deleted in the meantime; the QPointer then reads null and
    // the call does nothing.
    UiThread::Post([box = QPointer<Controls::Core::MaskedTextBox>(box)] {
        if (!box) return;
        box->setFocus(Qt::OtherFocusReason);
        // A key that opened the editor and is already in it stays; the rest of the text is replaced.
        if (!box->isModified()) box->selectAll();
    });
}

} // namespace Lumo::Dialogs::SwissEph
