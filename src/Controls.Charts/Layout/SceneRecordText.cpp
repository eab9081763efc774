/*
 * Writes numbers, Qt values and shared objects as text, and compares numbers, points, rectangles
 * and entities. Points, sizes, rectangles and transforms are broken down into doubles that all
 * pass through one number helper, and the comparisons likewise end in a single number rule. A null
 * pointer gives an empty string.
 */
#include "Controls.Charts/Layout/SceneRecordText.h"

#include "SwissEphemeris/BodyRecordText.h"

namespace Lumo::Controls::Charts::Layout {

using SwissEphemeris::Detail::RecordNumberText;

namespace SceneText {

std::string Of(double value) { return RecordNumberText(value); }
std::string Of(bool value) { return SwissEphemeris::Detail::RecordFlagText(value); }
std::string Of(const QPointF& value) { return Of(value.x()) + ", " + Of(value.y()); }
std::string Of(const QSizeF& value) { return Of(value.width()) + ", " + Of(value.height()); }
std::string Of(const QRectF& value) {
    return Of(value.x()) + ", " + Of(value.y()) + ", " + Of(value.width()) + ", " + Of(value.height());
}
// Only the six affine terms are written, so transforms that differ just in their perspective terms
// print alike yet are unequal under QTransform's ==.
std::string Of(const QTransform& value) {
    return Of(value.m11()) + ", " + Of(value.m12()) + ", " + Of(value.m21()) + ", " + Of(value.m22()) + ", " +
           Of(value.dx()) + ", " + Of(value.dy());
}
std::string Of(const BrushPtr& value) { return value ? value->ToString() : std::string(); }
std::string Of(const PenPtr& value) { return value ? value->ToString() : std::string(); }
std::string Of(const TextPtr& value) { return value ? value->Text().toStdString() : std::string(); }
std::string Of(const Geometry& value) { return value ? std::string("Geometry") : std::string(); }
std::string Of(const EntityPtr& value) { return value ? ToString(*value) : std::string(); }
std::string Of(const std::string& value) { return value; }

} // namespace SceneText

namespace SceneEq {

bool Numbers(double a, double b) noexcept { return SwissEphemeris::Detail::RecordNumbersEqual(a, b); }
bool Points(const QPointF& a, const QPointF& b) noexcept { return Numbers(a.x(), b.x()) && Numbers(a.y(), b.y()); }
bool Rects(const QRectF& a, const QRectF& b) noexcept {
    return Numbers(a.x(), b.x()) && Numbers(a.y(), b.y()) && Numbers(a.width(), b.width()) &&
           Numbers(a.height(), b.height());
}
bool Entities(const EntityPtr& a, const EntityPtr& b) noexcept {
    // The same object, or null on both sides, ends here. Otherwise both must be present before
    // their values are compared, so entities created separately can still be equal.
    if (a == b) return true;
    return a && b && *a == *b;
}

} // namespace SceneEq

} // namespace Lumo::Controls::Charts::Layout
