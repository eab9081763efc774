/*
 * Turns a left-button drag on the strip into one DragStarted and then Dragged offsets. Press
 * records the starting x, and moves and the release count only while that drag is open.
 */
#include "Controls.Charts.Windows/ColumnSplitter.h"

#include <QMouseEvent>

namespace Lumo::Controls::Charts {

ColumnSplitter::ColumnSplitter(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::SizeHorCursor);
    // Transparent, yet it must take the pointer over its whole strip.
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
}

void ColumnSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // Global coordinates keep the offset true even when the strip itself moves under the pointer:
    // pressed at x 400, a pointer at 430 gives 30.
    m_startX = static_cast<int>(event->globalPosition().x());
    emit DragStarted();
    event->accept();
}

void ColumnSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) return;
    emit Dragged(static_cast<int>(event->globalPosition().x()) - m_startX);
    event->accept();
}

void ColumnSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging) return;
    m_dragging = false;
    emit Dragged(static_cast<int>(event->globalPosition().x()) - m_startX);
    event->accept();
}

} // namespace Lumo::Controls::Charts
