#include "Controls.Charts/Rendering/ChartRenderLayer.h"

#include "Common/Exceptions.h"
#include "Controls.Charts/Rendering/LayerPainters.h"

#include <QPainter>
#include <QtDebug>

#include <cmath>

namespace Lumo::Controls::Charts::Rendering {

ChartRenderLayer::ChartRenderLayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void ChartRenderLayer::Invalidate() {
    m_stale = true;
    update();
}

void ChartRenderLayer::RenderTo(QPainter& painter) const {
    if (m_scene) Render(painter, *m_scene);
}

const QImage& ChartRenderLayer::UpdateCache(qreal devicePixelRatio) {
    const QSize pixels(static_cast<int>(std::ceil(width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(height() * devicePixelRatio)));
    if (m_cache.size() != pixels || m_cache.devicePixelRatio() != devicePixelRatio) {
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cache.setDevicePixelRatio(devicePixelRatio);
        m_cacheBlank = false;
        m_stale = true;
    }
    if (m_stale) {
        const bool content = HasContent();
        // A layer that stays blank keeps its cleared image instead of clearing it again.
        if (content || !m_cacheBlank) m_cache.fill(Qt::transparent);
        if (content) {
            QPainter painter(&m_cache);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            RenderTo(painter);
        }
        m_cacheBlank = !content;
        m_stale = false;
        ++m_cacheRenders;
    }
    return m_cache;
}

void ChartRenderLayer::paintEvent(QPaintEvent*) {
    try {
        if (!HasContent() || width() <= 0 || height() <= 0) return;
        const QImage& cache = UpdateCache(devicePixelRatioF());
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), cache);
    } catch (const std::exception& error) {
        // Nothing may escape a paint: a failed layer stays blank and the failure is logged.
        qWarning().noquote() << "Drawing a chart layer failed:" << QString::fromStdString(DescribeException(error));
    } catch (...) {
        qWarning() << "Drawing a chart layer failed";
    }
}

void WheelLayer::Render(QPainter& painter, const Layout::ChartScene& scene) const {
    LayerPainters::PaintWheel(painter, scene);
}

void AspectLineLayer::Render(QPainter& painter, const Layout::ChartScene& scene) const {
    LayerPainters::PaintAspectLines(painter, scene, EmphasizedAspect);
}

void LabelLayer::Render(QPainter& painter, const Layout::ChartScene& scene) const {
    LayerPainters::PaintLabels(painter, scene);
}

void BodyLayer::Render(QPainter& painter, const Layout::ChartScene& scene) const {
    LayerPainters::PaintBodies(painter, scene, HoveredBody);
}

void ChartInfoLayer::Render(QPainter& painter, const Layout::ChartScene& scene) const {
    LayerPainters::PaintChartInfo(painter, scene);
}

void DragLayer::Render(QPainter& painter, const Layout::ChartScene&) const {
    LayerPainters::PaintDrag(painter, DragState, PinnedState);
}

void HoverLabelLayer::Render(QPainter& painter, const Layout::ChartScene&) const {
    LayerPainters::PaintHoverLabel(painter, HoverLabel);
}

} // namespace Lumo::Controls::Charts::Rendering
