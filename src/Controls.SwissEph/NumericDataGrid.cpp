/*
 * Shows a host-owned list of numbers as an editable one-column table and turns typing, clicks and
 * menu choices into calls on commands the host supplies. NumericItemsModel reads and writes the
 * list through the control's converter and listens to its change event, which is where the view's
 * row and value updates come from. The inner view screens keys for the cell editors, and the
 * control's event filter does so for the entry box. Adding, deleting and preset actions ask
 * CanExecute before Execute. The button, menu and header handlers catch exceptions and hand them
 * to LastResortHooks, so that none passes through Qt's event dispatch.
 */
#include "Controls.SwissEph/NumericDataGrid.h"

#include "Common/LastResortHooks.h"
#include "Common/UiThread.h"
#include "Controls.Core/ChevronIcon.h"
#include "Controls.Core/EditingDataGrid.h"
#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"
#include "Controls.Core/RoundedClipFrame.h"
#include "Controls.Core/Styles/MenuItemStyles.h"
#include "Controls.Core/Utilities/DataGridCellEscape.h"
#include "Controls.Core/Utilities/InputKey.h"
#include "PresentationServices/PathGeometry.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <exception>

namespace Lumo::Controls::SwissEph {

using Controls::Core::Utilities::InputKey;
using PresentationServices::StyleClasses::Add;

namespace {

// The plus sign of the add button.
constexpr std::string_view AddIconMarkup =
    "M 1971.8229 -3446.7405 l -272.2361 0.7071 l 0 589.7271 l 0 591.1413 l -591.1413 0 l -589.7271 0 l 0 275.7716 "
    "l 0 275.7716 l 591.1413 0 l 589.7271 0 l 0 589.7271 l 0 591.1413 l 272.2361 -0.7071 l 272.2361 0.7071 "
    "l 0 -591.1413 l 0 -589.7271 l 589.7271 0 l 591.1413 0 l 0 -275.7716 l 0 -275.7716 l -589.7271 0 "
    "l -591.1413 0 l 0 -591.1413 l 0 -589.7271 l -272.2361 -0.7071 z";

// Keys that edit or move within a cell editor; everything else typed into a cell stops at the grid.
bool IsEditingControlKey(int key) {
    switch (key) {
    case Qt::Key_Backspace: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Enter: case Qt::Key_Return:
    case Qt::Key_CapsLock: case Qt::Key_Escape: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End:
    case Qt::Key_Home: case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down:
    case Qt::Key_Insert: case Qt::Key_Meta: case Qt::Key_Super_L: case Qt::Key_Super_R: case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_AltGr:
        return true;
    default:
        return false;
    }
}

// Tells typed characters from control keys for the input filters. Shift or an arrow key has empty
// text and Backspace a control character, so both give false and pass the filters. The empty check
// is needed because all_of is true for an empty range.
bool IsPrintableInput(const QKeyEvent& event) {
    const QString text = event.text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// The add button: its plus sign is drawn 12 by 12 in the button's text colour.
class AddButton final : public QPushButton {
public:
    // The path is parsed once here, so that a repaint only has to draw it.
    explicit AddButton(QWidget* parent) : QPushButton(parent), m_plus(PresentationServices::ParsePathGeometry(AddIconMarkup)) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        // The base class paints the button's background and frame first; the plus sign then goes
        // on top of them.
        QPushButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centres the 12 by 12 square: a button 30 wide and 24 high puts its corner at (9, 6).
        const QRectF icon(QPointF((width() - 12) / 2.0, (height() - 12) / 2.0), QSizeF(12, 12));
        // The colour group follows the enabled state, so the sign greys out together with the
        // button while the entry box is empty or the control is locked.
        const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        Controls::Core::ChevronIcon::PaintUniform(painter, m_plus, icon, color);
    }

private:
    QPainterPath m_plus;
};

// Column headers that sort on a press and open no context menu.
class SortingHeader final : public QHeaderView {
public:
    SortingHeader(NumericDataGrid& owner, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_owner(owner) {
        setObjectName(QStringLiteral("PART_ColumnHeaderRoot"));
        // Qt's own section clicking and moving stay off because mousePressEvent handles the press
        // itself and does not call the base class.
        setSectionsClickable(false);
        setSectionsMovable(false);
        setSectionResizeMode(QHeaderView::Stretch);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignBottom);
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(27);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        try {
            m_owner.SortByHeader();
        } catch (...) {
            LastResortHooks::ReportUnhandledException(std::current_exception());
        }
    }
    // Accepting the event ends it here. If it were ignored it would travel on to the parent grid,
    // whose context menu policy would open the delete and presets menu.
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }

private:
    NumericDataGrid& m_owner;
};

} // namespace

