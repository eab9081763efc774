/*
 * Paints the background and then each layer with one painter straight onto one image, so the call
 * order alone decides what covers what.
 */
#include "Controls.Charts/Rendering/ChartSceneImage.h"

#include "Controls.Charts/Rendering/LayerPainters.h"

#include <QPainter>

#include <cmath>

namespace Lumo::Controls::Charts::Rendering {

QImage ChartSceneImage::Render(const Layout::ChartScene& scene, qreal ratio, const ChartLayerStates& states) {
    // Rounded up so a fractional edge keeps its pixel: 100.5 wide at ratio 1.5 is 150.75, giving
    // 151.
    QImage image(QSize(static_cast<int>(std::ceil(scene.Size().width() * ratio)),
                       static_cast<int>(std::ceil(scene.Size().height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so the layers draw in the scene's logical coordinates.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, and the scene may have no background to cover them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The control's own background lies under all the layers.
    if (scene.Background()) painter.fillRect(QRectF(QPointF(0, 0), scene.Size()), scene.Background()->PaintBrush());
    LayerPainters::PaintWheel(painter, scene);
    LayerPainters::PaintAspectLines(painter, scene, states.EmphasizedAspect);
    LayerPainters::PaintLabels(painter, scene);
    LayerPainters::PaintBodies(painter, scene, states.HoveredBody);
    LayerPainters::PaintChartInfo(painter, scene);
    // Without a group buffer the ghost gets a temporary image; a drag state takes precedence over
    // a pinned one.
    LayerPainters::PaintDrag(painter, states.DragState, states.PinnedState);
    LayerPainters::PaintHoverLabel(painter, states.HoverLabel);
    return image;
}

} // namespace Lumo::Controls::Charts::Rendering
