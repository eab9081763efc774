/*
 * Shows a collection of direction rows as a two-column table and turns the user's keys, double
 * clicks and menu choices into commands. The model keeps its own copy of the rows and replays each
 * collection change as the matching Qt notification, so views, selection and cached heights stay
 * in step. Bind connects a list's rows, commands and selected row to the grid's setters. Texts,
 * prepared layouts and row heights are each cached and dropped when what they depend on changes.
 * Selection changes from the user and from the list meet in OnSelectionChanged, which reports the
 * first selected row.
 */
#include "Controls.Charts.Windows/DirectionsDataGrid.h"

#include "Common/LastResortHooks.h"
#include "Common/UiThread.h"
#include "Controls.Charts.ViewModels/ChartDirectionsList.h"
#include "Controls.Core/DataGridItems.h"
#include "Controls.Core/DataGridScrolling.h"
#include "Controls.Core/SharedStylePalette.h"
#include "Controls.Core/Styles/MenuItemStyles.h"
#include "Controls.Core/Utilities/InputKey.h"
#include "PresentationServices/Binding/Binding.h"
#include "PresentationServices/Binding/DescriptorUse.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QtMath>
#include <QTextLayout>

#include <algorithm>

namespace Lumo::Controls::Charts::Windows {

using ViewModels::DirectionRow;
using ViewModels::DirectionRowPtr;
using ViewModels::DirectionRowsChange;
using ViewModels::DirectionRowsChangeAction;

namespace {

constexpr int DateColumnWidth = 105;
constexpr int DateColumnMinWidth = 95;
// This width is not enforced on the column itself: it only enters the grid's minimum width, 95 +
// 180 = 275 pixels. The header's minimum section size, which applies to both columns, is the 95
// above.
constexpr int DirectionColumnMinWidth = 180;
constexpr int TextPaddingX = 10;
constexpr int CellPaddingY = 6;
constexpr int FontPixelSize = 12;

// Runs a slot's body; nothing it throws reaches the event loop.
template <class F>
void Guarded(F&& body) {
    // Qt does not support exceptions passing through its event dispatch, so slots and event
    // handlers here wrap their bodies in this. The caller carries on after a failure, which is why
    // handlers keep a separate flag for success.
    try {
        body();
    } catch (...) {
        LastResortHooks::ReportUnhandledException(std::current_exception());
    }
}

// A cell's text: wrapped, centred vertically, 10 pixels from the sides, drawn with the row's opacity
// over the cell's own background, selection and lines.
class DirectionCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        // The style draws everything but the text. Left in place, the text would be drawn twice,
        // once by the style at full opacity and once below.
        cell.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        painter->save();
        // Set after the style has drawn, so it fades the text and leaves background and selection
        // at full strength. It multiplies the painter's own opacity: 0.5 on a painter already at
        // 0.8 gives 0.4. The restore below keeps it from leaking into the next cell.
        painter->setOpacity(painter->opacity() * index.data(DirectionRowsModel::OpacityRole).toDouble());
        painter->setFont(cell.font);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect area = TextArea(option.rect);
        // The wrapped text is laid out once per text, width and font and then only drawn: a grid
        // repainted after each slice of a calculation does not shape every visible text again.
        const QStaticText& prepared = Prepared(text, area.width(), cell.font, painter);
        // Static text is placed by its top left corner, not its baseline. In a cell 30 pixels high
        // the area is 18 high, so a text of 15 starts (18 - 15) / 2 = 1 pixel into it, 7 below the
        // cell's top.
        const int top = area.top() + (area.height() - qCeil(prepared.size().height())) / 2;
        painter->drawStaticText(QPoint(area.left(), top), prepared);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const auto* view = qobject_cast<const QTableView*>(option.widget);
        const int width = view ? view->columnWidth(index.column()) : option.rect.width();
        // Must take off the same padding as TextArea, or the text would wrap differently when
        // measured and when painted. A column of 105 leaves 85 pixels for text; a column narrower
        // than the padding still measures with a width of 1.
        const int textWidth = std::max(1, width - 2 * TextPaddingX);
        const QRect bounds = QFontMetrics(cell.font).boundingRect(QRect(0, 0, textWidth, 100000),
                                                                  Qt::AlignLeft | Qt::TextWordWrap, cell.text);
        // The tall rectangle above leaves the height unbounded, so the result is the full wrapped
        // height plus padding: a text 30 pixels high asks for a row of 42.
        return {width, bounds.height() + 2 * CellPaddingY};
    }

private:
    static QRect TextArea(const QRect& cell) {
        return cell.adjusted(TextPaddingX, CellPaddingY, -TextPaddingX, -CellPaddingY);
    }

