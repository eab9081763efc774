#pragma once
// The drop-down list of the settings panels: a list of named choices whose closed face shows a text
// the host supplies, not the list's own selection. A read-only text box lies over the combo box's
// text column. While the list is open the drop-down takes the keys, so the arrow keys move a
// highlight and nothing is chosen until Enter, Tab or a click commits it.
#include "Controls.Core/DropdownItems.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class QLineEdit;
class QGridLayout;

namespace Lumo::Controls::Core {

class DropdownComboBox;
class DropdownPopup;

class Dropdown final : public QWidget {
    Q_OBJECT
public:
    static inline const QString TextBoxClass = QStringLiteral("dropdownTextBox");

    explicit Dropdown(QWidget* parent = nullptr);
    ~Dropdown() override;

    // The choices, in this order.
    void SetItemsSource(QVariantList items);
    const QVariantList& ItemsSource() const;
    // The committed choice. Setting it from outside changes nothing on the face.
    QVariant SelectedItem() const { return m_selectedItem; }
    void SetSelectedItem(const QVariant& item);
    // What the closed face shows; the control never writes it.
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    bool IsLocked() const { return m_isLocked; }
    void SetIsLocked(bool locked);

    bool IsDropDownOpen() const;
    int HighlightedIndex() const { return m_highlighted; }

    DropdownComboBox* ComboBoxPart() const { return m_comboBox; }
    QLineEdit* TextBoxPart() const { return m_textBox; }
    // The list window, made when first asked for.
    DropdownPopup* PopupPart();

signals:
    // A commit wrote SelectedItem (the two-way binding's way back to the host).
    void SelectedItemChanged(const QVariant& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnComboBoxKeyDown(int key);
    bool OnListKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void OpenAndHighlight(bool firstRow);
    void MoveHighlightDown();
    void MoveHighlightUp();
    void SetHighlight(int index);
    void ReclaimTextBoxFocus();
    bool TryCommitHighlightedItem();
    void CommitItem(const QVariant& item);
    void CloseWithoutCommitting();
    void ClearClosedBoxSelection();
    void OnSelectionChanged(int index);
    void OnRowClicked(int row);
    void OnDropDownOpened();
    void OnDropDownClosed();
    void OpenList();
    void CloseList();
    int ItemCount() const;

    DropdownComboBox* m_comboBox;
    QLineEdit* m_textBox;
    DropdownPopup* m_popup = nullptr;
    DropdownItemsModel* m_model;
    QVariant m_selectedItem;
    QString m_text;
    bool m_isLocked = false;
    int m_highlighted = -1;
    bool m_suppress = false;
};

} // namespace Lumo::Controls::Core
