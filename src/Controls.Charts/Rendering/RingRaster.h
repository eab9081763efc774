#pragma once
// The outline of a circle drawn straight into a premultiplied image as the ring it covers. Each pixel
// gets the share of its area inside the ring (edges taken as straight across a pixel, which a wheel's
// circles of hundreds of pixels are) and is blended in the pen's colour, as the toolkit's smoothed
// strokes do. A pen of one logical pixel is two device pixels at pixel ratio 2, where the painter
// leaves its fast hairline path for the general stroker: a wheel circle then cost a millisecond, and
// a few thousand blended pixels is all it takes. Pens of at most one device pixel are left to the
// painter's hairline path, which is as quick.
#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QTransform>

class QPainter;

namespace Lumo::Controls::Charts::Rendering::RingRaster {

// The image the painter draws on, when outlines can be drawn into it this way: a premultiplied image,
// a transform that scales both axes alike and shifts, no clipping, full opacity, source-over,
// smoothing on. None otherwise.
QImage* Target(QPainter& painter);

// The least radius in device pixels drawn this way: below it the painter's stroke, which follows the
// circle by straight pieces, and the exact ring part by more than the smoothing of an edge pixel.
inline constexpr double LeastRadius = 200.0;

// Draws the outline of the circle (centre and radius in logical coordinates) with a solid pen of the
// thickness (logical units) in the premultiplied colour.
void StrokeCircle(QImage& image, const QTransform& device, QPointF centre, double radius, double thickness,
                  QRgb premultiplied);

} // namespace Lumo::Controls::Charts::Rendering::RingRaster
