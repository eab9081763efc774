/*
 * Stateless conversions between canvas angles and screen points, with the grading of degree
 * notches and label sizes.
 */
#include "Controls.Charts/Layout/ChartWheelMath.h"

#include "SwissEphemeris/ZodiacMath.h"

#include <cmath>
#include <numbers>

namespace Lumo::Controls::Charts::Layout {

QPointF ChartWheelMath::PointOnCircle(QPointF center, double radius, double canvasAngle) {
    const double a = canvasAngle * std::numbers::pi / 180.0;
    // Screen y grows downward, hence the minus: centre (100, 100), radius 50 and angle 90 give
    // (100, 50).
    return {center.x() + radius * std::cos(a), center.y() - radius * std::sin(a)};
}

double ChartWheelMath::CanvasAngleFromPoint(QPointF center, QPointF point) {
    // atan2 gives negative angles below the centre; straight down is -90, normalised to 270.
    return SwissEphemeris::ZodiacMath::Norm360(std::atan2(center.y() - point.y(), point.x() - center.x()) * 180.0 /
                                               std::numbers::pi);
}

bool ChartWheelMath::IsLeftSemicircle(double canvasAngle) { return canvasAngle > 90.0 && canvasAngle < 270.0; }

int ChartWheelMath::NotchWeightClass(int d) {
    // Coarsest first, since multiples of 30 also divide by 10 and 5.
    if (d % 30 == 0) return 3;
    if (d % 10 == 0) return 2;
    if (d % 5 == 0) return 1;
    return 0;
}

double ChartWheelMath::CuspLabelFontSize(double r) {
    if (r >= 420) return 14;
    if (r >= 390) return 13;
    if (r >= 360) return 12;
    if (r >= 330) return 11;
    if (r >= 300) return 10;
    if (r >= 270) return 9;
    return 8;
}

} // namespace Lumo::Controls::Charts::Layout