// The items as a one-column model: each row shows its item's value through the converter and
// writes an edit back only when the converter gives a number.
class NumericItemsModel final : public QAbstractListModel {
public:
    NumericItemsModel(NumericDataGrid& owner, QObject* parent) : QAbstractListModel(parent), m_owner(owner) {}
    // The subscription's callback captures this model, so it must end no later than the model
    // does.
    ~NumericItemsModel() override { Detach(); }

    void SetItems(NumericDataGrid::Items* items) {
        beginResetModel();
        // Detach runs before m_items is overwritten, because it needs the old list to unsubscribe
        // from. The whole exchange sits inside one model reset, so the view drops the indexes of
        // the old list.
        Detach();
        m_items = items;
        if (m_items)
            m_token = m_items->CollectionChanged.Subscribe([this](const ListChange<NumericDataGrid::Element>& c) { OnChanged(c); });
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A valid parent has no children, since the list is flat; without a list the model is
        // simply empty.
        return parent.isValid() || !m_items ? 0 : static_cast<int>(m_items->Count());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // The row is compared with the current count because a view may still hold an index from
        // before the list shrank.
        if (!m_items || !index.isValid() || index.row() >= rowCount()) return {};
        // Display and edit role give the same text, so a cell editor opens with exactly the number
        // shown. A null item shows as an empty cell.
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const auto& item = (*m_items)[static_cast<std::size_t>(index.row())];
        return item ? m_owner.Converter().Convert(item->Value()) : QString();
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !m_items || !index.isValid() || index.row() >= rowCount()) return false;
        // ConvertBack gives nothing both for text that is no number and for a number the add
        // command would refuse, so an edit obeys the same limits as an addition.
        const auto number = m_owner.Converter().ConvertBack(value.toString());
        if (!number) return false; // the item keeps its value
        // Only the item is changed here. The model's dataChanged signal is emitted in OnChanged
        // alone, when the list reports a change.
        if (const auto& item = (*m_items)[static_cast<std::size_t>(index.row())]) item->SetValue(*number);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) return m_owner.Header();
        return {};
    }
    // Makes the header view ask headerData again, which reads the owner's current text.
    void HeaderChanged() { emit headerDataChanged(Qt::Horizontal, 0, 0); }

private:
    void Detach() {
        // A token of 0 stands for no subscription, so calling Detach a second time does nothing.
        if (m_items && m_token) m_items->CollectionChanged.Unsubscribe(m_token);
        m_token = 0;
        m_items = nullptr;
    }
    // The list reports a change after making it; the view learns of it as a whole-list change unless
    // the row count stayed the same (an edited value), which keeps the selection and an open editor.
    void OnChanged(const ListChange<NumericDataGrid::Element>& change) {
        const int count = rowCount();
        // With 3 rows known, a Reset that still leaves 3 rows only refreshes the texts, while a
        // change that leaves 4 rebuilds the model and makes 4 the known count.
        if (change.Action == ListChangeAction::Replace || (change.Action == ListChangeAction::Reset && count == m_knownCount)) {
            // An empty list has no last row to name in the signal, so nothing is emitted for it.
            if (count > 0) emit dataChanged(index(0, 0), index(count - 1, 0));
        } else {
            beginResetModel();
            endResetModel();
        }
        m_knownCount = count;
    }
    friend class NumericDataGrid;
    NumericDataGrid& m_owner;
    NumericDataGrid::Items* m_items = nullptr;
    Event<ListChange<NumericDataGrid::Element>>::Token m_token = 0;
    int m_knownCount = 0;

