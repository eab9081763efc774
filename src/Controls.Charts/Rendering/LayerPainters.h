#pragma once
// What each render layer draws, as functions of the scene and the layer's own state, so that the
// layers (which cache the result) and the scene-to-image path draw exactly the same thing. Drawing
// only walks precomputed elements: no layout, shaping or glyph lookup happens here.
#include "Controls.Charts/Layout/ChartScene.h"
#include "Controls.Charts/Rendering/BodyDragVisualState.h"

#include <optional>
#include <utility>
#include <vector>

class QImage;
class QPainter;
class QRect;
class QRectF;

namespace Lumo::Controls::Charts::Rendering {

namespace LayerPainters {

// The opacity of the drag ghost, applied to the ghost as one group.
inline constexpr double GhostOpacity = 0.55;
// How much a hovered body grows.
inline constexpr double HoverScale = 1.15;

void PaintWheel(QPainter& painter, const Layout::ChartScene& scene);
void PaintAspectLines(QPainter& painter, const Layout::ChartScene& scene, const Layout::EntityPtr& emphasized);
void PaintLabels(QPainter& painter, const Layout::ChartScene& scene);
void PaintBodies(QPainter& painter, const Layout::ChartScene& scene, const Layout::EntityPtr& hoveredBody);
void PaintChartInfo(QPainter& painter, const Layout::ChartScene& scene);
// `groupBuffer`, when given, is the image the ghost group is composed in, kept by the caller between
// drags so that each frame reuses it.
void PaintDrag(QPainter& painter, const std::optional<BodyDragVisualState>& dragState,
               const std::optional<BodyDragVisualState>& pinnedState, QImage* groupBuffer = nullptr);
// The drag layer's own way to draw the same into its image (the painter's device): the image must be
// transparent wherever the ghost (label included) draws. The group is drawn straight onto it and its
// pixels are then faded to the ghost's opacity where the group drew, so no image of the group's size
// is cleared and blended. `touched` receives the pixel rectangles the drawing may have touched, which
// are all there is to clear before the next one.
void PaintDragOnClearedImage(QPainter& painter, QImage& target, const std::optional<BodyDragVisualState>& dragState,
                             const std::optional<BodyDragVisualState>& pinnedState, std::vector<QRect>& touched);
void PaintHoverLabel(QPainter& painter, const std::optional<Layout::ChordLabelElement>& hoverLabel);

// Makes the pixels of the rectangle transparent, exactly those whatever the pixel ratio, on this thread.
void ClearPixels(QImage& image, const QRect& pixels);
// Makes transparent every pixel of the image except those well inside the disc (device pixels).
void ClearOutsideDisc(QImage& image, QPointF centre, double radius);
// The disc the wheel's drawing starts with when it is filled unsmoothed in an opaque colour: every
// pixel inside it is overwritten by the drawing, whatever was there before (logical coordinates).
std::optional<std::pair<QPointF, double>> WheelUnderlay(const Layout::ChartScene& scene);

// The area the drag layer draws on for the state it would show (the drag state, else the pinned
// state), in logical coordinates with room for pens and antialiasing; empty when it draws nothing.
QRectF DragBounds(const std::optional<BodyDragVisualState>& dragState,
                  const std::optional<BodyDragVisualState>& pinnedState);

// The area the chart-information layer draws on (its box, texts and rules); empty when there is no box.
QRectF ChartInfoBounds(const Layout::ChartScene& scene);
// The area the hover-label layer draws on; empty without a label.
QRectF HoverLabelBounds(const std::optional<Layout::ChordLabelElement>& hoverLabel);

// The emphasised copy of a chord's pen: 0.8 thicker, flat caps, bevel joins, mitre limit 10, the same
// brush and dash pattern.
Layout::ChartPen EmphasizedPen(const Layout::ChartPen& pen);
// The chord is the emphasised aspect: the same entity, or an aspect entity with an equal hit.
bool IsEmphasized(const Layout::ChordElement& chord, const Layout::EntityPtr& emphasized);
// The element belongs to the hovered body: the same entity, or a body entity with an equal point.
bool IsHovered(const Layout::EntityPtr& entity, const Layout::EntityPtr& hoveredBody);

} // namespace LayerPainters

} // namespace Lumo::Controls::Charts::Rendering
