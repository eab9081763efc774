/*
 * Extends the table view so that edits started by keys or clicks pass through overridable hooks.
 * Edits go through edit(), which asks OnBeginningEdit, lets the base class open the editor and
 * then filters the editor and its child widgets for keys and focus changes. Focus events set the
 * flags from which mousePressEvent works out whether the click came from outside, and
 * mouseReleaseEvent compares the cell remembered at the press to decide whether a click edits.
 */
#include "Controls.Core/EditingDataGrid.h"

#include "Common/LastResortHooks.h"
#include "Controls.Core/SharedStylePalette.h"
#include "Controls.Core/Utilities/InputKey.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QMouseEvent>

#include <algorithm>
#include <exception>

namespace Lumo::Controls::Core {

EditingDataGrid::EditingDataGrid(QWidget* parent) : QTableView(parent) {
    UseSharedPaletteScrollBars(*this);
    // Clicks are handled below (a click on the current cell edits); Qt's delayed
    // "selected clicked" trigger would open a second path to the same edit.
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(false);
}

EditingDataGrid::~EditingDataGrid() = default;

bool EditingDataGrid::IsWithin(const QWidget* widget) const { return widget && (widget == this || isAncestorOf(widget)); }

void EditingDataGrid::focusInEvent(QFocusEvent* event) {
    // Stored first because OnFocusEntered reads the reason to recognise focus brought by a click.
    m_lastFocusInReason = event->reason();
    OnFocusEntered();
    QTableView::focusInEvent(event);
}

void EditingDataGrid::focusOutEvent(QFocusEvent* event) {
    OnFocusLeft();
    QTableView::focusOutEvent(event);
}

void EditingDataGrid::OnFocusEntered() {
    // Focus moving between the grid and its editor stays within; only focus from outside counts.
    m_focusEnteredByClick = !m_focusWithin && m_lastFocusInReason == Qt::MouseFocusReason;
    m_focusWithin = true;
}

void EditingDataGrid::OnFocusLeft() {
    // Qt has already made the new widget the focus widget when the old one hears it leave.
    if (!IsWithin(QApplication::focusWidget())) m_focusWithin = false;
}

QWidget* EditingDataGrid::ActiveEditor() const {
    if (!IsEditing()) return nullptr;
    return indexWidget(currentIndex());
}

QList<int> EditingDataGrid::VisibleColumnsInDisplayOrder() const {
    QList<int> columns;
    if (!model()) return columns;
    const int count = model()->columnCount();
    for (int column = 0; column < count; ++column) {
        if (!isColumnHidden(column)) columns.append(column);
    }
    // Sorts by position on screen, since the user may have moved columns. If logical columns 0, 1
    // and 2 have visual indexes 1, 2 and 0, the result is 2, 0, 1.
    std::stable_sort(columns.begin(), columns.end(), [this](int a, int b) {
        return horizontalHeader()->visualIndex(a) < horizontalHeader()->visualIndex(b);
    });
    return columns;
}

int EditingDataGrid::CurrentColumn() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void EditingDataGrid::SetCurrentColumn(int logicalColumn) {
    if (!model()) return;
    // Without a current cell the selected row is used; with neither there is no row to act on and
    // the call does nothing.
    int row = currentIndex().isValid() ? currentIndex().row() : SelectedIndex();
    if (row < 0) return;
    setCurrentIndex(model()->index(row, logicalColumn));
}

int EditingDataGrid::SelectedIndex() const {
    if (!selectionModel()) return -1;
    const auto rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void EditingDataGrid::SetSelectedIndex(int row) {
    if (!model() || row < 0 || row >= model()->rowCount()) return;
    const int column = std::max(CurrentColumn(), 0);
    setCurrentIndex(model()->index(row, column));
}

void EditingDataGrid::CommitEdit() {
    QWidget* editor = ActiveEditor();
    if (!editor) return;
    // The data is written before closing, as closing alone does not store it. NoHint keeps the
    // view from moving on to another cell's editor.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool EditingDataGrid::BeginEdit() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return false;
    // With the mark cleared, no event and a key trigger, edit() reports this to OnBeginningEdit as
    // not started by the pointer.
    m_pointerEdit = false;
    edit(current, EditKeyPressed, nullptr);
    return IsEditing();
}

bool EditingDataGrid::OnPreviewKeyDown(QWidget*, QKeyEvent*) { return false; }

bool EditingDataGrid::KeepsFromShortcuts(QKeyEvent*) { return false; }

bool EditingDataGrid::OnBeginningEdit(bool byPointer) { return !(byPointer && m_pressedFromOutside); }

void EditingDataGrid::OnPreparingCellForEdit(QWidget*) {}

bool EditingDataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool mouseEvent = event && (event->type() == QEvent::MouseButtonPress ||
                                      event->type() == QEvent::MouseButtonRelease ||
                                      event->type() == QEvent::MouseButtonDblClick);
    // The release handler passes neither an event nor a click trigger, so m_pointerEdit is what
    // marks its edits as pointer edits.
    const bool byPointer = m_pointerEdit || trigger == DoubleClicked || trigger == SelectedClicked || mouseEvent;
    const bool wasEditing = IsEditing();
    // Qt also calls edit() with NoEditTriggers just to offer an event to the delegate, which must
    // not count as a starting edit. The hook can be asked without an editor following, because the
    // base class checks enabled triggers and item flags afterwards.
    if (!wasEditing && index.isValid() && trigger != NoEditTriggers) {
        if (!OnBeginningEdit(byPointer)) return false;
    }
    const bool result = QTableView::edit(index, trigger, event);
    // Only the change from not editing to editing prepares the editor, so calls made while it is
    // open do not repeat the hook.
    if (!wasEditing && IsEditing()) {
        UpdateEditedFlag();
        if (QWidget* editor = ActiveEditor()) {
            // Installed after the delegate's own filter, so it runs first.
            editor->installEventFilter(this);
            for (QWidget* child : editor->findChildren<QWidget*>()) child->installEventFilter(this);
            OnPreparingCellForEdit(editor);
        }
    }
    return result;
}

void EditingDataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The base class goes first so the flag is read from the resulting state. With a hint such as
    // EditNextItem it may already have opened another editor, and the flag then stays true.
    QTableView::closeEditor(editor, hint);
    UpdateEditedFlag();
}