    const QStaticText& Prepared(const QString& text, int width, const QFont& font, QPainter* painter) const {
        // The font is not part of the key, so a new font has to empty the cache, or texts laid out
        // in the old one would be drawn.
        if (font != m_font) {
            m_prepared.clear();
            m_font = font;
        }
        // Enough for every cell on screen several times over; past it the cache starts afresh.
        constexpr qsizetype MaxPrepared = 1024;
        // Clearing comes before the lookup because the method returns a reference into the hash.
        // Emptying it after the insertion would leave the caller with a dangling reference; as it
        // stands, the reference holds until the next call.
        if (m_prepared.size() >= MaxPrepared) m_prepared.clear();
        const auto key = qMakePair(text, width);
        auto found = m_prepared.find(key);
        if (found == m_prepared.end()) {
            QStaticText prepared(text);
            // Without this, a text that looks like markup would be laid out as rich text, and its
            // height would no longer agree with sizeHint.
            prepared.setTextFormat(Qt::PlainText);
            prepared.setTextWidth(width);
            QTextOption wrapping(Qt::AlignLeft);
            wrapping.setWrapMode(QTextOption::WordWrap);
            prepared.setTextOption(wrapping);
            // Laying out with the painter's transform and the cell's font now lets drawStaticText
            // reuse the result. Under another transform or font it would have to lay the text out
            // again.
            prepared.prepare(painter->transform(), font);
            found = m_prepared.insert(key, prepared);
        }
        return *found;
    }

    mutable QHash<QPair<QString, int>, QStaticText> m_prepared;
    mutable QFont m_font;
};

// The grid's row header. It is hidden and shows no texts, yet sizing the rows to their contents asks
// it for every row's own contents size; that size is the same for every row, so it is measured once
// (again after a font or style change) instead of through the style for each of a thousand rows.
class DirectionRowHeader final : public QHeaderView {
public:
    explicit DirectionRowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        // A default QSize is invalid, which marks the size as not yet measured. The first section
        // asked for stands for all of them.
        if (!m_contentsSize.isValid()) m_contentsSize = QHeaderView::sectionSizeFromContents(logicalIndex);
        return m_contentsSize;
    }
    void changeEvent(QEvent* event) override {
        // Dropped before the base class handles the event, so any measuring it sets off already
        // uses the new font or style.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) m_contentsSize = QSize();
        QHeaderView::changeEvent(event);
    }

private:
    mutable QSize m_contentsSize;
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// The model

DirectionRowsModel::DirectionRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

// Replaces the source as one model reset. Null leaves an empty model with no subscriptions. The
// collection is not owned: it has to stay alive until another call replaces it, since a Reset
// change reads it again.
void DirectionRowsModel::SetRows(const ViewModels::DirectionRowCollection* rows) {
    beginResetModel();
    m_subscription.Reset();
    m_rowSubscriptions.clear();
    m_texts.clear();
    m_rows = rows;
    // The cells read their texts and opacity through the rows' descriptors.
    if (rows)
        PresentationServices::DescriptorUse::Record({ViewModels::DirectionRow::DateTextProperty(),
                                                     ViewModels::DirectionRow::DirectionTextProperty(),
                                                     ViewModels::DirectionRow::TextOpacityProperty()});
    // The model answers from this copy and not from the collection, so the row count Qt sees
    // changes only between a begin call and its end call.
    m_items = rows ? rows->ToVector() : std::vector<DirectionRowPtr>{};
    for (const auto& row : m_items) Watch(row);
    // Row numbers are looked up through an index built on demand. Every change to the order or
    // number of items has to set this flag, or IndexOf would answer with old positions.
    m_indexStale = true;
    if (rows)
        m_subscription = EventSubscription<DirectionRowsChange>(
            rows->CollectionChanged, [this](const DirectionRowsChange& change) { OnRowsChanged(change); });
    endResetModel();
}

