/*
 * Paints a check-box indicator in colours looked up from theme resources. The style option's state
 * flags are turned into key names, the colours are fetched, and only then are the box and its mark
 * drawn. If a required colour is missing the function returns false with the painter untouched, so
 * the caller can still draw the indicator another way.
 */
#include "PresentationServices/Styling/ToolkitCheckBox.h"

#include "PresentationServices/Theming/ThemeManager.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <optional>

namespace Lumo::PresentationServices {

namespace {

// A missing key and a value that is no colour give the same empty result, so no exception from the
// conversion gets out into painting.
std::optional<QColor> ColorAt(const ThemeManager& theme, const QWidget* widget, const QString& key) {
    auto found = theme.TryFindResource(widget, key);
    if (!found) return std::nullopt;
    try {
        return theme.ColorOf(*found, key);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<double> NumberAt(const ThemeManager& theme, const QWidget* widget, const QString& key) {
    auto found = theme.TryFindResource(widget, key);
    if (!found || !found->canConvert<double>()) return std::nullopt;
    return found->toDouble();
}

} // namespace

bool DrawThemedCheckBoxIndicator(const ThemeManager& theme, const QStyleOption& option, QPainter& painter,
                                 const QWidget* widget) {
    const QStyle::State state = option.state;
    const QString check = (state & QStyle::State_NoChange) ? QStringLiteral("Indeterminate")
                          : (state & QStyle::State_On)     ? QStringLiteral("Checked")
                                                           : QStringLiteral("Unchecked");
    const bool enabled = state & QStyle::State_Enabled;
    // The order sets precedence: disabled beats pressed, and pressed beats hover. The resting
    // state adds nothing to the key.
    const QString interaction = !enabled                            ? QStringLiteral("Disabled")
                                : (state & QStyle::State_Sunken)    ? QStringLiteral("Pressed")
                                : (state & QStyle::State_MouseOver) ? QStringLiteral("PointerOver")
                                                                    : QString();
    // A checked box under the pointer asks for "CheckBoxCheckBackgroundFillCheckedPointerOver"; at
    // rest the key ends at "Checked".
    auto brush = [&](const char* part) {
        return ColorAt(theme, widget, QStringLiteral("CheckBox%1%2%3").arg(QLatin1String(part), check, interaction));
    };
    std::optional<QColor> fill = brush("CheckBackgroundFill");
    std::optional<QColor> stroke = brush("CheckBackgroundStroke");
    const std::optional<QColor> glyph = brush("CheckGlyphForeground");
    if (!fill || !stroke || !glyph) return false;
    double strokeWidth = 1.0;
    // Focus shows on the box only (the focus rectangle is off); disabled wins over it.
    if (enabled && (state & QStyle::State_HasFocus)) {
        // Each focus colour is optional; where one is missing, the colour of the current state
        // stays.
        if (auto f = ColorAt(theme, widget, QStringLiteral("CheckBoxCheckBackgroundFillFocused"))) fill = f;
        if (auto s = ColorAt(theme, widget, QStringLiteral("CheckBoxCheckBackgroundStrokeFocused"))) stroke = s;
        strokeWidth = NumberAt(theme, widget, QStringLiteral("CheckBoxFocusStrokeThickness")).value_or(1.0);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its outline, so the box is inset by half the stroke. With a width of 2
    // in a 20-wide rectangle the outline runs from 1 to 19 and the stroke covers 0 to 20.
    const QRectF box = QRectF(option.rect).adjusted(strokeWidth / 2, strokeWidth / 2, -strokeWidth / 2, -strokeWidth / 2);
    painter.setPen(QPen(*stroke, strokeWidth));
    painter.setBrush(*fill);
    painter.drawRoundedRect(box, 3, 3);
    // Measured from the full rectangle, not from the box, so the mark keeps its place when focus
    // thickens the stroke.
    const QRectF inner = QRectF(option.rect).adjusted(3, 3, -3, -3);
    if (state & QStyle::State_NoChange) {
        // In a 20-wide square this is a bar 12 wide and 1.5 high, centred at half the height.
        painter.fillRect(QRectF(inner.left() + 1, inner.center().y() - 0.75, inner.width() - 2, 1.5), *glyph);
    } else if (state & QStyle::State_On) {
        // The tick, as wide as the style file asks (in a 20-wide box; scaled to this one).
        const double wanted = NumberAt(theme, widget, QStringLiteral("CheckBoxCheckGlyphCheckedWidth")).value_or(9.0);
        // At 20 wide with the default of 9 the tick is 9 by 7.2; at 40 wide it is 18 wide. The
        // inner width caps it, so a large resource value cannot push it over the border.
        const double w = std::min(inner.width(), wanted * option.rect.width() / 20.0);
        const QRectF t(inner.center().x() - w / 2, inner.center().y() - w * 0.4, w, w * 0.8);
        QPainterPath tick;
        tick.moveTo(t.left(), t.top() + t.height() * 0.55);
        tick.lineTo(t.left() + t.width() * 0.35, t.bottom());
        tick.lineTo(t.right(), t.top());
        // The pen is 2 wide in a 20-wide box and never thinner than 1.5, which is reached at 15.
        QPen pen(*glyph, std::max(1.5, option.rect.width() / 10.0));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    painter.restore();
    return true;
}

} // namespace Lumo::PresentationServices
