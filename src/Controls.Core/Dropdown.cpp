/*
 * Runs a drop-down from two stacked widgets and a list window made on demand. Opening goes through
 * OpenList and closing through CloseList, and the pop-up's Opened and Closed signals then switch
 * focus, mouse handling and accent. While the list is open the text box holds the focus and the
 * event filter turns its keys into highlight moves, a commit or a close. m_highlighted is the row
 * a key would commit, -1 for none; m_suppress marks index changes made here, so that they are not
 * taken for the user's. A choice reaches the host only through CommitItem.
 */
#include "Controls.Core/Dropdown.h"

#include "Common/UiThread.h"
#include "Controls.Core/DropdownComboBox.h"
#include "Controls.Core/DropdownList.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <exception>

namespace Lumo::Controls::Core {

namespace StyleClasses = PresentationServices::StyleClasses;

Dropdown::Dropdown(QWidget* parent)
    : QWidget(parent), m_comboBox(new DropdownComboBox(this)), m_textBox(new QLineEdit(this)),
      m_model(new DropdownItemsModel(this)) {
    setObjectName(QStringLiteral("DropdownControl"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("RootGrid"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(1, 28);
    grid->addWidget(m_comboBox, 0, 0, 1, 2);
    // The text box shares column 0 with the combo box and lies above it because it is created
    // later; column 1 stays free for the chevron.
    grid->addWidget(m_textBox, 0, 0, 1, 1);
    // As high as every data-entry control; the text box fills the field's height.
    setFixedHeight(24);
    m_textBox->setFixedHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(m_comboBox);

    m_comboBox->setAccessibleName(QStringLiteral("DropdownComboBox"));
    StyleClasses::Add(m_comboBox, DropdownComboBox::StyleClass);
    StyleClasses::Add(m_comboBox, DropdownComboBox::NonSearchableClass);
    m_comboBox->setModel(m_model);
    m_comboBox->setCurrentIndex(-1);

    m_textBox->setObjectName(QStringLiteral("DropdownTextBox"));
    m_textBox->setAccessibleName(QStringLiteral("DropdownTextBox"));
    StyleClasses::Add(m_textBox, TextBoxClass);
    StyleClasses::Add(m_textBox, DropdownComboBox::NonSearchableClass);
    m_textBox->setReadOnly(true);
    m_textBox->setFrame(false);
    // No caret: the face is not for typing.
    m_textBox->setCursor(Qt::ArrowCursor);
    m_textBox->setFocusPolicy(Qt::NoFocus);
    // While the list is closed, clicks pass through the text box to the combo box, which asks for
    // the list to open.
    m_textBox->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    m_comboBox->installEventFilter(this);
    m_textBox->installEventFilter(this);
    connect(m_comboBox, &DropdownComboBox::OpenRequested, this, [this] { OpenList(); });
    connect(m_comboBox, &DropdownComboBox::CloseRequested, this, [this] { CloseList(); });
    connect(m_comboBox, &QComboBox::currentIndexChanged, this, [this](int index) { OnSelectionChanged(index); });
}

Dropdown::~Dropdown() {
    // The pop-up is a child of the combo box; stop hearing it before either goes.
    if (m_popup) m_popup->disconnect(this);
}

// A panel holds many drop-downs and opens few of them: the list window is made on first use.
DropdownPopup* Dropdown::PopupPart() {
    if (m_popup) return m_popup;
    m_popup = new DropdownPopup(m_comboBox);
    // The list and the combo box share one model, so a row number means the same item in both.
    m_popup->List()->setModel(m_model);
    m_popup->installEventFilter(this);
    m_popup->List()->installEventFilter(this);
    connect(m_popup, &Popup::Opened, this, [this] { OnDropDownOpened(); });
    connect(m_popup, &Popup::Closed, this, [this] { OnDropDownClosed(); });
    connect(m_popup->List(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { OnRowClicked(index.row()); });
    return m_popup;
}

void Dropdown::SetItemsSource(QVariantList items) {
    // An open list is closed first, since its highlight is a row number in the old items. The
    // committed choice is kept, even if the new items do not contain it.
    if (IsDropDownOpen()) CloseWithoutCommitting();
    const QScopedValueRollback suppress(m_suppress, true);
    m_model->SetItems(std::move(items));
    m_comboBox->setCurrentIndex(-1);
}

const QVariantList& Dropdown::ItemsSource() const { return m_model->Items(); }

void Dropdown::SetSelectedItem(const QVariant& item) { m_selectedItem = item; }

void Dropdown::SetText(const QString& text) {
    m_text = text;
    m_textBox->setText(text);
    // With the cursor at the start, a text too long for the box shows its beginning and not its
    // end.
    m_textBox->setCursorPosition(0);
}

void Dropdown::SetIsLocked(bool locked) {
    m_isLocked = locked;
    // Closing comes before disabling: OnDropDownClosed gives the focus to the combo box, which a
    // disabled widget would not take.
    if (locked && IsDropDownOpen()) CloseWithoutCommitting();
    m_comboBox->setEnabled(!locked);
    m_textBox->setEnabled(!locked);
    m_model->SetTextsHidden(locked);
    m_comboBox->update();
}

// Looks at m_popup and not at PopupPart(), so that asking does not create the list window.
bool Dropdown::IsDropDownOpen() const { return m_popup && m_popup->IsOpen(); }

int Dropdown::ItemCount() const { return m_model->rowCount(); }

bool Dropdown::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    // Exceptions must not travel through Qt's event delivery; after one, the key goes on to the
    // widget it was meant for.
    try {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_comboBox) return OnComboBoxKeyDown(key->key());
        // The text box counts as part of the list because it has the focus while the list is open;
        // the window and the list are watched for keys that land there instead.
        if ((m_popup && (watched == m_popup || watched == m_popup->List())) || watched == m_textBox)
            return OnListKeyDown(key->key(), key->modifiers());
    } catch (const std::exception& e) {
        qWarning("A key in a drop-down could not be handled: %s", e.what());
    } catch (...) {
        qWarning("A key in a drop-down could not be handled");
    }
    return QWidget::eventFilter(watched, event);
}

bool Dropdown::OnComboBoxKeyDown(int key) {
    // Only opening is handled here. Other keys, and keys while the list is open or locked, are
    // left to the combo box.
    if (m_isLocked || IsDropDownOpen()) return false;
    if (key == Qt::Key_Down) {
        OpenAndHighlight(true);
        return true;
    }
    if (key == Qt::Key_Up) {
        OpenAndHighlight(false);
        return true;
    }
    return false;
}

bool Dropdown::OnListKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (m_isLocked || !IsDropDownOpen()) return false;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Tab commits the highlighted row if it can, and otherwise just closes the list.
        if (!TryCommitHighlightedItem()) CloseWithoutCommitting();
        m_comboBox->setFocus(Qt::TabFocusReason);
        // Left to tab navigation, which moves on from the combo box.
        const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        // The key arrived at the text box or the list, so a fresh one is sent to the combo box to
        // move on from there. It passes this object's event filter again, where OnComboBoxKeyDown
        // lets it through.
        QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(m_comboBox, &tab);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no highlight, or an item that cannot be committed, the list stays open; the key is
        // consumed either way.
        TryCommitHighlightedItem();
        return true;
    case Qt::Key_Escape:
        CloseWithoutCommitting();
        return true;
    case Qt::Key_Up:
        MoveHighlightUp();
        return true;
    case Qt::Key_Down:
        MoveHighlightDown();
        return true;
    default:
        // The face is read-only, and the list does no type-ahead search of its own.
        return true;
    }
}

void Dropdown::OpenAndHighlight(bool firstRow) {
    // The list is opened before the highlight is set, as ReclaimTextBoxFocus repeats its focus
    // request only for an open list. Without items it opens with no highlight.
    OpenList();
    const int n = ItemCount();
    if (n > 0) SetHighlight(firstRow ? 0 : n - 1);
}

void Dropdown::MoveHighlightDown() {
    const int n = ItemCount();
    if (n == 0) return;
    // A list opened by mouse has no highlight yet, so the first Down goes to row 0. On the last
    // row the highlight stays where it is.
    if (m_highlighted < 0)
        SetHighlight(0);
    else if (m_highlighted < n - 1)
        SetHighlight(m_highlighted + 1);
}

void Dropdown::MoveHighlightUp() {
    const int n = ItemCount();
    // Up from the first row leaves the list. With three items and no highlight, repeated presses
    // go to rows 2, 1 and 0, and the next one closes it.
    if (m_highlighted > 0)
        SetHighlight(m_highlighted - 1);
    else if (m_highlighted == 0)
        CloseWithoutCommitting();
    else if (n > 0)
        SetHighlight(n - 1);
}

void Dropdown::SetHighlight(int index) {
    m_highlighted = index;
    {
        // The combo box's index follows the highlight without being a choice, so its change signal
        // is ignored during the move.
        const QScopedValueRollback suppress(m_suppress, true);
        m_comboBox->setCurrentIndex(index);
        auto* list = PopupPart()->List();
        if (index >= 0) {
            list->setCurrentIndex(m_model->index(index));
            list->scrollTo(m_model->index(index));
        } else {
            list->clearSelection();
        }
    }
    if (index >= 0) ReclaimTextBoxFocus();
}

void Dropdown::ReclaimTextBoxFocus() {
    // Moving the list's current row can draw the focus away from the text box. It is taken back at
    // once and again from the queue, after events already waiting. The posted call checks
    // everything anew, since by then the drop-down may be gone or closed.
    m_textBox->setFocus(Qt::OtherFocusReason);
    QPointer<Dropdown> self(this);
    UiThread::Post(
        [self] {
            if (self && self->IsDropDownOpen() && self->m_highlighted >= 0) self->m_textBox->setFocus(Qt::OtherFocusReason);
        },
        DispatcherPriority::Background);
}

// The result tells the Tab handling whether a commit has already closed the list.
bool Dropdown::TryCommitHighlightedItem() {
    if (m_highlighted < 0) return false;
    const QVariant item = m_model->ItemAt(m_highlighted);
    if (!DropdownItems::Named(item)) return false;
    CommitItem(item);
    return true;
}

void Dropdown::CommitItem(const QVariant& item) {
    // The new item is stored and the close requested before the signal goes out, so a handler that
    // reads SelectedItem() gets the new value. Choosing the same item again also emits. The face
    // keeps its text until the host calls SetText.
    m_selectedItem = item;
    m_highlighted = -1;
    if (IsDropDownOpen()) CloseList();
    emit SelectedItemChanged(item);
}

void Dropdown::CloseWithoutCommitting() {
    m_highlighted = -1;
    if (IsDropDownOpen()) CloseList();
}

void Dropdown::ClearClosedBoxSelection() {
    if (m_comboBox->currentIndex() < 0) return;
    // Keeps the signal of this reset from coming back through OnSelectionChanged.
    const QScopedValueRollback suppress(m_suppress, true);
    m_comboBox->setCurrentIndex(-1);
}

void Dropdown::OnSelectionChanged(int) {
    if (m_suppress) return;
    // Closed, the combo box keeps no selection of its own: a letter or the wheel commits nothing.
    if (!IsDropDownOpen()) ClearClosedBoxSelection();
}

void Dropdown::OnRowClicked(int row) {
    if (m_isLocked || !IsDropDownOpen()) return;
    const QVariant item = m_model->ItemAt(row);
    // The same test as for the keyboard: clicking an item that fails it leaves the list open.
    if (DropdownItems::Named(item)) CommitItem(item);
}

void Dropdown::OpenList() {
    if (m_isLocked || IsDropDownOpen()) return;
    DropdownPopup* popup = PopupPart();
    // Fitted at each opening, so the list follows the combo box's present width.
    popup->List()->FitTo(m_comboBox->width() - 2);
    popup->Open();
}

void Dropdown::CloseList() {
    // The state is reset in OnDropDownClosed, on the pop-up's own signal, so a close that did not
    // start here is cleaned up too.
    if (m_popup) m_popup->Close();
}

void Dropdown::OnDropDownOpened() {
    try {
        // The class is added before SetDropDownOpen, which polishes and repaints the combo box, so
        // that the new look already includes the accent.
        StyleClasses::Add(m_comboBox, DropdownComboBox::AccentHoldClass);
        m_comboBox->SetDropDownOpen(true);
        m_textBox->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_textBox->setFocusPolicy(Qt::StrongFocus);
        QPointer<Dropdown> self(this);
        // The focus is asked for from the queue, after the events of the opening itself; a list
        // closed by then must not pull it into the text box.
        UiThread::Post(
            [self] {
                if (self && self->IsDropDownOpen()) self->m_textBox->setFocus(Qt::OtherFocusReason);
            },
            DispatcherPriority::Background);
    } catch (const std::exception& e) {
        qWarning("A drop-down could not open: %s", e.what());
    }
}

void Dropdown::OnDropDownClosed() {
    try {
        // Covers closes that did not pass through CommitItem or CloseWithoutCommitting; a leftover
        // highlight would become the starting row of the next opening.
        m_highlighted = -1;
        m_comboBox->SetDropDownOpen(false);
        m_comboBox->setFocus(Qt::OtherFocusReason);
        m_textBox->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        m_textBox->setFocusPolicy(Qt::NoFocus);
        {
            const QScopedValueRollback suppress(m_suppress, true);
            m_comboBox->setCurrentIndex(-1);
            m_popup->List()->clearSelection();
        }
        // The accent stays until the combo box holds the focus again (its own focus look).
        QPointer<Dropdown> self(this);
        UiThread::Post(
            [self] {
                // If the list has been opened again before this runs, the class now belongs to
                // that opening and stays.
                if (self && !self->IsDropDownOpen()) StyleClasses::Remove(self->m_comboBox, DropdownComboBox::AccentHoldClass);
            },
            DispatcherPriority::Background);
    } catch (const std::exception& e) {
        qWarning("A drop-down could not close: %s", e.what());
    }
}

} // namespace Lumo::Controls::Core