void DirectionRowsModel::Watch(const DirectionRowPtr& row) {
    // The cells repaint on a notification of what they show (or of everything); the view coalesces
    // the repaints of one change.
    const DirectionRow* key = row.get();
    // Subscriptions are keyed by the row's address, so Remove can drop exactly those of the rows
    // that leave. Watching a row again replaces its earlier subscription instead of adding a
    // second.
    m_rowSubscriptions.insert_or_assign(key, EventSubscription<std::string>(row->PropertyChanged(), [this, key](const std::string& name) {
        using Row = ViewModels::DirectionRow;
        // An empty name means that everything may have changed, so it passes the filter. Any other
        // name has to be one of the three properties the cells show.
        const QString changed = QString::fromStdString(name);
        if (!changed.isEmpty() && changed != Row::DateTextProperty()->Name() &&
            changed != Row::DirectionTextProperty()->Name() && changed != Row::TextOpacityProperty()->Name())
            return;
        // The cached texts go before the signal, because a view that reads the cell in answer to
        // dataChanged would otherwise get the old text.
        m_texts.erase(key);
        const int at = IndexOf(key);
        if (at >= 0) emit dataChanged(index(at, 0), index(at, 1));
    }));
}

// Replays one change of the collection on the model's copy. In each case the copy is altered
// between Qt's announcing and closing calls, as views may query the model during both.
void DirectionRowsModel::OnRowsChanged(const DirectionRowsChange& change) {
    const auto at = [](std::size_t i) { return static_cast<int>(i); };
    switch (change.Action) {
    case DirectionRowsChangeAction::Add: {
        // A run of rows is one insertion for the view.
        const std::size_t count = change.Rows.size();
        if (count == 0) return;
        // Qt takes the last row inclusively, hence the - 1: two rows added at index 3 are
        // announced as 3 to 4. An empty run has no such range and has returned already.
        beginInsertRows({}, at(change.Index), at(change.Index + count - 1));
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(change.Index), change.Rows.begin(), change.Rows.end());
        for (const auto& row : change.Rows) Watch(row);
        m_indexStale = true;
        endInsertRows();
        return;
    }
    case DirectionRowsChangeAction::Remove: {
        const std::size_t count = change.Rows.size();
        if (count == 0) return;
        beginRemoveRows({}, at(change.Index), at(change.Index + count - 1));
        const auto first = m_items.begin() + static_cast<std::ptrdiff_t>(change.Index);
        m_items.erase(first, first + static_cast<std::ptrdiff_t>(count));
        for (const auto& row : change.Rows) {
            // Both maps are keyed by address. An entry left behind could be served to a new row
            // that happens to be allocated at the same place.
            m_rowSubscriptions.erase(row.get());
            m_texts.erase(row.get());
        }
        m_indexStale = true;
        endRemoveRows();
        return;
    }
    case DirectionRowsChangeAction::Move: {
        // Qt names the destination as the position before which the row goes, counted before the move.
        const int from = at(change.OldIndex);
        const int to = at(change.Index);
        const int destination = to > from ? to + 1 : to;
        // With rows A, B, C, moving 0 to 2 names destination 3 and yields B, C, A; moving 2 to 0
        // names destination 0. When both positions are equal Qt refuses the move and returns
        // false, and endMoveRows must then not be called.
        const bool moving = beginMoveRows({}, from, from, {}, destination);
        auto row = m_items[change.OldIndex];
        m_items.erase(m_items.begin() + from);
        m_items.insert(m_items.begin() + to, std::move(row));
        m_indexStale = true;
        if (moving) endMoveRows();
        return;
    }
    case DirectionRowsChangeAction::Reorder: {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Read after the signal above, because listeners such as the selection model create
        // persistent indexes in answer to it. Taken earlier, the list would miss them and the
        // selection would not follow its rows.
        const QModelIndexList persistent = persistentIndexList();
        QModelIndexList moved;
        moved.reserve(persistent.size());
        for (const QModelIndex& old : persistent) {
            const auto row = static_cast<std::size_t>(old.row());
            // An old row beyond the mapping gets an invalid index, which drops it from whatever
            // held on to it.
            moved.append(row < change.NewIndexOfOld.size() ? index(at(change.NewIndexOfOld[row]), old.column())
                                                           : QModelIndex());
        }
        // Entry i of the mapping is the new place of old row i. For A, B, C with the mapping 2, 0,
        // 1, A goes to 2, B to 0 and C to 1, giving B, C, A. A second vector is needed since
        // writing in place would overwrite rows not yet moved.
        std::vector<DirectionRowPtr> items(m_items.size());
        for (std::size_t i = 0; i < m_items.size() && i < change.NewIndexOfOld.size(); ++i)
            items[change.NewIndexOfOld[i]] = m_items[i];
        m_items = std::move(items);
        m_indexStale = true;
        changePersistentIndexList(persistent, moved);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return;
    }
    case DirectionRowsChangeAction::Reset:
        beginResetModel();
        m_items = m_rows ? m_rows->ToVector() : std::vector<DirectionRowPtr>{};
        // The old subscriptions have to be cleared before the rows are watched again; the other
        // way round, the new ones would be lost too.
        m_rowSubscriptions.clear();
        m_texts.clear();
        for (const auto& row : m_items) Watch(row);
        m_indexStale = true;
        endResetModel();
        return;
    }
}