void EditingDataGrid::editorDestroyed(QObject* editor) {
    QTableView::editorDestroyed(editor);
    UpdateEditedFlag();
}

void EditingDataGrid::UpdateEditedFlag() { setProperty(Utilities::InputKey::EditedProperty, IsEditing()); }

void EditingDataGrid::mousePressEvent(QMouseEvent* event) {
    // Either the press has already pulled the focus in, which the flag records, or the focus is
    // still elsewhere. The flag is then cleared, so a second click on the same cell counts as
    // coming from inside and may edit.
    m_pressedFromOutside = m_focusEnteredByClick || !IsWithin(QApplication::focusWidget());
    m_focusEnteredByClick = false;
    // Taken before the base class handles the press, which may move the current cell to the one
    // clicked.
    m_currentAtPress = currentIndex();
    QTableView::mousePressEvent(event);
}

void EditingDataGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || IsEditing()) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click on another cell has moved the current cell since the press, so it only selects.
    // Dragging off the cell before releasing does not edit either.
    if (!index.isValid() || index != QModelIndex(m_currentAtPress) || index != currentIndex()) return;
    m_pointerEdit = true;
    edit(index, AllEditTriggers, nullptr);
    m_pointerEdit = false;
}

bool EditingDataGrid::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        try {
            if (OnPreviewKeyDown(this, static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
        } catch (...) {
            // After an exception the key counts as not handled and goes on to the base class.
            LastResortHooks::ReportUnhandledException(std::current_exception());
        }
    }
    return QTableView::event(event);
}

bool EditingDataGrid::eventFilter(QObject* watched, QEvent* event) {
    // Focus changes are only noted here and still reach the widget. The grid's own come through
    // focusInEvent and focusOutEvent.
    if (watched != this && watched->isWidgetType()) {
        if (event->type() == QEvent::FocusIn) OnFocusEntered();
        else if (event->type() == QEvent::FocusOut) OnFocusLeft();
    }
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() && watched != this) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which then
        // comes back through the branch below. Returning false still lets the editor see the
        // override itself.
        if (KeepsFromShortcuts(static_cast<QKeyEvent*>(event))) event->accept();
        return false;
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && watched != this) {
        try {
            if (OnPreviewKeyDown(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
        } catch (...) {
            LastResortHooks::ReportUnhandledException(std::current_exception());
        }
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace Lumo::Controls::Core
