/*
 * Joins a combo box face, a text box lying over it and a popup list into a drop-down that filters
 * its items while the user types. Opening the popup starts the editing state: the text is emptied,
 * the full list is shown and each text change starts a delayed fuzzy search. Choosing an item
 * stores it and closes the popup, and closing restores the last committed text and the full list.
 * The source list is kept whole, and one model of shown items feeds both combo box and list. A
 * suppress flag marks the control's own changes so that they are not taken for user input.
 */
#include "Controls.Core/SearchableDropdown.h"

#include "Common/Exceptions.h"
#include "Common/UiThread.h"
#include "Controls.Core/DropdownComboBox.h"
#include "Controls.Core/DropdownList.h"
#include "Library/INamedItem.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace Lumo::Controls::Core {

namespace StyleClasses = PresentationServices::StyleClasses;

namespace {

// An item that is not a named item gives an empty string.
QString NameOf(const QVariant& item) {
    const auto named = DropdownItems::Named(item);
    return named ? QString::fromStdString(named->Name()) : QString();
}
} // namespace

// Without a timer factory the shared Qt one is used. A factory passed in is kept as a plain
// pointer and must outlive the control's searches.
SearchableDropdown::SearchableDropdown(QWidget* parent, ITimerFactory* timers)
    : QWidget(parent), m_comboBox(new DropdownComboBox(this)), m_textBox(new QLineEdit(this)),
      m_popup(new DropdownPopup(m_comboBox)), m_shown(new DropdownItemsModel(this)),
      m_timers(timers ? timers : &QtTimerFactory::Instance()) {
    setObjectName(QStringLiteral("SearchableDropdownControl"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    // The combo box spans both columns and the text box just the first, so these 28 pixels of the
    // combo box stay uncovered.
    grid->setColumnMinimumWidth(1, 28);
    grid->addWidget(m_comboBox, 0, 0, 1, 2);
    grid->addWidget(m_textBox, 0, 0, 1, 1);
    setFixedHeight(24);
    m_textBox->setFixedHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(m_comboBox);

    m_comboBox->setObjectName(QStringLiteral("SearchableComboBox"));
    m_comboBox->setAccessibleName(QStringLiteral("SearchableComboBox"));
    StyleClasses::Add(m_comboBox, DropdownComboBox::StyleClass);
    m_comboBox->setModel(m_shown);
    m_comboBox->setCurrentIndex(-1);

    m_textBox->setObjectName(QStringLiteral("SearchableTextBox"));
    m_textBox->setAccessibleName(QStringLiteral("SearchableTextBox"));
    StyleClasses::Add(m_textBox, QStringLiteral("dropdownTextBox"));
    m_textBox->setFrame(false);
    m_textBox->setFocusPolicy(Qt::NoFocus);
    // Outside editing the text box is display only: clicks pass to the combo box below and it
    // takes no focus. EnterEditMode and ExitEditMode switch both settings.
    m_textBox->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    // Combo box and list share the model, so a row number means the same item in both, which
    // SetHighlight relies on.
    m_popup->List()->setModel(m_shown);

    // Keys go to whichever of these widgets has the focus, so all four are watched.
    m_comboBox->installEventFilter(this);
    m_popup->installEventFilter(this);
    m_popup->List()->installEventFilter(this);
    m_textBox->installEventFilter(this);
    connect(m_comboBox, &DropdownComboBox::OpenRequested, this, [this] {
        if (m_isLocked || IsDropDownOpen()) return;
        m_popup->List()->FitTo(m_comboBox->width() - 2);
        m_popup->Open();
    });
    connect(m_comboBox, &DropdownComboBox::CloseRequested, this, [this] { m_popup->Close(); });
    connect(m_popup, &Popup::Opened, this, [this] { EnterEditMode(); });
    connect(m_popup, &Popup::Closed, this, [this] { ExitEditMode(); });
    connect(m_textBox, &QLineEdit::textChanged, this, [this](const QString& text) { OnTextBoxTextChanged(text); });
    connect(m_popup->List(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Clicks count just while editing and not during the control's own changes.
        if (m_suppress || !m_editing) return;
        const QVariant item = m_shown->ItemAt(index.row());
        if (item.isValid()) CommitItem(item);
    });
}

SearchableDropdown::~SearchableDropdown() {
    m_tasks.Abandon();
    // The child widgets are destroyed by the base class after this body, when this class's members
    // are already gone. Without the disconnects, a late Closed or textChanged signal would still
    // reach the handlers here.
    m_popup->disconnect(this);
    m_textBox->disconnect(this);
}

void SearchableDropdown::SetItemsSource(QVariantList items) {
    m_source = std::move(items);
    m_hasSource = true;
    // While the user is editing, the shown list stays as it is; the next search or the closing
    // picks up the new source.
    if (!m_editing) UpdateFilteredItems(&m_source);
}

QVariantList SearchableDropdown::ShownItems() const { return m_shown->Items(); }

// Updates the text but does not emit SelectedItemChanged, which is sent just for a choice made in
// the control.
void SearchableDropdown::SetSelectedItem(const QVariant& item) {
    m_selectedItem = item;
    UpdateTextFromSelection();
}

void SearchableDropdown::SetText(const QString& text) {
    if (text == m_text) return;
    // Stored before the text box changes, so OnTextBoxTextChanged finds equal text and TextChanged
    // is emitted once, below.
    m_text = text;
    if (m_textBox->text() != text) {
        m_textBox->setText(text);
        // setText leaves the caret at the end, which scrolls a long name so that its start is cut
        // off; a box the user is not typing in shows the name from its beginning.
        if (!m_textBox->hasFocus()) m_textBox->setCursorPosition(0);
    }
    emit TextChanged(m_text);
}

void SearchableDropdown::SetIsLocked(bool locked) {
    // Set before closing, so an open request that arrives meanwhile is refused.
    m_isLocked = locked;
    if (locked && IsDropDownOpen()) CancelAndClose();
    m_comboBox->setEnabled(!locked);
    m_textBox->setEnabled(!locked);
}

bool SearchableDropdown::IsDropDownOpen() const { return m_popup->IsOpen(); }

bool SearchableDropdown::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the box outside the editing state scrolls a long name back to its start.
    if (event->type() == QEvent::FocusOut && watched == m_textBox && !m_editing) m_textBox->setCursorPosition(0);
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    // Exceptions must not pass through Qt's event delivery, so they end here as a warning and the
    // key goes on to default handling.
    try {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_comboBox) return OnComboBoxKeyDown(key->key());
        if (watched == m_popup || watched == m_popup->List() || watched == m_textBox) return OnTextBoxKeyDown(watched, key);
    } catch (const std::exception& e) {
        qWarning("A key in a searchable drop-down could not be handled: %s", e.what());
    } catch (...) {
        qWarning("A key in a searchable drop-down could not be handled");
    }
    return QWidget::eventFilter(watched, event);
}