public:
    // Must follow SetItems, which leaves the known count alone. With a stale count, the first
    // Reset after a new list is set could be taken for the wrong kind of change.
    void RememberCount() { m_knownCount = rowCount(); }
};

// The inner grid: row delete, the cell editors' input filter, and keys typed into a cell kept from
// the windows above.
class NumericDataGridView final : public Controls::Core::EditingDataGrid {
public:
    NumericDataGridView(NumericDataGrid& owner, QWidget* parent) : EditingDataGrid(parent), m_owner(owner) {}

protected:
    bool OnPreviewKeyDown(QWidget* source, QKeyEvent* event) override {
        if (source != this) {
            // A cell editor: only text that can form a number is typed.
            return IsPrintableInput(*event) && !NumericEntryConverter::IsNumericEntryText(event->text());
        }
        // Here the grid itself is the source although the focus sits in one of its children, which
        // means the key came up from an open cell editor.
        if (FromCellEditor()) {
            // A key the editor did not use: the windows above (time stepping) must not act on it.
            return !IsCellKey(*event);
        }
        // Reached only when no cell editor has the focus, so Backspace and Delete act on rows here
        // and on characters while a cell is being edited.
        if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
            InputKey::IsGridRowDeleteKey(*event, this) && m_owner.m_deleteItemsCmd) {
            // The command receives a list even when no row is selected, in which case it is empty;
            // its CanExecute decides whether that is acceptable.
            const NumericDataGrid::ElementList selected = m_owner.SelectedItems();
            if (m_owner.m_deleteItemsCmd->CanExecute(selected)) m_owner.m_deleteItemsCmd->Execute(selected);
        }
        return false;
    }

    // Uses the same key test as the cell editor branch of OnPreviewKeyDown, so a key is judged
    // alike as a shortcut and as a key press. Change the two together.
    bool KeepsFromShortcuts(QKeyEvent* event) override { return !IsCellKey(*event); }

    void focusOutEvent(QFocusEvent* event) override {
        EditingDataGrid::focusOutEvent(event);
        if (event->reason() == Qt::PopupFocusReason) return; // the context menu opened
        // Qt has already moved the focus when this event arrives, so focusWidget names the new
        // holder. A cell editor is a descendant of the grid, and opening one therefore keeps its
        // row selected. If no widget has the focus, the selection is cleared.
        const QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == this || isAncestorOf(focus))) return;
        clearSelection();
    }

private:
    static bool IsCellKey(const QKeyEvent& event) {
        return IsEditingControlKey(event.key()) || InputKey::IsNumericKey(event.key()) || event.key() == Qt::Key_Comma ||
               event.key() == Qt::Key_Period;
    }
    bool FromCellEditor() const {
        const QWidget* focus = QApplication::focusWidget();
        return focus && focus != this && isAncestorOf(focus);
    }
    NumericDataGrid& m_owner;
};

