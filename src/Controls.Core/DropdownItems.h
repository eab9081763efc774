#pragma once
// The items of the drop-downs. An item is a QVariant; a named item holds a
// std::shared_ptr<const INamedItem>, and only a named item can be chosen. The list model shows each
// item's name (an item that is not named shows nothing) and hides every text while locked.
#include <QAbstractListModel>
#include <QVariant>
#include <QVariantList>

#include <memory>

// Declared only: the meta-object compiler cannot read the header that defines it.
namespace Lumo::Library::Interfaces {
class INamedItem;
}

Q_DECLARE_METATYPE(std::shared_ptr<const Lumo::Library::Interfaces::INamedItem>)

namespace Lumo::Controls::Core {

using NamedItemPtr = std::shared_ptr<const Library::Interfaces::INamedItem>;

namespace DropdownItems {
// The named item an item holds, or null when it holds none.
NamedItemPtr Named(const QVariant& item);
inline QVariant FromNamed(NamedItemPtr item) { return QVariant::fromValue(std::move(item)); }
// Whether two items are the same item (the same named object, or equal values).
bool Same(const QVariant& a, const QVariant& b);
} // namespace DropdownItems

class DropdownItemsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void SetItems(QVariantList items);
    const QVariantList& Items() const { return m_items; }
    QVariant ItemAt(int row) const { return row >= 0 && row < m_items.size() ? m_items.at(row) : QVariant(); }
    void SetTextsHidden(bool hidden);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QVariantList m_items;
    bool m_textsHidden = false;
};

} // namespace Lumo::Controls::Core