bool SearchableDropdown::OnComboBoxKeyDown(int key) {
    if (m_isLocked || m_editing || IsDropDownOpen()) return false;
    // Only the up and down arrows open the list. Other keys return false and reach the combo box
    // as usual.
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    m_popup->List()->FitTo(m_comboBox->width() - 2);
    m_popup->Open();
    return true;
}

bool SearchableDropdown::OnTextBoxKeyDown(QObject* watched, QKeyEvent* event) {
    if (!m_editing) return false;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Tab takes the highlighted item, or drops the search when nothing is highlighted.
        if (!TryCommitHighlightedItem()) CancelAndClose();
        m_comboBox->setFocus(Qt::TabFocusReason);
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // The original key is consumed here, so a new one is sent to the combo box. The focus then
        // moves on from the combo box's place in the tab order instead of the text box's.
        QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(m_comboBox, &tab);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With nothing highlighted the list stays open and the typed text remains, but the key is
        // still consumed so that it does not reach a parent.
        TryCommitHighlightedItem();
        return true;
    case Qt::Key_Escape:
        CancelAndClose();
        return true;
    case Qt::Key_Up:
        MoveHighlightUp();
        return true;
    case Qt::Key_Down:
        MoveHighlightDown();
        return true;
    default:
        // Typed into the search field. The open list holds the keyboard, so keys that reach it are
        // handed on to the text box.
        if (watched != m_textBox) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                           static_cast<quint16>(event->count()));
            // The copy passes through this filter again with the text box as target and then
            // returns false below, so the text box handles it and it is not forwarded twice.
            QApplication::sendEvent(m_textBox, &copy);
            return true;
        }
        return false;
    }
}

