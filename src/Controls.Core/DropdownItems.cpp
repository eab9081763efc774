/*
 * Unwraps drop-down items from their QVariant and serves them as a flat list model. Display and
 * accessible text both come from the wrapped object's name, and hiding the texts blanks them while
 * rows and items stay as they are.
 */
#include "Controls.Core/DropdownItems.h"

#include "Library/INamedItem.h"

namespace Lumo::Controls::Core {

NamedItemPtr DropdownItems::Named(const QVariant& item) {
    if (!item.canConvert<NamedItemPtr>()) return nullptr;
    return item.value<NamedItemPtr>();
}

bool DropdownItems::Same(const QVariant& a, const QVariant& b) {
    const auto na = Named(a);
    const auto nb = Named(b);
    // Named items match only when both hold the same object, so equal names are not enough. A
    // named item against a plain value compares with null and gives false.
    if (na || nb) return na == nb;
    return a == b;
}

void DropdownItemsModel::SetItems(QVariantList items) {
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void DropdownItemsModel::SetTextsHidden(bool hidden) {
    if (hidden == m_textsHidden) return;
    m_textsHidden = hidden;
    // An empty list has no last row to report: the index would be -1.
    if (!m_items.isEmpty()) emit dataChanged(index(0), index(static_cast<int>(m_items.size()) - 1), {Qt::DisplayRole});
}

int DropdownItemsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant DropdownItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        if (m_textsHidden) return QString();
        const auto named = DropdownItems::Named(m_items.at(index.row()));
        return named ? QString::fromStdString(named->Name()) : QString();
    }
    return {};
}

} // namespace Lumo::Controls::Core