// Runs at the first lookup after a change, not at the change itself, so a series of insertions
// with no lookup between them costs one pass over the rows.
void DirectionRowsModel::RebuildIndex() const {
    m_index.clear();
    m_index.reserve(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i) m_index.emplace(m_items[i].get(), static_cast<int>(i));
    m_indexStale = false;
}

// Returns -1 for a row that is not in the model, which callers use as their membership test. The
// pointer is only compared, never followed.
int DirectionRowsModel::IndexOf(const DirectionRow* row) const {
    if (m_indexStale) RebuildIndex();
    const auto found = m_index.find(row);
    return found == m_index.end() ? -1 : found->second;
}

DirectionRowPtr DirectionRowsModel::RowAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<std::size_t>(row)];
}

int DirectionRowsModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

int DirectionRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

// The returned reference points into the cache and lasts until the row's entry is erased, so
// callers take their value from it at once.
const DirectionRowsModel::RowTexts& DirectionRowsModel::TextsOf(const DirectionRowPtr& row) const {
    // Read once through the rows' descriptors and kept until the row announces a change: painting
    // and measuring ask for the same texts many times.
    auto found = m_texts.find(row.get());
    if (found == m_texts.end()) {
        using Row = ViewModels::DirectionRow;
        const QVariant item = QVariant::fromValue(row);
        found = m_texts
                    .emplace(row.get(), RowTexts{Row::DateTextProperty()->GetValue(item),
                                                 Row::DirectionTextProperty()->GetValue(item),
                                                 Row::TextOpacityProperty()->GetValue(item)})
                    .first;
    }
    return found->second;
}

QVariant DirectionRowsModel::data(const QModelIndex& index, int role) const {
    const DirectionRowPtr row = RowAt(index.row());
    if (!row) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return index.column() == 0 ? TextsOf(row).Date : TextsOf(row).Direction;
    case OpacityRole:
        return TextsOf(row).Opacity;
    // Hands out the row object itself, so code that knows only the view can get from an index to
    // its item.
    case Core::DataGridItems::RowItemRole:
        return QVariant::fromValue(row);
    default:
        return {};
    }
}