// A named item shows its name and an invalid variant, meaning no selection, empties the text. A
// valid item that is not a named item leaves the text alone.
void SearchableDropdown::UpdateTextFromSelection() {
    if (m_suppress) return;
    const QScopedValueRollback suppress(m_suppress, true);
    if (const auto named = DropdownItems::Named(m_selectedItem)) {
        const QString name = QString::fromStdString(named->Name());
        SetText(name);
        m_committedText = name;
    } else if (!m_selectedItem.isValid()) {
        SetText(QString());
        m_committedText.clear();
    }
}

// A null pointer shows an empty list. Items that are not named items are left out here, whereas
// FuzzyMatch throws on them.
void SearchableDropdown::UpdateFilteredItems(const QVariantList* items) {
    QVariantList taken;
    if (items) {
        for (const auto& item : *items)
            if (DropdownItems::Named(item)) taken.push_back(item);
    }
    // The rows are about to change, so an old highlight would point at a different item.
    m_highlighted = -1;
    if (!m_suppress) {
        const QScopedValueRollback suppress(m_suppress, true);
        m_comboBox->setCurrentIndex(-1);
    }
    // The guard restores the flag's former value, not simply false, so calls made under an outer
    // guard stay suppressed.
    const QScopedValueRollback suppress(m_suppress, true);
    m_shown->SetItems(std::move(taken));
    m_popup->List()->clearSelection();
    if (IsDropDownOpen()) {
        m_popup->List()->FitTo(m_comboBox->width() - 2);
        m_popup->adjustSize();
    }
}

// The token is taken by value and so lives in the coroutine's own frame, which allows asking it
// about the run before touching the control again after the wait.
QCoro::Task<void> SearchableDropdown::PerformDebouncedSearchAsync(RunToken run) {
    try {
        co_await m_timers->DelayAsync(SearchDelay, run.StopToken());
        // The control may be gone, or a later keystroke may have started a newer wait.
        if (!run.IsCurrent()) co_return;
        // The popup may have closed during the wait.
        if (m_editing) PerformSearch();
    } catch (...) {
        // A cancelled wait or a failed search leaves the list as it was.
    }
}

void SearchableDropdown::CancelPendingSearch() { m_search.Cancel(); }

void SearchableDropdown::PerformSearch() {
    if (!m_editing || !m_hasSource) return;
    const QString query = m_text.trimmed();
    // Blank input, including spaces alone, brings back the whole list.
    if (query.isEmpty()) {
        UpdateFilteredItems(&m_source);
        return;
    }
    const QVariantList found = FuzzyMatch(query, m_source);
    UpdateFilteredItems(&found);
}

// Scores each name in lower case, keeps positive scores and returns the best ones first, up to
// MaxResults.
QVariantList SearchableDropdown::FuzzyMatch(const QString& query, const QVariantList& items) {
    const QString q = query.toLower();
    std::vector<std::pair<double, QVariant>> kept;
    for (const auto& item : items) {
        const auto named = DropdownItems::Named(item);
        if (!named) throw InvalidOperationException("Every item of a searchable drop-down must be a named item.");
        const QString c = QString::fromStdString(named->Name()).toLower();
        const double score = CalculateFuzzyScore(q, c);
        if (score > 0) kept.emplace_back(score, item);
    }
    // The sort is stable, so items with equal scores keep their source order.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QVariantList result;
    for (std::size_t i = 0; i < kept.size() && i < static_cast<std::size_t>(MaxResults); ++i) result.push_back(kept[i].second);
    return result;
}

