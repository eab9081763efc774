#pragma once
// The editor grids' model: an editor view model's rows, one column per row property. It follows the
// row list (one insert or remove per range) and each row's notifications, reads the cells through
// the columns' display and edit texts and writes an edited text back through the column, which
// converts it; text that does not convert never reaches the row and is kept as the cell's
// validation error (its tool tip) until the cell takes a value again.
#include "Common/Event.h"
#include "Common/ObservableList.h"
#include "Controls.Core/DataGridItems.h"
#include "Dialogs.SwissEph/ViewModels/ObservableGeoItem.h"

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Lumo::Dialogs::SwissEph {

enum class CellEditorKind { Text = 0, Date = 1, Time = 2 };

// Extra data roles of the editor grids.
namespace EditorRoles {
// The cell's validation error, empty when it has none.
inline constexpr int ValidationErrorRole = Qt::UserRole + 110;
// Bits of the warning signs the cell shows (the time column of natal records).
inline constexpr int IndicatorsRole = Qt::UserRole + 111;
inline constexpr int AmbiguousIndicator = 1;
inline constexpr int NonexistentIndicator = 2;
} // namespace EditorRoles

template <class TRow>
struct EditorColumn {
    QString Header;
    // A star share of the width left by the fixed columns; 0 for a fixed column.
    double Star = 0;
    // The width of a fixed column.
    int FixedWidth = 0;
    int MinWidth = 0;
    CellEditorKind Editor = CellEditorKind::Text;
    // The element name (and automation identifier) of the cell's editor.
    QString EditorName;
    std::function<QString(const TRow&)> Display;
    std::function<QString(const TRow&)> EditText;
    // Converts the text and hands it to the row (which may still refuse it); the error text when
    // the text does not convert.
    std::function<std::optional<QString>(TRow&, const QString&)> Write;
    // The warning signs of the cell (EditorRoles bits); none by default.
    std::function<int(const TRow&)> Indicators;
};

template <class TRow>
class EditorRowsModel final : public QAbstractTableModel {
public:
    using RowPtr = std::shared_ptr<TRow>;

    EditorRowsModel(ObservableList<RowPtr>& rows, std::vector<EditorColumn<TRow>> columns, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_rows(rows), m_columns(std::move(columns)) {
        for (const RowPtr& row : m_rows) Watch(row);
        m_listSubscription = EventSubscription<ListChange<RowPtr>>(
            m_rows.CollectionChanged, [this](const ListChange<RowPtr>& change) { OnListChanged(change); });
    }

    const std::vector<EditorColumn<TRow>>& Columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.Count());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section < 0 || section >= columnCount()) return {};
        return m_columns[static_cast<std::size_t>(section)].Header;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const TRow* row = RowAt(index);
        if (!row) return {};
        const auto& column = m_columns[static_cast<std::size_t>(index.column())];
        switch (role) {
        case Qt::DisplayRole:
            return column.Display(*row);
        case Qt::EditRole:
            return column.EditText ? column.EditText(*row) : column.Display(*row);
        case Qt::ToolTipRole:
        case EditorRoles::ValidationErrorRole: {
            const auto error = m_errors.find({row, index.column()});
            return error == m_errors.end() ? QVariant() : QVariant(error->second);
        }
        case EditorRoles::IndicatorsRole:
            return column.Indicators ? column.Indicators(*row) : 0;
        case Controls::Core::DataGridItems::RowItemRole:
            return QVariant::fromValue(
                std::static_pointer_cast<ViewModels::ObservableGeoItem>(m_rows[static_cast<std::size_t>(index.row())]));
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole) return false;
        const RowPtr row = RowPtrAt(index);
        if (!row) return false;
        const auto& column = m_columns[static_cast<std::size_t>(index.column())];
        const std::optional<QString> error = column.Write(*row, value.toString());
        const std::pair<const TRow*, int> key{row.get(), index.column()};
        if (error)
            m_errors[key] = *error;
        else
            m_errors.erase(key);
        // Whatever the row did with the value, the cell shows what the row holds now.
        const QModelIndex current = this->index(IndexOf(row.get()), index.column());
        if (current.isValid()) emit dataChanged(current, current);
        return !error;
    }

    // The row shown in `index`'s row; null outside the model.
    RowPtr RowPtrAt(const QModelIndex& index) const {
        if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_rows.Count() ||
            index.column() < 0 || index.column() >= columnCount())
            return nullptr;
        return m_rows[static_cast<std::size_t>(index.row())];
    }

    int IndexOf(const TRow* row) const {
        const auto found = m_positionHint.find(row);
        if (found != m_positionHint.end() && found->second < m_rows.Count() && m_rows[found->second].get() == row)
            return static_cast<int>(found->second);
        for (std::size_t i = 0; i < m_rows.Count(); ++i)
            if (m_rows[i].get() == row) {
                m_positionHint[row] = i;
                return static_cast<int>(i);
            }
        return -1;
    }

private:
    const TRow* RowAt(const QModelIndex& index) const { return RowPtrAt(index).get(); }

    void Watch(const RowPtr& row) {
        const TRow* raw = row.get();
        m_subscriptions.insert_or_assign(raw, EventSubscription<std::string>(row->PropertyChanged(), [this, raw](const std::string&) {
                                             const int r = IndexOf(raw);
                                             if (r < 0) return;
                                             emit dataChanged(index(r, 0), index(r, columnCount() - 1));
                                         }));
    }

    void OnListChanged(const ListChange<RowPtr>& change) {
        switch (change.Action) {
        case ListChangeAction::Add: {
            if (change.NewItems.empty()) return;
            const int first = static_cast<int>(change.Index);
            beginInsertRows({}, first, first + static_cast<int>(change.NewItems.size()) - 1);
            endInsertRows();
            for (const RowPtr& row : change.NewItems) Watch(row);
            break;
        }
        case ListChangeAction::Remove: {
            if (change.OldItems.empty()) return;
            const int first = static_cast<int>(change.Index);
            beginRemoveRows({}, first, first + static_cast<int>(change.OldItems.size()) - 1);
            endRemoveRows();
            for (const RowPtr& row : change.OldItems) Forget(row.get());
            break;
        }
        case ListChangeAction::Move: {
            // Qt names the destination as the row before which the moved row lands.
            const int from = static_cast<int>(change.OldIndex);
            const int to = static_cast<int>(change.Index);
            beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
            endMoveRows();
            break;
        }
        case ListChangeAction::Replace:
        case ListChangeAction::Reset:
            beginResetModel();
            m_subscriptions.clear();
            m_errors.clear();
            m_positionHint.clear();
            for (const RowPtr& row : m_rows) Watch(row);
            endResetModel();
            break;
        }
    }

    void Forget(const TRow* row) {
        m_subscriptions.erase(row);
        m_positionHint.erase(row);
        for (auto it = m_errors.lower_bound({row, 0}); it != m_errors.end() && it->first.first == row;)
            it = m_errors.erase(it);
    }

    ObservableList<RowPtr>& m_rows;
    std::vector<EditorColumn<TRow>> m_columns;
    std::unordered_map<const TRow*, EventSubscription<std::string>> m_subscriptions;
    std::map<std::pair<const TRow*, int>, QString> m_errors;
    // Where a row was last found, so that a row's notification finds it without a scan.
    mutable std::unordered_map<const TRow*, std::size_t> m_positionHint;
    EventSubscription<ListChange<RowPtr>> m_listSubscription;
};

} // namespace Lumo::Dialogs::SwissEph
