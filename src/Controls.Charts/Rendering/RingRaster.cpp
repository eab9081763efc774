#include "Controls.Charts/Rendering/RingRaster.h"

#include "Controls.Charts/Rendering/PremultipliedPixel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Lumo::Controls::Charts::Rendering {

namespace {

// The share of a unit pixel square on the inner side of a straight edge whose unit normal has the
// absolute components a >= b, the pixel's centre lying `s` inside the edge (negative: outside).
double EdgeShare(double a, double b, double s) {
    const double reach = (a + b) / 2;
    if (s <= -reach) return 0.0;
    if (s >= reach) return 1.0;
    const double flat = (a - b) / 2;
    if (s < -flat) {
        const double t = s + reach;
        return t * t / (2 * a * b);
    }
    if (s > flat) {
        const double t = reach - s;
        return 1.0 - t * t / (2 * a * b);
    }
    return 0.5 + s / a;
}

} // namespace

QImage* RingRaster::Target(QPainter& painter) {
    auto* image = dynamic_cast<QImage*>(painter.device());
    if (!image || image->format() != QImage::Format_ARGB32_Premultiplied) return nullptr;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || !(device.m11() > 0)) return nullptr;
    if (painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        !painter.testRenderHint(QPainter::Antialiasing))
        return nullptr;
    return image;
}

void RingRaster::StrokeCircle(QImage& image, const QTransform& device, QPointF centre, double radius,
                              double thickness, QRgb premultiplied) {
    const double scale = device.m11();
    const QPointF c = device.map(centre);
    const double r = radius * scale;
    const double half = thickness * scale / 2;
    if (!(half > 0) || !(r > 0) || qAlpha(premultiplied) == 0 || image.isNull()) return;
    // A pixel's edge share changes over at most this much of radial distance.
    constexpr double reach = 0.75;
    const double outer = r + half + reach;
    const double inner = std::max(0.0, r - half - reach);
    const int top = std::max(0, static_cast<int>(std::floor(c.y() - outer)));
    const int bottom = std::min(image.height() - 1, static_cast<int>(std::ceil(c.y() + outer)));
    const int right = image.width() - 1;
    for (int y = top; y <= bottom; ++y) {
        const double dy = y + 0.5 - c.y();
        if (std::abs(dy) >= outer) continue;
        const double outerX = std::sqrt(outer * outer - dy * dy);
        const double innerX = std::abs(dy) < inner ? std::sqrt(inner * inner - dy * dy) : -1.0;
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The row crosses the ring left and right of the centre (once, across the middle, near the top
        // and bottom); centres within the inner circle less the reach have no share in the ring.
        auto firstOf = [&](double from) { return std::max(0, static_cast<int>(std::floor(c.x() + from - 0.5))); };
        auto lastOf = [&](double to) { return std::min(right, static_cast<int>(std::ceil(c.x() + to - 0.5))); };
        auto run = [&](int first, int last) {
            for (int x = first; x <= last; ++x) {
                const double dx = x + 0.5 - c.x();
                const double distance = std::sqrt(dx * dx + dy * dy);
                if (distance <= 0) continue;
                const double nx = std::abs(dx) / distance;
                const double ny = std::abs(dy) / distance;
                const double a = std::max(nx, ny);
                const double b = std::min(nx, ny);
                const double d = distance - r;
                const double share = EdgeShare(a, b, half - d) - EdgeShare(a, b, -half - d);
                const auto level = static_cast<unsigned>(std::clamp(share, 0.0, 1.0) * 255 + 0.5);
                if (level == 0) continue;
                const QRgb source = level >= 255 ? premultiplied : FadedPixel(premultiplied, level);
                pixels[x] = source + FadedPixel(pixels[x], 255 - qAlpha(source));
            }
        };
        if (innerX < 0) {
            run(firstOf(-outerX), lastOf(outerX));
        } else {
            // Each pixel once, also where the two stretches meet in the middle.
            const int leftLast = lastOf(-innerX);
            const int rightFirst = firstOf(innerX);
            if (rightFirst <= leftLast) {
                run(firstOf(-outerX), lastOf(outerX));
            } else {
                run(firstOf(-outerX), leftLast);
                run(rightFirst, lastOf(outerX));
            }
        }
    }
}

} // namespace Lumo::Controls::Charts::Rendering
