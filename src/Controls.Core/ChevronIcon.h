#pragma once
// Icons drawn from path geometry in one colour, sharp at any size and device pixel ratio: the
// chevrons of the pickers and their pop-ups.
#include <QColor>
#include <QIcon>
#include <QPainterPath>

namespace Lumo::Controls::Core::ChevronIcon {

// The application's down chevron (its icon geometry "ChevronDownGeometry"), parsed once.
const QPainterPath& DownGeometry();
// The outline stroked `strokeWidth` wide (in the path's units), scaled uniformly into the icon.
QIcon Stroked(const QPainterPath& path, const QColor& color, double strokeWidth);
// Draws a path scaled uniformly (aspect kept) and centred into a rectangle.
void PaintUniform(QPainter& painter, const QPainterPath& path, const QRectF& into, const QColor& color,
                  double strokeWidth = 0);

} // namespace Lumo::Controls::Core::ChevronIcon
