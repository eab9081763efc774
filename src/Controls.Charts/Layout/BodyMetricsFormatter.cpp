/*
 * Turns a body's position, speed and distance into the popup's text and works out where the popup
 * goes. SpeedRow and DistanceRow first ask Shows whether the body type has that value and give a
 * dash if not. The placement functions are independent of the text.
 */
#include "Controls.Charts/Layout/BodyMetricsFormatter.h"

#include "Controls.Charts/Layout/CoordinateFormatter.h"

#include <algorithm>

namespace Lumo::Controls::Charts::Layout {

using SwissEphemeris::BodyType;

namespace {
constexpr const char* NoValue = "\u2014";
}

std::string BodyMetricsFormatter::FormatPosition(double longitude, bool isRetrograde,
                                                 ChartContracts::CoordinateDisplayFormat format) {
    return CoordinateFormatter::Format(longitude, format, true) + (isRetrograde ? "R" : "");
}

std::string BodyMetricsFormatter::FormatSpeed(double degreesPerDay) {
    // Cut to five decimals by scaling with 100000, so digits beyond them are dropped rather than
    // rounded up.
    return CoordinateFormatter::FiveDecimals(Detail::SettleAndTruncate(degreesPerDay, 100000)) + "\u00B0/day";
}

std::string BodyMetricsFormatter::FormatDistance(double astronomicalUnits) {
    return CoordinateFormatter::FiveDecimals(Detail::SettleAndTruncate(astronomicalUnits, 100000)) + " AU";
}

// The pairs are speed first, then distance.
BodyMetricsFormatter::ShownRows BodyMetricsFormatter::Shows(BodyType type) {
    switch (type) {
    case BodyType::DiurnalAngle:
        return {false, false};
    case BodyType::LunarAxis:
    case BodyType::MeanLunarAxis:
        return {true, false};
    default:
        // Undefined, planets, the barycentre, asteroids, centaurs and Uranian points.
        return {true, true};
    }
}

std::string BodyMetricsFormatter::SpeedRow(const ChartEngine::ChartPoint& point) {
    return Shows(point.Body.BodyType).Speed ? FormatSpeed(point.LongitudeSpeed) : NoValue;
}

std::string BodyMetricsFormatter::DistanceRow(const ChartEngine::ChartPoint& point) {
    // The distance is optional, so it must be tested before it is read below.
    if (!Shows(point.Body.BodyType).Distance || !point.Distance) return NoValue;
    return FormatDistance(*point.Distance);
}

QPointF BodyMetricsPlacement::AnchorBeside(const QRectF& box) { return {box.x() + box.width() + 8, box.y() + box.height() + 8}; }

QPoint BodyMetricsPlacement::ClampToWorkingArea(QPoint p, QSize s, const QRect& a) {
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    // An area from 0 with width 800 and a window of 1000 would give -200; it becomes 0, so x is 0.
    const int x = std::clamp(p.x(), a.x(), std::max(a.x(), a.x() + a.width() - s.width()));
    const int y = std::clamp(p.y(), a.y(), std::max(a.y(), a.y() + a.height() - s.height()));
    return {x, y};
}

} // namespace Lumo::Controls::Charts::Layout
