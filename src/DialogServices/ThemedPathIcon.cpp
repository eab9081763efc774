/*
 * Paints a themed geometry as a widget. The keys are resolved on each paint and nothing is cached,
 * so setters and theme changes only request a repaint. Without a theme, a key or a geometry with
 * extent, nothing is drawn.
 */
#include "DialogServices/ThemedPathIcon.h"

#include "PresentationServices/Theming/ThemeManager.h"

#include <QPainter>

#include <algorithm>
#include <exception>

namespace Lumo::DialogServices {

using PresentationServices::ThemeManager;

ThemedPathIcon::ThemedPathIcon(QString geometryKey, QString colorKey, QWidget* parent)
    : QWidget(parent), m_geometryKey(std::move(geometryKey)), m_colorKey(std::move(colorKey)) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (ThemeManager* theme = ThemeManager::Current()) {
        connect(theme, &ThemeManager::VariantChanged, this, [this] { update(); });
    }
}

void ThemedPathIcon::SetGeometryKey(const QString& key) {
    m_geometryKey = key;
    update();
}

void ThemedPathIcon::SetColorKey(const QString& key) {
    m_colorKey = key;
    update();
}

void ThemedPathIcon::paintEvent(QPaintEvent*) {
    const ThemeManager* theme = ThemeManager::Current();
    if (!theme || m_geometryKey.isEmpty()) return;
    try {
        const auto geometry = theme->FindGeometry(this, m_geometryKey);
        if (!geometry) return;
        const QRectF bounds = geometry->boundingRect();
        if (!(bounds.width() > 0) || !(bounds.height() > 0)) return;
        // The tighter side decides: bounds of 20 x 10 in a 40 x 40 widget give s = min(2, 4) = 2,
        // a 40 x 20 drawing with 10 free above and below.
        const double s = std::min(width() / bounds.width(), height() / bounds.height());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate((width() - bounds.width() * s) / 2, (height() - bounds.height() * s) / 2);
        painter.scale(s, s);
        // The last transform set is the first applied to the points: the geometry moves to the
        // origin, is scaled, then centred.
        painter.translate(-bounds.topLeft());
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme->Color(this, m_colorKey));
        painter.drawPath(*geometry);
    } catch (const std::exception& e) {
        // Nothing leaves a paint event: an icon whose resources are missing stays empty.
        qWarning("Icon %s could not be drawn: %s", qPrintable(m_geometryKey), e.what());
    }
}

} // namespace Lumo::DialogServices
