#include "Controls.Core/ThemeSwitch.h"

#include "PresentationServices/Styling/StyleClasses.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QPainter>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace Lumo::Controls::Core {

using PresentationServices::ThemeManager;

ThemeSwitch::ThemeSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::ArrowCursor);
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_Hover);
    PresentationServices::StyleClasses::Add(this, QStringLiteral("themeSwitch"));
    if (ThemeManager* theme = ThemeManager::Current())
        connect(theme, &ThemeManager::VariantChanged, this, [this] { update(); });
}

const QPainterPath& ThemeSwitch::MoonGeometry() {
    static const QPainterPath path = [] {
        QPainterPath p;
        p.addEllipse(QPointF(81.92, 81.92), 46.08, 46.08);
        return p;
    }();
    return path;
}

const QPainterPath& ThemeSwitch::SunGeometry() {
    static const QPainterPath path = [] {
        QPainterPath p;
        p.setFillRule(Qt::WindingFill);
        const QPointF centre(81.92, 81.92);
        p.addEllipse(centre, 46.08, 46.08);
        // Sixteen rays with rounded ends, long on the axes and diagonals, short between them.
        for (int i = 0; i < 16; ++i) {
            const bool longRay = i % 2 == 0;
            const double inner = 56.0;
            const double outer = longRay ? 81.92 : 72.0;
            QPainterPath ray;
            ray.addRoundedRect(QRectF(inner, -5.35, outer - inner, 10.7), 5.35, 5.35);
            QTransform t;
            t.translate(centre.x(), centre.y());
            t.rotate(i * 22.5);
            p.addPath(t.map(ray));
        }
        return p;
    }();
    return path;
}

void ThemeSwitch::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ThemeSwitch::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ThemeSwitch::paintEvent(QPaintEvent*) {
    const ThemeManager* theme = ThemeManager::Current();
    if (!theme) return;
    try {
        QString trackKey = QStringLiteral("SystemChromeGrayColor");
        QString iconKey = QStringLiteral("SystemChromeGrayColor");
        if (!isEnabled()) {
            trackKey = iconKey = QStringLiteral("ControlFillColorDisabled");
        } else if (m_hovered) {
            trackKey = iconKey = QStringLiteral("TextFillColorPrimary");
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 1.5-wide outline lies inside the 36 x 23 track.
        painter.setPen(QPen(theme->Color(this, trackKey), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);

        const QPainterPath& icon = isChecked() ? SunGeometry() : MoonGeometry();
        const QRectF bounds = icon.boundingRect();
        const double scale = 16.0 / std::max(bounds.width(), bounds.height());
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(scale, scale);
        painter.translate(-bounds.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme->Color(this, iconKey));
        painter.drawPath(icon);
    } catch (const std::exception& e) {
        // Nothing leaves a paint event: a switch whose colours are missing stays blank.
        qWarning("The theme switch could not be drawn: %s", e.what());
    }
}

} // namespace Lumo::Controls::Core
