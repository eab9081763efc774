#pragma once
// The wheel's angle convention, shared by the layout, the hit tester and body dragging. A canvas angle
// is in degrees from the wheel's right (3 o'clock), growing counter-clockwise on screen; a longitude L
// is drawn at the canvas angle L + 180 - rotation.
#include <QPointF>

namespace Lumo::Controls::Charts::Layout {

class ChartWheelMath {
public:
    ChartWheelMath() = delete;

    // (cx + r cos a, cy - r sin a), the angle in degrees.
    static QPointF PointOnCircle(QPointF center, double radius, double canvasAngle);
    // In [0, 360).
    static double CanvasAngleFromPoint(QPointF center, QPointF point);
    // Strictly between 90 and 270.
    static bool IsLeftSemicircle(double canvasAngle);
    // 3 for multiples of 30, 2 of 10, 1 of 5, else 0.
    static int NotchWeightClass(int wholeDegree);
    // The base font size of wheel labels by wheel radius: 14 from 420 down to 8 below 270.
    static double CuspLabelFontSize(double wheelRadius);
};

} // namespace Lumo::Controls::Charts::Layout
