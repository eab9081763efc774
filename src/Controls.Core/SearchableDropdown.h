#pragma once
// The drop-down for long lists of named items (the natal records). Closed it looks like the plain
// drop-down. Opened, its text box is a search field: 300 ms after the last keystroke the list shows
// the 7 best fuzzy matches of the typed text against the items' names. The arrow keys highlight a
// row, Enter or Tab commits it, Escape puts back the text shown before opening.
#include "Common/TaskGuard.h"
#include "Common/Timers.h"
#include "Controls.Core/DropdownItems.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QVariant>
#include <QWidget>

#include <chrono>

class QLineEdit;

namespace Lumo::Controls::Core {

class DropdownComboBox;
class DropdownPopup;

class SearchableDropdown final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds SearchDelay{300};
    static constexpr int MaxResults = 7;

    // `timers` runs the search delay (tests pass a fake clock); it must outlive the control.
    explicit SearchableDropdown(QWidget* parent = nullptr, ITimerFactory* timers = nullptr);
    ~SearchableDropdown() override;

    void SetItemsSource(QVariantList items);
    QVariant SelectedItem() const { return m_selectedItem; }
    // A named item puts its name on the face; no item empties it.
    void SetSelectedItem(const QVariant& item);
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    bool IsLocked() const { return m_isLocked; }
    void SetIsLocked(bool locked);

    bool IsDropDownOpen() const;
    bool IsEditing() const { return m_editing; }
    int HighlightedIndex() const { return m_highlighted; }
    // The items the list shows now.
    QVariantList ShownItems() const;

    DropdownComboBox* ComboBoxPart() const { return m_comboBox; }
    QLineEdit* TextBoxPart() const { return m_textBox; }
    DropdownPopup* PopupPart() const { return m_popup; }

    // The best matches of `query` among the items' names, at most MaxResults, best first, equal
    // scores in source order. Every item must be a named item.
    static QVariantList FuzzyMatch(const QString& query, const QVariantList& items);
    // The score of a lower-case query against a lower-case name; 0 for no match.
    static double CalculateFuzzyScore(const QString& q, const QString& c);

signals:
    void SelectedItemChanged(const QVariant& item);
    void TextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnComboBoxKeyDown(int key);
    bool OnTextBoxKeyDown(QObject* watched, QKeyEvent* event);
    void UpdateTextFromSelection();
    void UpdateFilteredItems(const QVariantList* items);
    QCoro::Task<void> PerformDebouncedSearchAsync(RunToken run);
    void CancelPendingSearch();
    void PerformSearch();
    void MoveHighlightDown();
    void MoveHighlightUp();
    void SetHighlight(int index);
    void ReclaimTextBoxFocus();
    bool TryCommitHighlightedItem();
    void CommitItem(const QVariant& item);
    void CancelAndClose();
    void EnterEditMode();
    void ExitEditMode();
    void OnTextBoxTextChanged(const QString& text);
    void SetTextSuppressed(const QString& text);
    void FocusTextBoxAndSelectAll();

    DropdownComboBox* m_comboBox;
    QLineEdit* m_textBox;
    DropdownPopup* m_popup;
    DropdownItemsModel* m_shown;
    ITimerFactory* m_timers;
    QVariantList m_source;
    bool m_hasSource = false;
    QVariant m_selectedItem;
    QString m_text;
    QString m_committedText;
    bool m_isLocked = false;
    int m_highlighted = -1;
    bool m_editing = false;
    bool m_suppress = false;
    TaskGuard m_tasks;
    RunSequence m_search{m_tasks};
};

} // namespace Lumo::Controls::Core