QVariant DirectionRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return section == 0 ? QStringLiteral("Date Time") : QStringLiteral("Direction");
    if (role == Qt::UserRole) return section == 0 ? QStringLiteral("DateTime") : QStringLiteral("Direction");
    return {};
}

Qt::ItemFlags DirectionRowsModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---------------------------------------------------------------------------------------------------
// The grid

DirectionsDataGrid::DirectionsDataGrid(QWidget* parent) : QTableView(parent), m_model(new DirectionRowsModel(this)) {
    Core::UseSharedPaletteScrollBars(*this);
    setObjectName(QStringLiteral("DirectionsDataGridControl"));
    PresentationServices::StyleClasses::Add(this, QStringLiteral("displayDataGrid"));
    setModel(m_model);
    // A view does not own its delegate; the grid as parent is what deletes it.
    setItemDelegate(new DirectionCellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    setWordWrap(true);
    setShowGrid(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont cellFont = font();
    cellFont.setPixelSize(FontPixelSize);
    setFont(cellFont);
    setVerticalHeader(new DirectionRowHeader(this));
    verticalHeader()->hide();
    // Rows take their height from sizeHintForRow, which is why that method caches: resizing to
    // contents asks for many rows, not just the visible ones.
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(DateColumnMinWidth);
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    // The direction column takes whatever width the date column leaves, so the columns fill the
    // view and the horizontal scroll bar can stay off.
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->resizeSection(0, DateColumnWidth);
    setMinimumWidth(DateColumnMinWidth + DirectionColumnMinWidth);
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Guarded([this] { OnSelectionChanged(); }); });
    // A measured height holds while the row's texts, the column widths and the font stay.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
        for (int row = first.row(); row <= last.row(); ++row)
            if (const auto item = m_model->RowAt(row)) m_rowHeights.erase(item.get());
    });
    // Uses the signal sent before the removal, while RowAt still finds the rows. Afterwards their
    // addresses could no longer be looked up, and their heights would stay behind.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row)
            if (const auto item = m_model->RowAt(row)) m_rowHeights.erase(item.get());
    });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_rowHeights.clear(); });
    // A new column width can wrap texts onto more or fewer lines, so no measured height can be
    // kept.
    connect(header, &QHeaderView::sectionResized, this, [this] { m_rowHeights.clear(); });
}

int DirectionsDataGrid::sizeHintForRow(int row) const {
    const DirectionRowPtr item = m_model->RowAt(row);
    if (!item) return QTableView::sizeHintForRow(row);
    // Heights are keyed by the row object and not its number, so they survive insertions, moves
    // and reordering around it.
    if (const auto known = m_rowHeights.find(item.get()); known != m_rowHeights.end()) return known->second;
    const int height = QTableView::sizeHintForRow(row);
    m_rowHeights.emplace(item.get(), height);
    return height;
}

void DirectionsDataGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) m_rowHeights.clear();
    QTableView::changeEvent(event);
}

// Everything that calls back into the grid is cut off while its members still exist. The model is
// a child object and outlives this body, so it is detached from the rows here explicitly.
DirectionsDataGrid::~DirectionsDataGrid() {
    m_revealSubscription.Reset();
    for (const auto& binding : m_listBindings) delete binding.data();
    m_listBindings.clear();
    m_model->SetRows(nullptr);
}

