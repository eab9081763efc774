#include "Controls.Core/DropdownList.h"

#include "Controls.Core/SharedStylePalette.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace Lumo::Controls::Core {

namespace {
class RowDelegate final : public QStyledItemDelegate {
public:
    explicit RowDelegate(DropdownList* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width() + 20, DropdownList::RowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        QColor fill = Qt::transparent;
        if (option.state & QStyle::State_Selected) {
            fill = m_list->ItemSelectedBackground();
            fill.setAlphaF(fill.alphaF() * 0.6f);
        } else if (option.state & QStyle::State_MouseOver) {
            fill = m_list->ItemPointerOverBackground();
        }
        painter->fillRect(option.rect, fill);
        painter->setPen(m_list->ItemForeground());
        painter->setFont(option.font);
        const QRect text = option.rect.adjusted(10, 0, -10, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }

private:
    DropdownList* m_list;
};
} // namespace

DropdownList::DropdownList(QWidget* parent) : QListView(parent) {
    UseSharedPaletteScrollBars(*this);
    setObjectName(QStringLiteral("DropdownList"));
    setItemDelegate(new RowDelegate(this));
    setUniformItemSizes(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    viewport()->setAttribute(Qt::WA_Hover);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The keys stay with the drop-down: the list takes no focus and does no type-ahead search.
    setFocusPolicy(Qt::NoFocus);
}

void DropdownList::FitTo(int width) {
    const int rows = model() ? model()->rowCount() : 0;
    const int shown = std::min(rows, MaxVisibleRows);
    // A list that fits shows no scroll bar; a longer one scrolls.
    setVerticalScrollBarPolicy(rows > MaxVisibleRows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The rows' height inside whatever frame the style gives the list.
    ensurePolished();
    setFixedSize(width, shown * RowHeight + 2 * frameWidth());
    // A list that fits always shows its rows from the first: an offset left by an earlier opening
    // (scrolled to a highlighted last row) would hide the first row with no scroll bar to reach it.
    if (rows <= MaxVisibleRows) scrollToTop();
}

DropdownPopup::DropdownPopup(QWidget* placementTarget) : Popup(placementTarget), m_list(new DropdownList(this)) {
    setObjectName(QStringLiteral("DropdownPopup"));
    auto* layout = new QVBoxLayout(this);
    // The style's 1-wide border already insets the content: the list starts right under it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The pop-up window is exactly as large as the list (a window that may grow is made at least
    // 100 high by Qt, leaving a blank band around a short list).
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_list);
}

} // namespace Lumo::Controls::Core
