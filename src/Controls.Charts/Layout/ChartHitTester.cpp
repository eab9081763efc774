/*
 * Finds the entity under a pointer position in a finished scene and the box around a given body's
 * mark. HitTest asks its helpers layer by layer. A covering dot or label ends the search with no
 * entity, whereas a miss passes the point on to the next layer. GlyphBox and TextBox supply the
 * geometry for both tasks, so a body's hit area and its reported box differ only by the margin
 * added for pointing.
 */
#include "Controls.Charts/Layout/ChartHitTester.h"

#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "Controls.Charts/Layout/RectMath.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <cmath>
#include <limits>

namespace Lumo::Controls::Charts::Layout {

using SwissEphemeris::ZodiacMath;

namespace {

constexpr double BoxMargin = 2.0;
constexpr double DotMargin = 2.0;
constexpr double CuspTolerance = 3.0;

double Distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Edges included.
bool Contains(const QRectF& r, QPointF p) {
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}


// Margins can overlap and put the pointer in several boxes, so the nearest centre decides. The
// strict comparison leaves a tie with the mark examined first.
void KeepIfNearer(const QRectF& box, const EntityPtr& entity, QPointF p, double& best, EntityPtr& kept) {
    if (!Contains(Grown(box, BoxMargin), p)) return;
    const double d = Distance(box.center(), p);
    if (d < best) {
        best = d;
        kept = entity;
    }
}

EntityPtr HitBodyGlyph(const BodySceneContent& bodies, QPointF p) {
    double best = std::numeric_limits<double>::infinity();
    EntityPtr kept;
    for (const auto& glyph : *bodies.Glyphs)
        if (glyph.Entity) KeepIfNearer(ChartHitTester::GlyphBox(glyph), glyph.Entity, p, best, kept);
    for (const auto& text : *bodies.TextGlyphs)
        if (text.Entity) KeepIfNearer(ChartHitTester::TextBox(text), text.Entity, p, best, kept);
    return kept;
}

bool OverDot(const BodySceneContent& bodies, QPointF p) {
    for (const auto& dot : *bodies.Dots)
        if (Distance(dot.Center, p) <= dot.Radius + DotMargin) return true;
    return false;
}

bool OverLabel(const SceneList<LabelElement>& labels, QPointF p) {
    if (!labels) return false;
    for (const auto& label : *labels) {
        bool invertible = false;
        // Mapping the pointer back into the label's own coordinates lets a rotated label be tested
        // as an upright rectangle. A transform without an inverse gives no such point, so that
        // label is skipped.
        const QTransform inverse = label.Transform.inverted(&invertible);
        if (!invertible) continue;
        if (Contains(label.BackingRect, inverse.map(p))) return true;
    }
    return false;
}

EntityPtr HitChord(const SceneList<ChordElement>& chords, QPointF p) {
    if (!chords) return nullptr;
    for (const auto& chord : *chords) {
        if (!chord.Pen) continue;
        // A pen 1 thick would give 2 and is raised to 3; a pen 6 thick gives 4.5. The first chord
        // within reach is taken, not the nearest.
        const double tolerance = std::max(3.0, chord.Pen->Thickness / 2 + 1.5);
        if (ChartHitTester::DistanceToSegment(chord.Start, chord.End, p) <= tolerance) return chord.Entity;
    }
    return nullptr;
}

bool TextContains(const TextElement& text, QPointF p) {
    const QRectF box = Grown(ChartHitTester::TextBox(text), BoxMargin);
    if (!text.Transform) return Contains(box, p);
    bool invertible = false;
    const QTransform inverse = text.Transform->inverted(&invertible);
    return invertible && Contains(box, inverse.map(p));
}

EntityPtr HitOuterBand(const ChartScene& scene, QPointF p) {
    const auto& wheel = scene.Wheel();
    if (!wheel) return nullptr;
    // Lines, texts and sign glyphs are tested ahead of the segments, whose broad areas would
    // otherwise claim the points near them.
    for (const auto& line : *wheel->SeparatorLines)
        if (line.Entity && ChartHitTester::DistanceToSegment(line.Start, line.End, p) <= CuspTolerance)
            return line.Entity;
    for (const auto& text : *wheel->Texts)
        if (text.Entity && TextContains(text, p)) return text.Entity;
    for (const auto& glyph : *wheel->SignGlyphs)
        if (glyph.Entity && Contains(Grown(ChartHitTester::GlyphBox(glyph), BoxMargin), p)) return glyph.Entity;
    const double d = Distance(scene.Center(), p);
    const double a = ChartWheelMath::CanvasAngleFromPoint(scene.Center(), p);
    // The difference is wrapped so that a segment can cross 0 degrees: start 350, sweep 30 and
    // angle 10 give 20, a hit. Angle 20 gives 30 and misses, which leaves a shared edge to the
    // segment that starts there.
    for (const auto& segment : *wheel->BandSegments)
        if (segment.InnerRadius <= d && d <= segment.OuterRadius &&
            ZodiacMath::Norm360(a - segment.StartCanvasAngle) < segment.SweepDegrees)
            return segment.Entity;
    return nullptr;
}

// Matches on group and number alone, whereas DotCenterMap::Find also compares the full point.
bool IsBody(const EntityPtr& entity, ChartEngine::ChartPointGroup group, int number) {
    if (!entity) return false;
    const auto* body = std::get_if<BodyEntity>(entity.get());
    return body && body->Point.Group == group && body->Point.Body.Nbr == number;
}

} // namespace

QRectF ChartHitTester::GlyphBox(const GlyphElement& glyph) {
    if (!glyph.Geometry) return {};
    return glyph.Transform.mapRect(glyph.Geometry->boundingRect());
}

// The box leaves Transform out; TextContains maps the pointer back through it instead. Missing
// text gives a box of no size at the text's origin.
QRectF ChartHitTester::TextBox(const TextElement& text) {
    if (!text.Text) return QRectF(text.Origin, QSizeF(0, 0));
    return QRectF(text.Origin, QSizeF(text.Text->Width(), text.Text->Height()));
}

double ChartHitTester::DistanceToSegment(QPointF a, QPointF b, QPointF p) {
    const QPointF ab = b - a;
    const double lengthSquared = ab.x() * ab.x() + ab.y() * ab.y();
    // Avoids a division by zero when both ends coincide; the segment then counts as a point.
    if (lengthSquared <= std::numeric_limits<double>::min()) return Distance(a, p);
    // The foot of the perpendicular as a fraction of the segment, clamped to its ends. From (0,0)
    // to (10,0), the point (13,4) gives 1.3, clamped to 1, hence distance 5.
    const double t = std::clamp(((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / lengthSquared, 0.0, 1.0);
    return Distance(a + t * ab, p);
}

EntityPtr ChartHitTester::HitTest(const ChartScene& scene, QPointF p) {
    if (const auto& bodies = scene.Bodies()) {
        if (EntityPtr hit = HitBodyGlyph(*bodies, p)) return hit;
        if (OverDot(*bodies, p)) return nullptr;
    }
    if (OverLabel(scene.Labels(), p)) return nullptr;
    if (OverLabel(scene.LatitudeLabels(), p)) return nullptr;
    if (EntityPtr hit = HitChord(scene.Chords(), p)) return hit;
    return HitOuterBand(scene, p);
}

std::optional<QRectF> ChartHitTester::FindBodyMarkBox(const ChartScene& scene, ChartEngine::ChartPointGroup group,
                                                      int number) {
    const auto& bodies = scene.Bodies();
    if (!bodies) return std::nullopt;
    for (const auto& glyph : *bodies->Glyphs)
        if (IsBody(glyph.Entity, group, number)) return GlyphBox(glyph);
    for (const auto& text : *bodies->TextGlyphs)
        if (IsBody(text.Entity, group, number)) return TextBox(text);
    return std::nullopt;
}

} // namespace Lumo::Controls::Charts::Layout