// Expects both strings in lower case. For "ny" in "new york", n earns 10 + 5 + 15 and y earns 10 +
// 15 as the start of a word; six extra characters cost 3, giving 52. An exact match returns 1000
// at once.
double SearchableDropdown::CalculateFuzzyScore(const QString& q, const QString& c) {
    if (q.isEmpty() || c.isEmpty()) return 0;
    if (c == q) return 1000;
    double score = 0;
    if (c.startsWith(q)) score += 100;
    if (c.contains(q)) score += 50;
    qsizetype i = 0;
    // Starting at -1 makes a match on the very first character count as part of a run too.
    qsizetype last = -1;
    for (qsizetype j = 0; j < c.size() && i < q.size(); ++j) {
        // Each query character takes the first match after the previous one; other possible
        // alignments are not tried.
        if (c[j] != q[i]) continue;
        score += 10;
        if (j == last + 1) score += 5;  // a run of consecutive matches
        if (j == 0 || !(c[j - 1].isLetter() || c[j - 1].isDigit())) score += 15;  // a word start
        ++i;
        last = j;
    }
    // Some query characters were not found in order, so the name is no match even if it earned
    // points.
    if (i < q.size()) return 0;
    // Half a point is lost for each character beyond the query's length, so shorter names rank
    // higher. A result of 0 makes FuzzyMatch drop the item.
    score -= 0.5 * static_cast<double>(c.size() - q.size());
    return score < 0 ? 0 : score;
}

void SearchableDropdown::MoveHighlightDown() {
    const int n = m_shown->rowCount();
    // From the search field, where the highlight is -1, this goes to row 0. It stops at the last
    // row without wrapping.
    if (n > 0 && m_highlighted < n - 1) SetHighlight(m_highlighted + 1);
}

void SearchableDropdown::MoveHighlightUp() {
    if (m_highlighted > 0) {
        SetHighlight(m_highlighted - 1);
    } else if (m_highlighted == 0) {
        // Back to the search field.
        m_highlighted = -1;
        {
            const QScopedValueRollback suppress(m_suppress, true);
            m_comboBox->setCurrentIndex(-1);
            m_popup->List()->clearSelection();
        }
        FocusTextBoxAndSelectAll();
    }
}

void SearchableDropdown::SetHighlight(int index) {
    m_highlighted = index;
    {
        // Moving the highlight is not a choice, so the selection and the text remain unchanged
        // until a commit.
        const QScopedValueRollback suppress(m_suppress, true);
        m_comboBox->setCurrentIndex(index);
        if (index >= 0) {
            m_popup->List()->setCurrentIndex(m_shown->index(index));
            m_popup->List()->scrollTo(m_shown->index(index));
        }
    }
    // Typing must still reach the search field while a row is highlighted.
    if (index >= 0) ReclaimTextBoxFocus();
}

void SearchableDropdown::ReclaimTextBoxFocus() {
    m_textBox->setFocus(Qt::OtherFocusReason);
    QPointer<SearchableDropdown> self(this);
    // The focus is set a second time from the event queue, in case events handled in between move
    // it. By then the control may be gone, the list closed or the highlight cleared, so each is
    // checked.
    UiThread::Post(
        [self] {
            if (self && self->m_editing && self->m_highlighted >= 0) self->m_textBox->setFocus(Qt::OtherFocusReason);
        },
        DispatcherPriority::Background);
}

bool SearchableDropdown::TryCommitHighlightedItem() {
    // Covers both no highlight, -1, and a row beyond the shown items.
    if (m_highlighted < 0 || m_highlighted >= m_shown->rowCount()) return false;
    CommitItem(m_shown->ItemAt(m_highlighted));
    return true;
}

