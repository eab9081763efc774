#include "Controls.SwissEph/BodySelectionsListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace Lumo::Controls::SwissEph {

namespace {
class RowFillDelegate final : public QStyledItemDelegate {
public:
    explicit RowFillDelegate(BodySelectionsListBox* list) : QStyledItemDelegate(list), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), BodySelectionsListBox::RowHeight};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        QColor fill = Qt::transparent;
        if (option.state & QStyle::State_Selected) {
            fill = m_list->ItemSelectedBackground();
            fill.setAlphaF(fill.alphaF() * 0.6f);
        } else if (option.state & QStyle::State_MouseOver) {
            fill = m_list->ItemPointerOverBackground();
        }
        painter->fillRect(option.rect, fill);
    }

private:
    BodySelectionsListBox* m_list;
};
} // namespace

BodySelectionsListBox::BodySelectionsListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("BodySelectionsListBox"));
    setAccessibleName(QStringLiteral("BodySelectionsListBox"));
    setItemDelegate(new RowFillDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(false);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

} // namespace Lumo::Controls::SwissEph