// Connects the grid to a list, replacing an earlier one. The old bindings go first, so the
// previous list cannot write into the grid while the new one is being connected. Null resets the
// rows, all three commands, the copy flag and the reveal source.
void DirectionsDataGrid::Bind(ViewModels::IDirectionsList* list) {
    for (const auto& binding : m_listBindings) delete binding.data();
    m_listBindings.clear();
    if (!list) {
        SetRevealSource(nullptr);
        SetItemsSource(nullptr);
        SetRemoveCommand(nullptr);
        SetCopyCommand(nullptr);
        SetGoToCommand(nullptr);
        SetIsCopyAvailable(false);
        return;
    }
    using PresentationServices::Binding;
    using PresentationServices::BindingMode;
    using PresentationServices::BindingTarget;
    using List = ViewModels::IDirectionsList;
    // Every member steps through the list's interface, whatever list the chart offers.
    const QVariant source = QVariant::fromValue(list);
    const auto oneWay = [&](const PropertyDescriptorPtr& property, std::function<void(const QVariant&)> write) {
        m_listBindings.emplace_back(Binding::Bind(BindingTarget::Custom(this, std::move(write)), source, {property}));
    };
    // Bound ahead of the selected row, because SetSelectedItem looks its row up in the model and
    // clears the selection when it is not there.
    oneWay(List::RowsProperty(), [this](const QVariant& value) {
        SetItemsSource(value.value<const ViewModels::DirectionRowCollection*>());
    });
    oneWay(List::RemoveDirectionsCmdProperty(), [this](const QVariant& value) {
        SetRemoveCommand(value.value<std::shared_ptr<RelayCommand<ViewModels::DirectionRowsParameter>>>());
    });
    oneWay(List::CopyDirectionsCmdProperty(), [this](const QVariant& value) {
        SetCopyCommand(value.value<std::shared_ptr<AsyncCommand<ViewModels::DirectionRowsParameter>>>());
    });
    oneWay(List::IsCopyAvailableProperty(), [this](const QVariant& value) { SetIsCopyAvailable(value.toBool()); });
    oneWay(List::GoToDirectionCmdProperty(), [this](const QVariant& value) {
        SetGoToCommand(value.value<std::shared_ptr<ViewModels::DirectionRowCommand>>());
    });
    SetRevealSource(list);
    // The selection both ways; the grid reports its first selected row.
    QPointer<DirectionsDataGrid> self = this;
    // A selection written by the list comes back as SelectedItemChanged, but the circle ends
    // there: SetSelectedItem returns early for the row that is already selected. With nothing
    // selected, the reading side gives an empty QVariant.
    PresentationServices::BindingOptions twoWay;
    twoWay.Mode = BindingMode::TwoWay;
    m_listBindings.emplace_back(Binding::Bind(
        BindingTarget::Custom(
            this, [self](const QVariant& value) { if (self) self->SetSelectedItem(value.value<DirectionRowPtr>()); },
            [self] { return self && self->SelectedItem() ? QVariant::fromValue(self->SelectedItem()) : QVariant(); },
            [self](QObject* context, std::function<void()> changed) {
                return QObject::connect(self.data(), &DirectionsDataGrid::SelectedItemChanged, context,
                                        [changed = std::move(changed)](const DirectionRowPtr&) { changed(); });
            }),
        source, {List::SelectedRowProperty()}, twoWay));
}

const PropertyDescriptorPtr& DirectionsDataGrid::SelectedItemsProperty() {
    static const auto descriptor =
        MakeProperty<DirectionsDataGrid>("SelectedItems", [](const DirectionsDataGrid& grid) { return grid.SelectedRows(); });
    return descriptor;
}

ViewModels::DirectionRowsParameter DirectionsDataGrid::SelectedItemsParameter(const DirectionsDataGrid* grid) {
    PresentationServices::DescriptorUse::Record(SelectedItemsProperty());
    // The getter only reads; the const_cast is there because the QVariant carries the grid as a
    // non-const pointer.
    const QVariant rows = SelectedItemsProperty()->GetValue(QVariant::fromValue(const_cast<DirectionsDataGrid*>(grid)));
    return Parameter(rows.value<std::vector<DirectionRowPtr>>());
}

void DirectionsDataGrid::SetItemsSource(const ViewModels::DirectionRowCollection* rows) {
    m_model->SetRows(rows);
    // A model reset empties the selection without emitting selectionChanged, so the loss of the
    // selected row has to be reported by hand.
    OnSelectionChanged();
}

