/*
 * A checkable button that paints itself: a rounded outline with one of two icons in the middle,
 * chosen by the checked state. Colours and icon shapes are fetched from the current ThemeManager
 * on every paint, so a theme change or a move of the pointer needs only update(). The enter and
 * leave handlers keep the hover flag that paintEvent reads.
 */
#include "Controls.Core/ThemeSwitch.h"

#include "Controls.Core/Styles/ThemeSwitchStyles.h"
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
    // Passing this as the context ends the connection when the switch is destroyed. A manager that
    // appears only after construction is not connected.
    if (ThemeManager* theme = ThemeManager::Current())
        connect(theme, &ThemeManager::VariantChanged, this, [this] { update(); });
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
        // Disabled is tested first, so a disabled switch under the pointer does not light up.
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
        // The inset is half the pen's width, because a stroke is centred on its path: in a width
        // of 36 the path runs from 0.75 to 35.25 and the stroke fills 0 to 36.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);

        // The icons are resources of the theme switch's style file.
        const PresentationServices::Geometry geometry = theme->FindGeometry(
            this, isChecked() ? ThemeSwitchStyles::SunGeometryKey : ThemeSwitchStyles::MoonGeometryKey);
        // Without the shape the outline already drawn remains, with no icon in it.
        if (!geometry) return;
        const QPainterPath& icon = *geometry;
        const QRectF bounds = icon.boundingRect();
        // The longer side becomes 16 and the proportions are kept. The moon's disc, 92.16 across,
        // gets a scale of about 0.17.
        const double scale = 16.0 / std::max(bounds.width(), bounds.height());
        // The painter applies these to the path in reverse: its centre moves to the origin, it is
        // scaled there, and then it moves to the middle of the switch. Another order would put the
        // icon off centre.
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