NumericDataGrid::NumericDataGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NumericDataGridControl"));
    // Cell edits are checked by the add command through this hook. It reads m_addItemCmd at each
    // call, so a command set later takes effect at once; without a command any parsed number is
    // accepted.
    m_converter.CanAccept = [this](double value) { return !m_addItemCmd || m_addItemCmd->CanExecute(value); };

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_frame = new Controls::Core::RoundedClipFrame(this);
    m_frame->setObjectName(QStringLiteral("NumericDataGridClipContentControl"));
    Add(m_frame, QStringLiteral("roundedGridClip"));
    m_frame->SetCornerRadius({7, 7, 7, 7});
    m_frame->SetBorderThickness(QMargins(1, 1, 1, 1));

    m_grid = new NumericDataGridView(*this, m_frame);
    m_grid->setObjectName(QStringLiteral("PART_DataGrid"));
    Add(m_grid, QStringLiteral("numericDataGrid"));
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setShowGrid(false);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setHorizontalHeader(new SortingHeader(*this, m_grid));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    Controls::Core::Utilities::DataGridCellEscape::DiscardTypedTextOnEscape(*m_grid);
    m_model = new NumericItemsModel(*this, this);
    // setModel gives the view its selection model, so the two selection connections below have to
    // come after it. Setting another model later would leave them on the old selection model.
    m_grid->setModel(m_model);
    m_frame->SetContent(m_grid);
    // A click moves the current row before it selects it, so the selected item is only known once the
    // selection changed too; both are reported, and the host reads SelectedItem each time.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { emit SelectedItemChanged(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit SelectedItemChanged(); });

    auto* entryRow = new QWidget(this);
    auto* entryLayout = new QGridLayout(entryRow);
    entryLayout->setContentsMargins(0, 7, 0, 0);
    entryLayout->setHorizontalSpacing(0);
    m_textBox = new QLineEdit(entryRow);
    m_textBox->setObjectName(QStringLiteral("PART_TextBox"));
    m_textBox->setAccessibleName(m_textBox->objectName());
    Add(m_textBox, QStringLiteral("regularTextBox"));
    // Sends the box's key presses through eventFilter, which handles Enter and drops characters
    // that cannot belong to a number.
    m_textBox->installEventFilter(this);
    m_addButton = new AddButton(entryRow);
    m_addButton->setObjectName(QStringLiteral("PART_Button"));
    m_addButton->setAccessibleName(m_addButton->objectName());
    Add(m_addButton, QStringLiteral("inlineButton"));
    entryLayout->addWidget(m_textBox, 0, 0);
    entryLayout->addItem(new QSpacerItem(1, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    entryLayout->addWidget(m_addButton, 0, 2);
    entryLayout->setColumnStretch(0, 1);

    layout->addWidget(m_frame, 0, 0);
    layout->addWidget(entryRow, 1, 0);
    layout->setRowStretch(0, 1);

    // textChanged also fires when the box is cleared after an addition, which disables the button
    // again.
    connect(m_textBox, &QLineEdit::textChanged, this, [this] { UpdateAddButtonState(); });
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        try {
            TryAddValueFromTextBox();
        } catch (...) {
            LastResortHooks::ReportUnhandledException(std::current_exception());
        }
    });

    // The context menu.
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("NumericDataGridContextMenu"));
    const auto menuItem = [](QAction* action, const char* name, const QString& styleClass) {
        action->setObjectName(QString::fromLatin1(name));
        Core::MenuItemStyles::AddClass(action, styleClass);
        return action;
    };
    const QString context = Core::MenuItemStyles::ContextMenuItemClass;
    m_deleteSelected = menuItem(m_contextMenu->addAction(QStringLiteral("Delete Selected")), "DeleteSelectedMenuItem", context);
    m_deleteAll = menuItem(m_contextMenu->addAction(QStringLiteral("Delete All")), "DeleteAllMenuItem", context);
    m_separator = m_contextMenu->addSeparator();
    // The submenu starts empty and is filled by RebuildPresetsMenu each time it is about to show,
    // so SetPresetItemsSource only needs to store the presets.
    m_presetsMenu = new QMenu(QStringLiteral("Presets"), m_contextMenu);
    m_presetsMenu->setObjectName(QStringLiteral("NumericDataGridPresetsMenu"));
    m_presetsAction = menuItem(m_contextMenu->addMenu(m_presetsMenu), "NumericDataGridPresetsMenuItem",
                               Core::MenuItemStyles::ParentMenuItemClass);
    m_newPreset = menuItem(m_contextMenu->addAction(QStringLiteral("New Preset")), "NewPresetMenuItem", context);
    m_clearDefault = menuItem(m_contextMenu->addAction(QStringLiteral("Clear Default")), "ClearDefaultPresetMenuItem", context);
    m_presetsMenu->installEventFilter(this);

    // Wraps a menu handler so that an exception is reported instead of leaving the slot. The
    // handler is copied into the returned function, which outlives this constructor.
    const auto guarded = [](auto action) {
        return [action] {
            try {
                action();
            } catch (...) {
                LastResortHooks::ReportUnhandledException(std::current_exception());
            }
        };
    };
    connect(m_deleteSelected, &QAction::triggered, this, guarded([this] {
        const ElementList selected = SelectedItems();
        if (m_deleteItemsCmd && m_deleteItemsCmd->CanExecute(selected)) m_deleteItemsCmd->Execute(selected);
    }));
    connect(m_deleteAll, &QAction::triggered, this, guarded([this] {
        // Without a list the command gets nullopt, which differs from the empty vector passed for
        // a list with no items.
        const ElementList all = m_items ? ElementList(m_items->ToVector()) : std::nullopt;
        if (m_deleteItemsCmd && m_deleteItemsCmd->CanExecute(all)) m_deleteItemsCmd->Execute(all);
    }));
    connect(m_newPreset, &QAction::triggered, this, guarded([this] {
        if (m_presetCommands && m_presetCommands->NewCmd().CanExecute()) m_presetCommands->NewCmd().Execute();
    }));
    connect(m_clearDefault, &QAction::triggered, this, guarded([this] {
        if (m_presetCommands && m_presetCommands->ClearDefaultCmd().CanExecute()) m_presetCommands->ClearDefaultCmd().Execute();
    }));
    connect(m_presetsMenu, &QMenu::aboutToShow, this, guarded([this] { RebuildPresetsMenu(); }));
    connect(m_contextMenu, &QMenu::aboutToShow, this, guarded([this] { UpdateContextMenu(); }));
    // Once the menu has closed, whatever was chosen, the selection ends with it.
    connect(m_contextMenu, &QMenu::aboutToHide, this, [this] { ClearSelectionLater(); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_isLocked) return;
        // The position comes in viewport coordinates because the grid is a scroll area; mapping
        // from the grid itself would be off by the header's height.
        m_contextMenu->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    UpdateContextMenu();
    UpdateAddButtonState();
}

