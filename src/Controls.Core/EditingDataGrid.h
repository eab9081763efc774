#pragma once
// The editing machinery the library's editable grids share, on top of QTableView:
// - while a cell is edited the grid carries the dynamic property "edited" (InputKey reads it to tell
//   a row-delete key from a key typed into a cell);
// - keys reach OnPreviewKeyDown before the grid or a cell editor acts on them, whether the grid
//   itself or an editor inside it has the focus (an editor's own key handling comes after);
// - a click on the current cell opens its editor, a double click on any cell too, and
//   OnBeginningEdit may refuse an edit; by default an edit started by the click that brought the
//   focus into the grid is refused, so that click only selects;
// - OnPreparingCellForEdit sees every editor that opens.
// Cells are not widgets in Qt: "rows", "columns" and "the current column" are the model's rows and
// the view's logical columns.
#include <QList>
#include <QTableView>

class QKeyEvent;

namespace Lumo::Controls::Core {

class EditingDataGrid : public QTableView {
    Q_OBJECT
public:
    explicit EditingDataGrid(QWidget* parent = nullptr);
    ~EditingDataGrid() override;

    bool IsEditing() const { return state() == EditingState; }
    // The open cell editor; null when no cell is being edited.
    QWidget* ActiveEditor() const;

    // The logical columns that are not hidden, in the order they are shown.
    QList<int> VisibleColumnsInDisplayOrder() const;
    // The logical column of the current cell, -1 when there is none.
    int CurrentColumn() const;
    void SetCurrentColumn(int logicalColumn);
    // The selected row, -1 when no row is selected.
    int SelectedIndex() const;
    // Selects the row and makes its cell in the current column (or column 0) current.
    void SetSelectedIndex(int row);

    // Writes the open editor's text to the model and closes it; nothing when nothing is edited.
    void CommitEdit();
    // Opens the current cell's editor (a keyboard-started edit). True when an editor opened.
    bool BeginEdit();

    // Whether keyboard focus was outside the grid at the last pointer press on it.
    bool PressedFromOutside() const { return m_pressedFromOutside; }

protected:
    // True marks the key handled: neither the grid nor the editor sees it. `source` is the grid or
    // the editor widget the key was sent to.
    virtual bool OnPreviewKeyDown(QWidget* source, QKeyEvent* event);
    // Shortcuts of the windows above are looked up before a key reaches the focused editor; true
    // keeps the key from acting as a shortcut, so it reaches the editor (and then the grid) instead.
    virtual bool KeepsFromShortcuts(QKeyEvent* event);
    // False cancels the edit. `byPointer` tells an edit started by a click from one started by keys.
    virtual bool OnBeginningEdit(bool byPointer);
    virtual void OnPreparingCellForEdit(QWidget* editor);

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void editorDestroyed(QObject* editor) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateEditedFlag();

    bool IsWithin(const QWidget* widget) const;

    // Focus arriving on the grid or one of its editor's parts; focus leaving one of them.
    void OnFocusEntered();
    void OnFocusLeft();

    // Qt moves the focus to a clicked widget before the press reaches it, so whether the focus was
    // outside at the press is remembered from the focus change that the press caused. The grid hears
    // the focus through its own and its editors' focus events only.
    bool m_focusWithin = false;
    bool m_focusEnteredByClick = false;
    Qt::FocusReason m_lastFocusInReason = Qt::OtherFocusReason;
    bool m_pressedFromOutside = false;
    bool m_pointerEdit = false;
    QPersistentModelIndex m_currentAtPress;
};

} // namespace Lumo::Controls::Core
