/*
 * Draws a path in a box of fixed size and reports that size plus the margins to the layout. The
 * margins are kept as the widget's contents margins, so sizeHint, IconRect and the painting read
 * the same values. Size and margin setters ask for a new layout and a repaint, while a new path
 * needs only the repaint.
 */
#include "Controls.Core/PathIcon.h"

#include "Controls.Core/ChevronIcon.h"

#include <QPainter>

#include <algorithm>

namespace Lumo::Controls::Core {

PathIcon::PathIcon(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PathIcon::SetData(const QPainterPath& data) {
    m_data = data;
    update();
}

void PathIcon::SetIconWidth(int width) {
    // A negative width counts as 0, which keeps the size hint and the drawing box from turning
    // inside out.
    m_iconWidth = std::max(0, width);
    updateGeometry();
    update();
}

void PathIcon::SetIconHeight(int height) {
    m_iconHeight = std::max(0, height);
    updateGeometry();
    update();
}

void PathIcon::SetMargin(int left, int top, int right, int bottom) {
    setContentsMargins(left, top, right, bottom);
    updateGeometry();
    update();
}

// The four margins are set together, so each single setter reads the other three back unchanged.
void PathIcon::SetMarginLeft(int margin) { SetMargin(margin, MarginTop(), MarginRight(), MarginBottom()); }
void PathIcon::SetMarginTop(int margin) { SetMargin(MarginLeft(), margin, MarginRight(), MarginBottom()); }
void PathIcon::SetMarginRight(int margin) { SetMargin(MarginLeft(), MarginTop(), margin, MarginBottom()); }
void PathIcon::SetMarginBottom(int margin) { SetMargin(MarginLeft(), MarginTop(), MarginRight(), margin); }

QSize PathIcon::sizeHint() const {
    const QMargins m = contentsMargins();
    return QSize(m_iconWidth + m.left() + m.right(), m_iconHeight + m.top() + m.bottom());
}

QRect PathIcon::IconRect() const {
    const QRect room = contentsRect();
    // With room starting at x 4 and 40 wide, a 16 wide icon starts at 4 + (40 - 16) / 2 = 16. In
    // room 10 wide the offset is -3 and the box overhangs.
    return QRect(room.x() + (room.width() - m_iconWidth) / 2, room.y() + (room.height() - m_iconHeight) / 2,
                 m_iconWidth, m_iconHeight);
}

void PathIcon::paintEvent(QPaintEvent*) {
    if (m_data.isEmpty()) return;
    QPainter painter(this);
    // The palette's colour group follows the widget's state, so a disabled icon takes the disabled colour.
    ChevronIcon::PaintUniform(painter, m_data, QRectF(IconRect()), palette().color(QPalette::WindowText));
}

} // namespace Lumo::Controls::Core