// Ends the list subscription while the grid and the converter still exist. The child widgets and
// the model are destroyed only later, by the base class, when this class's members are already
// gone.
NumericDataGrid::~NumericDataGrid() { m_model->SetItems(nullptr); }

void NumericDataGrid::SetItemsSource(Items* items) {
    // Both pointers must name the same list, because the model's rows are used as indexes into
    // m_items elsewhere. It is set first so that anything reacting to the model reset already
    // reads the new list.
    m_items = items;
    m_model->SetItems(items);
    m_model->RememberCount();
}

NumericDataGrid::Element NumericDataGrid::SelectedItem() const {
    const QModelIndex current = m_grid->currentIndex();
    // Clearing the selection leaves Qt's current index in place, so the current row counts only if
    // it is selected too. After a clear the result is null.
    if (!m_items || !current.isValid() || !m_grid->selectionModel()->isSelected(current)) return nullptr;
    return (*m_items)[static_cast<std::size_t>(current.row())];
}

void NumericDataGrid::SetSelectedItem(const Element& item) {
    if (!m_items) return;
    const auto row = m_items->IndexOf(item);
    // An item that is not in the list clears the selection instead of keeping the former choice.
    if (row == Items::npos) {
        m_grid->clearSelection();
        return;
    }
    // Moving the current index also selects the row. It raises the same signals as a click, so the
    // host hears SelectedItemChanged for its own call as well.
    m_grid->setCurrentIndex(m_model->index(static_cast<int>(row), 0));
}

