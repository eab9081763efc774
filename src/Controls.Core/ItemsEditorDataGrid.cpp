/*
 * Drives in-place editing of a list from the keyboard and from the view model's events. The first
 * showing finds the view model in the window's data context and subscribes to its added items;
 * until then the key handling here does nothing. Tab commits at once but posts the move to the
 * next cell to the UI queue, as the reaction to an added row and the selecting of an editor's text
 * are posted too. Posted work therefore holds guarded pointers and checks them when it runs.
 */
#include "Controls.Core/ItemsEditorDataGrid.h"

#include "Common/UiThread.h"
#include "Controls.Core/DataContext.h"
#include "Controls.Core/DataGridItems.h"
#include "Controls.Core/Utilities/DataGridCellEscape.h"
#include "Controls.Core/Utilities/InputKey.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <any>

namespace Lumo::Controls::Core {

using Contracts::ViewModels::IEditorViewModel;

ItemsEditorDataGrid::ItemsEditorDataGrid(QWidget* parent) : EditingDataGrid(parent) {
    setObjectName(QStringLiteral("EditorDataGrid"));
    PresentationServices::StyleClasses::Add(this, QStringLiteral("editorDataGrid"));
    // Fixed rows 24 high and fixed columns; the header neither sorts nor takes the pointer.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignBottom);
    horizontalHeader()->setFocusPolicy(Qt::NoFocus);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSortingEnabled(false);
    setShowGrid(false);
    Utilities::DataGridCellEscape::DiscardTypedTextOnEscape(*this);
}

ItemsEditorDataGrid::~ItemsEditorDataGrid() {
    // The subscription captures a bare this and the view model is shared, so it may outlive the
    // grid: the handler must go first.
    if (m_viewModel && m_itemAddedToken) m_viewModel->ItemAdded().Unsubscribe(m_itemAddedToken);
}

void ItemsEditorDataGrid::setModel(QAbstractItemModel* model) {
    EditingDataGrid::setModel(model);
    // Qt gives the view a new selection model with each new model, so the connection is made here
    // and not in the constructor.
    if (!selectionModel()) return;
    // The delete command's parameter is the selection, so it asks again whenever the selection moves.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_viewModel) m_viewModel->DeleteItemCmd().NotifyCanExecuteChanged();
    });
}

void ItemsEditorDataGrid::showEvent(QShowEvent* event) {
    EditingDataGrid::showEvent(event);
    if (m_loaded) return;
    // Set before the lookup and whatever its result: a data context set after the first showing is
    // not picked up.
    m_loaded = true;
    ConnectViewModel();
}

void ItemsEditorDataGrid::ConnectViewModel() {
    QWidget* top = window();
    if (!top) return;
    m_viewModel = std::dynamic_pointer_cast<IEditorViewModel>(DataContext::Get(*top));
    if (!m_viewModel) return;
    m_itemAddedToken = m_viewModel->ItemAdded().Subscribe([this] { ViewModel_ItemAdded(); });
}

void ItemsEditorDataGrid::SelectLastItem() {
    if (!model() || model()->rowCount() == 0) return;
    const int last = model()->rowCount() - 1;
    // With no current column the index falls back to column 0, since scrollTo ignores an invalid
    // index.
    scrollTo(model()->index(last, std::max(CurrentColumn(), 0)));
    SetSelectedIndex(last);
}

void ItemsEditorDataGrid::ViewModel_ItemAdded() {
    UiThread::Post(
        [grid = QPointer<ItemsEditorDataGrid>(this)] {
            if (!grid || !grid->model()) return;
            if (grid->model()->rowCount() > 0) grid->SelectLastItem();
            const auto columns = grid->VisibleColumnsInDisplayOrder();
            if (columns.isEmpty()) return;
            grid->SetCurrentColumn(columns.first());
            grid->BeginEdit();
        },
        DispatcherPriority::Background);
}

bool ItemsEditorDataGrid::OnPreviewKeyDown(QWidget* source, QKeyEvent* event) {
    if (!m_viewModel) return false;
    if (Utilities::InputKey::IsGridRowDeleteKey(*event, source)) {
        auto& command = m_viewModel->DeleteItemCmd();
        const QVariant selected = DataGridItems::ItemAt(model(), SelectedIndex());
        // Without a valid row object the command gets an empty std::any, and its CanExecute
        // decides.
        std::any parameter = selected.isValid() ? std::any(selected) : std::any();
        if (command.CanExecute(parameter)) command.Execute(parameter);
        return false;
    }
    if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) return false;
    if (!model()) return true;
    const auto columns = VisibleColumnsInDisplayOrder();
    if (columns.isEmpty()) return true;
    // A position in display order, not a column number; -1 if the current column is not visible.
    // Cell and row are read before CommitEdit, so the move starts from where Tab was pressed.
    const int c = static_cast<int>(columns.indexOf(CurrentColumn()));
    const int r = SelectedIndex();
    // Qt usually reports Shift+Tab as Key_Backtab, so both forms are tested.
    const bool shift = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
    CommitEdit();
    UiThread::Post([grid = QPointer<ItemsEditorDataGrid>(this), shift, c, r, columns] {
        if (grid) grid->MoveAfterTab(shift, c, r, columns);
    }, DispatcherPriority::Input);
    return true;
}

// With columns displayed as 2, 0, 1 and the editor in column 0, c is 1: Tab goes to column 1 and
// Shift+Tab to column 2. The caller passes at least one column; with none, a c of -1 would pass
// for the last position.
void ItemsEditorDataGrid::MoveAfterTab(bool shift, int c, int r, const QList<int>& columns) {
    if (!model()) return;
    const int columnCount = static_cast<int>(columns.size());
    if (shift) {
        if (c > 0) {
            SetCurrentColumn(columns[c - 1]);
        } else if (r > 0) {
            SetSelectedIndex(r - 1);
            SetCurrentColumn(columns.last());
        } else {
            // Shift+Tab in the first cell of the first row has nowhere to go, and no editor is
            // reopened after the commit.
            return;
        }
        BeginEdit();
        return;
    }
    // Counted only now, after the commit, which may have changed the rows.
    const int rowCount = model()->rowCount();
    if (c == columnCount - 1 && r == rowCount - 1) {
        if (m_viewModel && m_viewModel->AddItemCmd().CanExecute()) m_viewModel->AddItemCmd().Execute();
        if (model()->rowCount() == 0) return;
        // If the command could not run, this selects the existing last row, and editing goes on in
        // its first column.
        SelectLastItem();
        SetCurrentColumn(columns.first());
    } else if (c == columnCount - 1) {
        SetSelectedIndex(r + 1);
        SetCurrentColumn(columns.first());
    } else if (c < 0) {
        return;
    } else {
        SetCurrentColumn(columns[c + 1]);
    }
    BeginEdit();
}

void ItemsEditorDataGrid::OnPreparingCellForEdit(QWidget* editor) {
    auto* box = qobject_cast<QLineEdit*>(editor);
    // The editor may be a composite widget with the line edit inside it; one without a line edit
    // is left alone.
    if (!box) box = editor->findChild<QLineEdit*>();
    if (!box) return;
    // Select the whole text once the editor has settled, unless a key that opened the editor has
    // already been typed into it (selecting then would make the next key replace that one).
    UiThread::Post([box = QPointer<QLineEdit>(box)] {
        if (box && !box->isModified()) box->selectAll();
    }, DispatcherPriority::Input);
}

} // namespace Lumo::Controls::Core
