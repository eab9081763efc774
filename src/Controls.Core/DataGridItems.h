#pragma once
// How a grid's model hands out the object behind a row: the data of column 0 under RowItemRole.
// Commands that act on rows (delete a row) and scrolling to an item compare and pass these values.
#include <QAbstractItemModel>
#include <QVariant>

namespace Lumo::Controls::Core::DataGridItems {

inline constexpr int RowItemRole = Qt::UserRole + 100;

// The row object of `row`, or an invalid value outside the model.
inline QVariant ItemAt(const QAbstractItemModel* model, int row) {
    if (!model || row < 0 || row >= model->rowCount()) return {};
    return model->index(row, 0).data(RowItemRole);
}

// The first row whose object equals `item`; -1 when none does.
inline int IndexOf(const QAbstractItemModel* model, const QVariant& item) {
    if (!model) return -1;
    const int count = model->rowCount();
    for (int row = 0; row < count; ++row) {
        if (model->index(row, 0).data(RowItemRole) == item) return row;
    }
    return -1;
}

} // namespace Lumo::Controls::Core::DataGridItems