void NumericDataGrid::SetHeader(const QString& header) {
    m_header = header;
    m_model->HeaderChanged();
}

void NumericDataGrid::SetIsLocked(bool locked) {
    m_isLocked = locked;
    m_grid->setEnabled(!locked);
    m_textBox->setEnabled(!locked);
    m_contextMenu->setEnabled(!locked);
    // The button depends on the lock and on the entry text together, so unlocking with an empty
    // box leaves it disabled. The flag has to be set before this call.
    UpdateAddButtonState();
}

void NumericDataGrid::SetArePresetsVisible(bool visible) {
    m_arePresetsVisible = visible;
    UpdateContextMenu();
}

std::vector<NumericDataGrid::Element> NumericDataGrid::SelectedItems() const {
    std::vector<Element> selected;
    if (!m_items) return selected;
    auto rows = m_grid->selectionModel()->selectedRows();
    // Qt returns selected rows in no promised order. Rows 4, 1, 2 become 1, 2, 4, so commands
    // receive the items in list order.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const auto& index : rows) {
        // A row beyond the list's present end is skipped, which covers a selection that has not
        // yet caught up with a shorter list.
        if (index.row() < static_cast<int>(m_items->Count())) selected.push_back((*m_items)[static_cast<std::size_t>(index.row())]);
    }
    return selected;
}

void NumericDataGrid::TryAddValueFromTextBox() {
    const auto number = NumericEntryConverter::TryParse(m_textBox->text());
    // A refused or unreadable entry stays in the box for correction. "12,5" parses to 12.5 and
    // goes on only if the add command accepts it.
    if (!number || !m_addItemCmd || !m_addItemCmd->CanExecute(*number)) return;
    m_addItemCmd->Execute(*number);
    // Cleared only after Execute returns, so the text is still there if the command throws.
    m_textBox->clear();
    // Brings the last row into view, where an appended number appears. The count is read again
    // because the command has just had its chance to change the list.
    if (m_items && m_items->Count() > 0) m_grid->scrollTo(m_model->index(static_cast<int>(m_items->Count()) - 1, 0));
}

void NumericDataGrid::SortByHeader() {
    if (m_isLocked || !m_items || m_items->Count() <= 1) return;
    auto items = m_items->ToVector();
    // A null item sorts as 0, so 5, null, -2 becomes -2, null, 5. Equal values keep their former
    // order.
    std::stable_sort(items.begin(), items.end(), [](const Element& a, const Element& b) {
        return (a ? a->Value() : 0.0) < (b ? b->Value() : 0.0);
    });
    // The same list object is refilled, which keeps the host's pointer and all subscriptions
    // valid. The sorted copy must exist before this, since Clear empties the source.
    m_items->Clear();
    for (auto& item : items) m_items->Add(std::move(item));
}

void NumericDataGrid::UpdateAddButtonState() { m_addButton->setEnabled(!m_isLocked && !m_textBox->text().isEmpty()); }

void NumericDataGrid::UpdateContextMenu() {
    // Hides or shows all preset entries with the separator above them; the two delete entries stay
    // visible either way.
    m_separator->setVisible(m_arePresetsVisible);
    m_presetsAction->setVisible(m_arePresetsVisible);
    m_newPreset->setVisible(m_arePresetsVisible);
    m_clearDefault->setVisible(m_arePresetsVisible);
}

