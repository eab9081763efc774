#pragma once
// Rectangle arithmetic the layout and the hit tests share.
#include <QRectF>

namespace Lumo::Controls::Charts::Layout {

// The rectangle grown by `by` on every side.
inline QRectF Grown(const QRectF& r, double by) { return r.adjusted(-by, -by, by, by); }

} // namespace Lumo::Controls::Charts::Layout
