#pragma once
// The position, speed and distance rows of the body-metrics popup, and where that popup opens.
#include "ChartContracts/CoordinateDisplayFormat.h"
#include "ChartEngine/ChartPoint.h"
#include "SwissEphemeris/BodyType.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <string>

namespace Lumo::Controls::Charts::Layout {

class BodyMetricsFormatter {
public:
    BodyMetricsFormatter() = delete;

    struct ShownRows {
        bool Speed = true;
        bool Distance = true;
        friend bool operator==(const ShownRows&, const ShownRows&) = default;
    };

    // The position with seconds, "R" appended when retrograde.
    static std::string FormatPosition(double longitude, bool isRetrograde, ChartContracts::CoordinateDisplayFormat format);
    // "0.98564°/day"
    static std::string FormatSpeed(double degreesPerDay);
    // "1.01672 AU"
    static std::string FormatDistance(double astronomicalUnits);
    // "—" where the body type shows no speed.
    static std::string SpeedRow(const ChartEngine::ChartPoint& point);
    // "—" where the body type shows no distance or the point has none.
    static std::string DistanceRow(const ChartEngine::ChartPoint& point);
    static ShownRows Shows(SwissEphemeris::BodyType type);
};

class BodyMetricsPlacement {
public:
    BodyMetricsPlacement() = delete;

    // 8 px to the right of and 8 px below the lower-right corner of the body's mark.
    static QPointF AnchorBeside(const QRectF& box);
    // Keeps a window of the size inside the working area; one larger than the area keeps its left or
    // top edge on the area's. Device pixels.
    static QPoint ClampToWorkingArea(QPoint position, QSize size, const QRect& area);
};

} // namespace Lumo::Controls::Charts::Layout