void NumericDataGrid::RebuildPresetsMenu() {
    // The stored action pointers go first, because clearing the menu deletes the actions it owns
    // and would leave them dangling.
    m_presetEntries.clear();
    m_presetsMenu->clear();
    const QPainterPath chevron = PresentationServices::ParsePathGeometry(Controls::Core::ApplicationIconMarkup("ChevronRightGeometry"));
    for (const auto& preset : m_presets) {
        if (!preset) continue;
        QAction* entry = m_presetsMenu->addAction(QString::fromStdString(preset->Name()));
        m_presetEntries.emplace_back(entry, preset);
        Core::MenuItemStyles::AddClass(entry, Core::MenuItemStyles::ContextMenuItemClass);
        if (preset->IsDefault())
            entry->setIcon(Controls::Core::ChevronIcon::Stroked(chevron, m_presetsMenu->palette().color(QPalette::Text), 0));
        // The handler holds its own share of the preset, so the entry still works if the host
        // replaces its preset list while the submenu is open.
        connect(entry, &QAction::triggered, this, [this, preset] {
            try {
                if (m_presetCommands && m_presetCommands->ApplyCmd().CanExecute(preset)) m_presetCommands->ApplyCmd().Execute(preset);
            } catch (...) {
                LastResortHooks::ReportUnhandledException(std::current_exception());
            }
        });
    }
}

void NumericDataGrid::ShowPresetContextMenu(const PresetPtr& preset, const QPoint& globalPos) {
    if (!m_presetCommands) return;
    // Not modal: the menu stays open beside the presets submenu and deletes itself when it closes.
    auto* menu = new QMenu(m_presetsMenu);
    menu->setObjectName(QStringLiteral("PresetContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Each entry keeps a reference to its command and a share of the preset. The host's commands
    // must therefore stay alive as long as this menu can be used, even if another commands object
    // is set meanwhile.
    const auto add = [&](const char* text, const char* name, Contracts::Interfaces::IPresetCommands::PresetCommand& command) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(name));
        Core::MenuItemStyles::AddClass(action, Core::MenuItemStyles::ContextMenuItemClass);
        connect(action, &QAction::triggered, this, [&command, preset] {
            try {
                if (command.CanExecute(preset)) command.Execute(preset);
            } catch (...) {
                LastResortHooks::ReportUnhandledException(std::current_exception());
            }
        });
    };
    // The ampersand marks the keyboard letter: Replace uses E because Rename already has R.
    add("&Set Default", "SetDefaultPresetMenuItem", m_presetCommands->SetDefaultCmd());
    add("&Rename", "RenamePresetMenuItem", m_presetCommands->RenameCmd());
    add("R&eplace", "ReplacePresetMenuItem", m_presetCommands->ReplaceCmd());
    add("&Delete", "DeletePresetMenuItem", m_presetCommands->DeleteCmd());
    menu->popup(globalPos);
}

void NumericDataGrid::ClearSelectionLater() {
    // Qt hides a menu before it triggers the chosen action, so clearing at once would leave Delete
    // Selected with no rows. The posted call runs after that, and the QPointer turns it into a
    // no-op if the grid is gone by then.
    UiThread::Post([grid = QPointer<QTableView>(m_grid)] {
        if (grid) grid->clearSelection();
    }, DispatcherPriority::Background);
}

bool NumericDataGrid::eventFilter(QObject* watched, QEvent* event) {
    try {
        if (watched == m_textBox && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                TryAddValueFromTextBox();
                // Enter is consumed even when nothing was added, so it does not go on to a
                // dialog's default button.
                return true;
            }
            // Only text that can form a number is typed; pasted text must still parse when used.
            return IsPrintableInput(*key) && !NumericEntryConverter::IsNumericEntryText(key->text());
        }
        if (watched == m_presetsMenu && event->type() == QEvent::ContextMenu) {
            auto* request = static_cast<QContextMenuEvent*>(event);
            // A right click beside the entries finds no action and opens nothing, but the event
            // still counts as handled.
            if (const QAction* entry = m_presetsMenu->actionAt(request->pos())) {
                const auto found = std::find_if(m_presetEntries.begin(), m_presetEntries.end(),
                                                [entry](const auto& e) { return e.first == entry; });
                if (found != m_presetEntries.end()) ShowPresetContextMenu(found->second, request->globalPos());
            }
            return true;
        }
    } catch (...) {
        LastResortHooks::ReportUnhandledException(std::current_exception());
        // A key or click whose handling failed is not passed on for a second treatment.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Lumo::Controls::SwissEph
