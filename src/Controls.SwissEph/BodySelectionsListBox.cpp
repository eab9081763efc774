/*
 * A list whose rows are painted as plain colour fills for selection, hover and keyboard focus. The
 * list tracks whether focus should be visible: key presses and Tab focus turn it on, mouse presses
 * turn it off. The delegate reads that flag and the list's colours at each paint, so a change of
 * the flag has to repaint the viewport.
 */
#include "Controls.SwissEph/BodySelectionsListBox.h"

#include "Controls.Core/SharedStylePalette.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace Lumo::Controls::SwissEph {

namespace {
// Paints the background fill and nothing else: no text, icon or focus frame comes from here.
class RowFillDelegate final : public QStyledItemDelegate {
public:
    explicit RowFillDelegate(BodySelectionsListBox* list) : QStyledItemDelegate(list), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Keeps the standard width but gives every row the same fixed height.
        return {QStyledItemDelegate::sizeHint(option, index).width(), BodySelectionsListBox::RowHeight};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        QColor fill = Qt::transparent;
        // Selection wins over hover and focus, so a selected row looks the same under the pointer.
        if (option.state & QStyle::State_Selected) {
            fill = m_list->ItemSelectedBackground();
            // Scales the colour's own alpha, so an opaque colour is drawn at 0.6 and a
            // half-transparent one at 0.3.
            fill.setAlphaF(fill.alphaF() * 0.6f);
        } else if ((option.state & QStyle::State_MouseOver) ||
                   ((option.state & QStyle::State_HasFocus) && m_list->IsFocusVisible())) {
            fill = m_list->ItemPointerOverBackground();
        }
        painter->fillRect(option.rect, fill);
    }

private:
    BodySelectionsListBox* m_list;
};
} // namespace

BodySelectionsListBox::BodySelectionsListBox(QWidget* parent) : QListWidget(parent) {
    Core::UseSharedPaletteScrollBars(*this);
    setObjectName(QStringLiteral("BodySelectionsListBox"));
    setAccessibleName(QStringLiteral("BodySelectionsListBox"));
    // The view does not take ownership of a delegate; the list is passed as its parent and deletes
    // it.
    setItemDelegate(new RowFillDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(false);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Right-clicks are reported through the customContextMenuRequested signal, leaving the menu to
    // whoever connects to it.
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void BodySelectionsListBox::SetFocusVisible(bool visible) {
    if (visible == m_focusVisible) return;
    m_focusVisible = visible;
    viewport()->update();
}

void BodySelectionsListBox::focusInEvent(QFocusEvent* event) {
    // Focus that comes back with the window or after a menu keeps the look it had.
    const Qt::FocusReason reason = event->reason();
    // Focus gained by other means, such as a click or a setFocus call with the default reason,
    // hides the focus look.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        SetFocusVisible(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
    QListWidget::focusInEvent(event);
}

void BodySelectionsListBox::keyPressEvent(QKeyEvent* event) {
    // Set before the base class handles the key, so focus shows even when the key does not move
    // the current row.
    SetFocusVisible(true);
    QListWidget::keyPressEvent(event);
}

void BodySelectionsListBox::mousePressEvent(QMouseEvent* event) {
    SetFocusVisible(false);
    QListWidget::mousePressEvent(event);
}

} // namespace Lumo::Controls::SwissEph