DirectionRowPtr DirectionsDataGrid::SelectedItem() const { return m_selectedItem; }

std::vector<DirectionRowPtr> DirectionsDataGrid::SelectedRows() const {
    QModelIndexList selected = selectionModel()->selectedRows();
    // Qt lists selected rows in the order of its selection ranges. Sorting gives commands the rows
    // from top to bottom: a selection listed as 5, 2 is returned as 2, 5.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<DirectionRowPtr> rows;
    rows.reserve(static_cast<std::size_t>(selected.size()));
    for (const QModelIndex& index : selected)
        if (auto row = m_model->RowAt(index.row())) rows.push_back(std::move(row));
    return rows;
}

void DirectionsDataGrid::SetSelectedItem(const DirectionRowPtr& row) {
    // The same row is applied again if the selection is empty, as after a reset, when the
    // remembered row no longer matches what the view shows.
    if (row == m_selectedItem && (row == nullptr || !selectionModel()->selectedRows().isEmpty())) return;
    const int at = row ? m_model->IndexOf(row.get()) : -1;
    // Holds back reports while the selection is being changed, so the final OnSelectionChanged
    // call sends at most one signal, for the end state. A row unknown to the model clears the
    // selection, and null is then reported.
    m_applyingSelection = true;
    if (at < 0) {
        selectionModel()->clearSelection();
    } else {
        const QModelIndex index = m_model->index(at, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_applyingSelection = false;
    OnSelectionChanged();
}

void DirectionsDataGrid::OnSelectionChanged() {
    if (m_applyingSelection) return;
    const auto rows = SelectedRows();
    // The first selected row in the selection's own order is the one the grid reports.
    DirectionRowPtr first;
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (!selected.isEmpty()) first = m_model->RowAt(selected.first().row());
    // Extending a selection without changing its first row is silent. The member is set before the
    // signal, so a listener that reads SelectedItem gets the new row.
    if (first == m_selectedItem) return;
    m_selectedItem = first;
    emit SelectedItemChanged(first);
}

void DirectionsDataGrid::SetGoToCommand(std::shared_ptr<RowCommand> command) {
    // Availability is compared before and after, so swapping commands emits nothing unless the
    // answer changes.
    const bool was = IsGoToAvailable();
    m_goToCommand = std::move(command);
    if (was != IsGoToAvailable()) emit IsGoToAvailableChanged(was, IsGoToAvailable());
}

void DirectionsDataGrid::SetRevealSource(ViewModels::IDirectionsList* source) {
    m_revealSubscription.Reset();
    // Only this list type raises reveal requests here. For another list, or null, the cast gives
    // null and the grid is left without a subscription.
    auto* list = dynamic_cast<ViewModels::ChartDirectionsList*>(source);
    if (!list) return;
    m_revealSubscription = EventSubscription<DirectionRowPtr>(
        list->RowRevealRequested, [this](const DirectionRowPtr& row) { OnRowRevealRequested(row); });
}

void DirectionsDataGrid::OnRowRevealRequested(const DirectionRowPtr& row) {
    // Not inside the list's event: once it has returned and the grid has laid out its rows.
    UiThread::Post(
        [grid = QPointer<DirectionsDataGrid>(this), row] {
            // By the time this runs the grid may be gone or the row removed. The captured shared
            // pointer keeps the row alive, so its address cannot meanwhile belong to a different
            // row.
            if (!grid || !row || grid->m_model->IndexOf(row.get()) < 0) return;
            Core::DataGridScrolling::CenterOnItem(grid, QVariant::fromValue(row));
        },
        DispatcherPriority::Loaded);
}

ViewModels::DirectionRowsParameter DirectionsDataGrid::Parameter(std::vector<DirectionRowPtr> rows) {
    return ViewModels::DirectionRowsParameter(std::move(rows));
}

void DirectionsDataGrid::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    Guarded([&] {
        // The keypad's Delete key carries KeypadModifier, so that one is masked out. Any other
        // modifier, as in Ctrl+Delete, leaves the key to the base class.
        if ((event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace) ||
            (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return;
        if (!Core::Utilities::InputKey::IsGridRowDeleteKey(*event, this) || !m_removeCommand) return;
        const auto rows = SelectedRows();
        if (rows.empty()) return;
        const auto parameter = Parameter(rows);
        if (!m_removeCommand->CanExecute(parameter)) return;
        m_removeCommand->Execute(parameter);
        // Reached only after the command has run. With no selection, a refused command or an
        // exception, the flag stays false and the key goes on to the table view.
        handled = true;
    });
    if (handled) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DirectionsDataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    bool handled = false;
    Guarded([&] {
        if (!m_goToCommand) return;
        // A double click below the last row gives an invalid index, and the event is passed to the
        // base class.
        const QModelIndex index = indexAt(event->position().toPoint());
        const DirectionRowPtr row = index.isValid() ? m_model->RowAt(index.row()) : nullptr;
        if (!row || !m_goToCommand->CanExecute(row)) return;
        m_goToCommand->Execute(row);
        handled = true;
    });
    if (handled) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

QMenu* DirectionsDataGrid::BuildRowContextMenu(const DirectionRowPtr& row) {
    // Deleted later and not at once, since the old menu may still be handling an event further up
    // the call stack.
    if (m_menu) m_menu->deleteLater();
    auto* menu = new QMenu(this);
    m_menu = menu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("DirectionRowContextMenu"));
    menu->setAccessibleName(QStringLiteral("ChartDirectionRowContextMenu"));
    // The selection is taken once, when the menu is built. What the items are enabled for is
    // therefore what they run on, even if the selection changes while the menu is open.
    const auto selected = SelectedItemsParameter(this);
    auto add = [&](const QString& name, const QString& header, bool visible, bool enabled, std::function<void()> run) {
        QAction* action = menu->addAction(header);
        action->setObjectName(name);
        Core::MenuItemStyles::AddClass(action, Core::MenuItemStyles::ContextMenuItemClass);
        action->setVisible(visible);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [run = std::move(run)] { Guarded(run); });
    };
    // The action keeps its own shared pointer, so binding another list while the menu is open does
    // not pull the command away. A null command leaves the item disabled, and a disabled action
    // does not trigger, so the lambda needs no test of its own.
    const auto remove = m_removeCommand;
    add(QStringLiteral("RemoveDirectionsMenuItem"), QStringLiteral("Remove"), true,
        remove && remove->CanExecute(selected), [remove, selected] { remove->Execute(selected); });
    const auto goTo = m_goToCommand;
    add(QStringLiteral("GoToDirectionMenuItem"), QStringLiteral("Go to Date"), IsGoToAvailable(),
        goTo && row && goTo->CanExecute(row), [goTo, row] { goTo->Execute(row); });
    const auto copy = m_copyCommand;
    add(QStringLiteral("CopyDirectionsMenuItem"), QStringLiteral("Copy"), m_isCopyAvailable,
        copy && copy->CanExecute(selected), [copy, selected] { copy->Execute(selected); });
    return menu;
}

void DirectionsDataGrid::contextMenuEvent(QContextMenuEvent* event) {
    Guarded([&] {
        const QModelIndex index = indexAt(event->pos());
        const DirectionRowPtr row = index.isValid() ? m_model->RowAt(index.row()) : nullptr;
        if (!row) return;
        // A right click on a row outside the selection selects that row first, as grids do.
        if (!selectionModel()->isRowSelected(index.row(), {}))
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The selection must be settled by now, because the menu captures it while being built.
        // The popup call returns at once, and the menu deletes itself on closing.
        QMenu* menu = BuildRowContextMenu(row);
        menu->popup(event->globalPos());
    });
    event->accept();
}

} // namespace Lumo::Controls::Charts::Windows
