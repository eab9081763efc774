/*
 * Applies a requested opacity to the widget's graphics effect, either at once or through an
 * animation whose values pass through Show. Show records each value as it draws it, which gives
 * the next fade its starting point.
 */
#include "Controls.Core/StatusIndicator.h"

#include "PresentationServices/Styling/StyleClasses.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

#include <algorithm>

namespace Lumo::Controls::Core {

StatusIndicator::StatusIndicator(QWidget* parent) : QWidget(parent), m_effect(new QGraphicsOpacityEffect(this)) {
    m_effect->setOpacity(1.0);
    setGraphicsEffect(m_effect);
}

void StatusIndicator::SetOpacity(double opacity) {
    m_target = std::clamp(opacity, 0.0, 1.0);
    if (m_fade) m_fade->stop(); // deletes itself when stopped
    // Stopping a fade leaves m_shown at its last value; if that already equals the target, no
    // animation is needed.
    if (!PresentationServices::StyleClasses::Has(this, FadingClass) || m_target == m_shown) {
        Show(m_target);
        return;
    }
    auto* fade = new QVariantAnimation(this);
    fade->setObjectName(QStringLiteral("statusIndicatorFade"));
    fade->setDuration(FadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::Linear);
    // Interrupted at 0.4, a request for 1.0 runs from 0.4 to 1.0 in the full duration.
    fade->setStartValue(m_shown);
    fade->setEndValue(m_target);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { Show(value.toDouble()); });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void StatusIndicator::Show(double opacity) {
    m_shown = opacity;
    m_effect->setOpacity(opacity);
}

} // namespace Lumo::Controls::Core
