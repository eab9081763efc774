/*
 * Turns a vector path into an icon that is drawn anew for each requested size instead of stretched
 * from a bitmap. Stroked wraps the path in an icon engine, whose painting and pixmap calls all end
 * in PaintUniform, which fits the path into the target rectangle.
 */
#include "Controls.Core/ChevronIcon.h"

#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"
#include "PresentationServices/PathGeometry.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace Lumo::Controls::Core::ChevronIcon {

namespace {

class PathIconEngine final : public QIconEngine {
public:
    PathIconEngine(QPainterPath path, QColor color, double strokeWidth)
        : m_path(std::move(path)), m_color(std::move(color)), m_stroke(strokeWidth) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor color = m_color;
        // Halves the colour's own alpha, so an already translucent colour fades further.
        if (mode == QIcon::Disabled) color.setAlphaF(color.alphaF() * 0.5f);
        PaintUniform(*painter, m_path, rect, color, m_stroke);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // A size of 16 by 16 at scale 2 gives 32 by 32 pixels, while the device pixel ratio lets paint
    // keep working in 16 by 16 coordinates.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override { return new PathIconEngine(m_path, m_color, m_stroke); }

private:
    QPainterPath m_path;
    QColor m_color;
    double m_stroke;
};

} // namespace

void PaintUniform(QPainter& painter, const QPainterPath& path, const QRectF& into, const QColor& color,
                  double strokeWidth) {
    // The stroke reaches half its width beyond the path. An 8 by 4 path with stroke 1 measures 9
    // by 5; in an 18 by 18 target the scale is min(2, 3.6) = 2, and the stroke is drawn 2 wide.
    const QRectF bounds = path.boundingRect().adjusted(-strokeWidth / 2, -strokeWidth / 2, strokeWidth / 2,
                                                       strokeWidth / 2);
    if (bounds.isEmpty() || into.isEmpty()) return;
    const double scale = std::min(into.width() / bounds.width(), into.height() / bounds.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(into.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    if (strokeWidth > 0) {
        QPen pen(color, strokeWidth);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
    }
    painter.drawPath(path);
    painter.restore();
}

QIcon Stroked(const QPainterPath& path, const QColor& color, double strokeWidth) {
    return QIcon(new PathIconEngine(path, color, strokeWidth));
}

// Parsed once, on the first call; the reference stays valid for later callers.
const QPainterPath& DownGeometry() {
    static const QPainterPath path = PresentationServices::ParsePathGeometry(ApplicationIconMarkup("ChevronDownGeometry"));
    return path;
}

} // namespace Lumo::Controls::Core::ChevronIcon
