/*
 * Fades a control's colours and widths from what is shown to a new target, and draws a framed,
 * rounded face. MoveTo sets both ends of the fade, and each animation step blends them into the
 * shown look and repaints the owner.
 */
#include "Controls.Core/FadingLook.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace Lumo::Controls::Core {

namespace {

QColor Mix(const QColor& a, const QColor& b, double t) {
    auto lerp = [t](float x, float y) { return x + static_cast<float>(t) * (y - x); };
    QColor result;
    result.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                   lerp(a.alphaF(), b.alphaF()));
    return result;
}

PaintedLook Between(const PaintedLook& from, const PaintedLook& to, double t) {
    // Starting from the target means that entries without a counterpart in the source take their
    // final value at once.
    PaintedLook look = to;
    const auto colours = std::min(from.Colors.size(), to.Colors.size());
    for (std::size_t i = 0; i < colours; ++i) look.Colors[i] = Mix(from.Colors[i], to.Colors[i], t);
    const auto widths = std::min(from.Widths.size(), to.Widths.size());
    for (std::size_t i = 0; i < widths; ++i) look.Widths[i] = from.Widths[i] + t * (to.Widths[i] - from.Widths[i]);
    return look;
}

} // namespace

FadingLook::FadingLook(QWidget* owner, int durationMs, PaintedLook initial)
    : m_owner(owner), m_fade(new QVariantAnimation(owner)), m_shown(initial), m_from(initial),
      m_to(std::move(initial)) {
    m_fade->setDuration(durationMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    QObject::connect(m_fade, &QVariantAnimation::valueChanged, owner, [this](const QVariant& v) {
        m_shown = Between(m_from, m_to, v.toDouble());
        m_owner->update();
    });
}

FadingLook::~FadingLook() {
    // The pointer is null if the owner has already deleted its child animation, and deleting null
    // does nothing.
    delete m_fade.data();
}

void FadingLook::MoveTo(const PaintedLook& target) {
    // Compared with the target, not the shown look, so repeating a call during a fade does not
    // restart it.
    if (target == m_to) return;
    m_fade->stop();
    // Starting from the shown look avoids a jump when the target changes halfway through a fade.
    m_from = m_shown;
    m_to = target;
    if (!m_owner->isVisible()) {
        m_shown = target;
        m_owner->update();
        return;
    }
    m_fade->start();
}

void PaintFramedFace(QPainter& painter, const QRectF& rect, const QColor& background, const QColor& border,
                     double thickness, double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = std::max(0.0, thickness);
    // A pen paints half its width on each side of its path. With thickness 1.5 the path is inset
    // by 0.75, so the stroke ends on the rectangle's edge.
    const QRectF centreLine = rect.adjusted(t / 2, t / 2, -t / 2, -t / 2);
    // Qt draws a pen of width 0 as a one-pixel line, so no frame needs NoPen.
    painter.setPen(t > 0 ? QPen(border, t) : QPen(Qt::NoPen));
    painter.setBrush(background);
    painter.drawRoundedRect(centreLine, radius, radius);
    painter.restore();
}

} // namespace Lumo::Controls::Core
