#pragma once
// What lies under a point of a laid-out wheel, and where a body's mark is drawn. Works on the scene
// alone and keeps no state; called on every pointer move, so it walks the lists once and stops at the
// first step that decides.
#include "ChartEngine/ChartPointGroup.h"
#include "Controls.Charts/Layout/ChartScene.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace Lumo::Controls::Charts::Layout {

class ChartHitTester {
public:
    ChartHitTester() = delete;

    // The entity of the element hit (the very object the element carries), or none. Glyphs first; a
    // dot or a label blocks what lies beneath; then chords; then the outer band.
    static EntityPtr HitTest(const ChartScene& scene, QPointF point);
    // The control-space box of the body's glyph, else of its text glyph; none when it is not drawn.
    static std::optional<QRectF> FindBodyMarkBox(const ChartScene& scene, ChartEngine::ChartPointGroup group,
                                                 int bodyNumber);

    static QRectF GlyphBox(const GlyphElement& glyph);
    static QRectF TextBox(const TextElement& text);
    static double DistanceToSegment(QPointF a, QPointF b, QPointF p);
};

} // namespace Lumo::Controls::Charts::Layout
