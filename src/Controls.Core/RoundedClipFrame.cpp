/*
 * Shows one content widget cut to a rounded shape, with an outline widget stacked on top of it.
 * Style values and values set in code are kept apart, and the code's value is used when there is
 * one. Changes to size, content, radii or thickness go through Refresh, which fits the outline to
 * the frame, raises it and recomputes the content's mask. The same path function gives the mask
 * and the outline, so both follow the same corners.
 */
#include "Controls.Core/RoundedClipFrame.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace Lumo::Controls::Core {

namespace {

// Walks clockwise from the top edge. Radii come in the order top-left, top-right, bottom-right,
// bottom-left, each limited to half the shorter side: in a 40 x 20 rectangle a radius of 15
// becomes 10.
QPainterPath RoundedPath(const QRectF& r, const RoundedClipFrame::CornerRadii& radii) {
    const double limit = std::min(r.width(), r.height()) / 2;
    const auto radius = [&](int i) { return std::clamp(radii[static_cast<std::size_t>(i)], 0.0, limit); };
    const double tl = radius(0), tr = radius(1), br = radius(2), bl = radius(3);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // Qt measures arc angles counter-clockwise from three o'clock, so starting at 90 with a sweep
    // of -90 turns clockwise from the top to the right. A zero radius skips the arc and leaves a
    // square corner.
    if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

// Reads numbers separated by spaces, with or without px, and drops parts that are not numbers:
// "7px 7px 0 0" gives 7, 7, 0, 0.
std::vector<double> Numbers(const QString& text) {
    std::vector<double> numbers;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = QString(part).remove(QStringLiteral("px")).toDouble(&ok);
        if (ok) numbers.push_back(value);
    }
    return numbers;
}

} // namespace

// Drawn above the content; transparent for the pointer.
class RoundedClipOutline final : public QWidget {
public:
    explicit RoundedClipOutline(RoundedClipFrame& frame) : QWidget(&frame), m_frame(frame) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt does not fill the background first, so the content shows through inside the outline.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QMargins sides = m_frame.BorderThickness();
        // The sides share one pen, as wide as the widest side. With the default 1, 1, 1, 0 the pen
        // is 1 wide and the clip below removes the bottom line.
        const int width = std::max({sides.left(), sides.top(), sides.right(), sides.bottom()});
        if (width <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A side of no width is left out by clipping the outline away from it.
        painter.setClipRect(QRect(rect()).adjusted(sides.left() == 0 ? width : 0, sides.top() == 0 ? width : 0,
                                                    sides.right() == 0 ? -width : 0, sides.bottom() == 0 ? -width : 0));
        // A pen is centred on its path, so moving the path in by half the width keeps the whole
        // stroke inside the widget.
        const double half = width / 2.0;
        painter.setPen(QPen(m_frame.BorderColor(), width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(RoundedPath(QRectF(rect()).adjusted(half, half, -half, -half), m_frame.CornerRadius()));
    }

private:
    RoundedClipFrame& m_frame;
};

RoundedClipFrame::RoundedClipFrame(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The outline stays out of the layout so that it can lie over the content; Refresh gives it
    // its geometry.
    m_outline = new RoundedClipOutline(*this);
}

void RoundedClipFrame::SetContent(QWidget* content) {
    // The previous content only leaves the layout. It remains a child of the frame, and the caller
    // decides whether to hide, move or delete it.
    if (m_content) layout()->removeWidget(m_content);
    m_content = content;
    if (content) layout()->addWidget(content);
    // A newly added child is stacked on top, so the outline has to be raised again.
    m_outline->raise();
    Refresh();
}

void RoundedClipFrame::SetCornerRadius(const CornerRadii& radii) {
    // Once set, this value hides the style's radii, even when it is zero.
    m_localRadius = radii;
    Refresh();
}

void RoundedClipFrame::SetBorderThickness(const QMargins& thickness) {
    m_localThickness = thickness;
    Refresh();
}

void RoundedClipFrame::SetBorderColor(const QColor& color) {
    m_borderColor = color;
    // The colour affects neither shape nor mask, so a repaint is enough.
    m_outline->update();
}

QPainterPath RoundedClipFrame::Shape() const { return RoundedPath(QRectF(rect()), CornerRadius()); }

// Reports the style's radii in the form the setter reads, not a value set in code.
QString RoundedClipFrame::StyleCornerRadiusText() const {
    return QStringLiteral("%1 %2 %3 %4").arg(m_styleRadius[0]).arg(m_styleRadius[1]).arg(m_styleRadius[2]).arg(m_styleRadius[3]);
}

void RoundedClipFrame::SetStyleCornerRadiusText(const QString& text) {
    const auto numbers = Numbers(text);
    // One number applies to all four corners and four are taken in order. With another count the
    // earlier radii stay.
    if (numbers.size() == 1) m_styleRadius = {numbers[0], numbers[0], numbers[0], numbers[0]};
    else if (numbers.size() == 4) m_styleRadius = {numbers[0], numbers[1], numbers[2], numbers[3]};
    Refresh();
}

QString RoundedClipFrame::StyleBorderThicknessText() const {
    return QStringLiteral("%1 %2 %3 %4").arg(m_styleThickness.left()).arg(m_styleThickness.top())
        .arg(m_styleThickness.right()).arg(m_styleThickness.bottom());
}

void RoundedClipFrame::SetStyleBorderThicknessText(const QString& text) {
    const auto numbers = Numbers(text);
    // Widths are whole pixels and fractions are cut off: 1.5 becomes 1.
    const auto i = [](double v) { return static_cast<int>(v); };
    if (numbers.size() == 1) m_styleThickness = QMargins(i(numbers[0]), i(numbers[0]), i(numbers[0]), i(numbers[0]));
    else if (numbers.size() == 4) m_styleThickness = QMargins(i(numbers[0]), i(numbers[1]), i(numbers[2]), i(numbers[3]));
    Refresh();
}

void RoundedClipFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Refresh();
}

bool RoundedClipFrame::event(QEvent* event) {
    // A layout request follows changes among the children, after which the outline must still be
    // on top.
    if (event->type() == QEvent::LayoutRequest) m_outline->raise();
    return QWidget::event(event);
}

void RoundedClipFrame::Refresh() {
    m_outline->setGeometry(rect());
    m_outline->raise();
    if (m_content) {
        // The content is cut along the rounded corners, so the parent shows through them.
        const QPainterPath shape = Shape().translated(-m_content->pos());
        // A mask uses the content's own coordinates, hence the shift by its position. It has hard
        // pixel edges, while the outline above is drawn with antialiasing.
        m_content->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    m_outline->update();
}

} // namespace Lumo::Controls::Core