void SearchableDropdown::CommitItem(const QVariant& item) {
    {
        const QScopedValueRollback suppress(m_suppress, true);
        m_selectedItem = item;
        const QString name = NameOf(item);
        SetText(name);
        // Must be set before the popup closes, because ExitEditMode writes the committed text back
        // into the box.
        m_committedText = name;
    }
    m_highlighted = -1;
    // Emitted after the suppress scope has ended, so a handler that calls SetSelectedItem still
    // updates the text. The handler may also have closed the popup, hence the check below.
    emit SelectedItemChanged(item);
    if (IsDropDownOpen()) m_popup->Close();
}

void SearchableDropdown::CancelAndClose() {
    // Goes back to the committed text without touching the selected item. The search is cancelled
    // first so that it cannot refill the list afterwards.
    CancelPendingSearch();
    SetTextSuppressed(m_committedText);
    m_highlighted = -1;
    if (IsDropDownOpen()) m_popup->Close();
}

void SearchableDropdown::EnterEditMode() {
    try {
        if (m_isLocked) return;
        m_editing = true;
        // Has to be saved before the text is emptied below, since cancelling restores it.
        m_committedText = m_text;
        m_highlighted = -1;
        m_comboBox->SetDropDownOpen(true);
        m_textBox->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_textBox->setFocusPolicy(Qt::StrongFocus);
        m_textBox->setProperty("editing", true);
        // A style sheet does not react to a changed dynamic property until the widget is polished
        // again.
        StyleClasses::Repolish(m_textBox);
        // Suppressed, so emptying the box starts no search; the full list is filled in directly by
        // the next call.
        SetTextSuppressed(QString());
        UpdateFilteredItems(m_hasSource ? &m_source : nullptr);
        QPointer<SearchableDropdown> self(this);
        // Posted so that the focus moves after the current opening events have been handled.
        UiThread::Post(
            [self] {
                if (self) self->FocusTextBoxAndSelectAll();
            },
            DispatcherPriority::Background);
    } catch (const std::exception& e) {
        qWarning("A searchable drop-down could not open: %s", e.what());
    }
}

void SearchableDropdown::ExitEditMode() {
    try {
        if (!m_editing) return;
        // Cleared first, so key handling, delayed searches and posted focus calls find the editing
        // state over. The focus change below then also moves the caret to the start through
        // eventFilter.
        m_editing = false;
        CancelPendingSearch();
        m_comboBox->SetDropDownOpen(false);
        m_comboBox->setFocus(Qt::OtherFocusReason);
        m_textBox->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        m_textBox->setFocusPolicy(Qt::NoFocus);
        m_textBox->setProperty("editing", false);
        StyleClasses::Repolish(m_textBox);
        UpdateFilteredItems(m_hasSource ? &m_source : nullptr);
        // Outside the editing state the face shows the chosen item's name (or, with none, the text
        // from before), also when a click outside closed the list over a typed search.
        SetTextSuppressed(m_committedText);
    } catch (const std::exception& e) {
        qWarning("A searchable drop-down could not close: %s", e.what());
    }
}

void SearchableDropdown::OnTextBoxTextChanged(const QString& text) {
    // Differs only when the change came from the text box itself; SetText has already stored its
    // text and emits the signal on its own.
    if (text != m_text) {
        m_text = text;
        emit TextChanged(m_text);
    }
    if (!m_editing || m_suppress) return;
    // Each change takes a new run, so a wait begun by an earlier keystroke is no longer current
    // and ends without searching.
    TaskGuard::Detach(PerformDebouncedSearchAsync(m_search.Next()));
}

// The flag holds back the search, but TextChanged is still emitted when the text differs.
void SearchableDropdown::SetTextSuppressed(const QString& text) {
    const QScopedValueRollback suppress(m_suppress, true);
    SetText(text);
}

void SearchableDropdown::FocusTextBoxAndSelectAll() {
    // A posted call can arrive after the list has closed and must then leave the focus where it
    // is.
    if (!m_editing) return;
    m_textBox->setFocus(Qt::OtherFocusReason);
    m_textBox->selectAll();
}

} // namespace Lumo::Controls::Core
