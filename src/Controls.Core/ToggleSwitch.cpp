/*
 * Draws the switch from colours chosen by its enabled, focus, hover and checked state. Each event
 * handler lets the state change and then calls Refresh, which sends the three current colours to
 * m_look as the new target. paintEvent draws the colours m_look shows at that moment, but takes
 * the frame width, knob position and text straight from the state. The three colours keep one
 * order throughout: track fill, track border, knob fill.
 */
#include "Controls.Core/ToggleSwitch.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QPainter>

namespace Lumo::Controls::Core {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent), m_onContent(QStringLiteral("On")), m_offContent(QStringLiteral("Off")) {
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The standard colours: the control fill and stroke for the track, the accent for the frame
    // with the focus and for the knob while on.
    const QPalette p = palette();
    m_trackBackground = m_focusTrackBackground = p.color(QPalette::Base);
    m_trackBorder = p.color(QPalette::Mid);
    m_pointerOverTrackBackground = p.color(QPalette::Midlight);
    m_pointerOverTrackBorder = p.color(QPalette::Dark);
    m_focusTrackBorder = p.color(QPalette::Link);
    m_disabledTrackBackground = p.color(QPalette::Disabled, QPalette::Base);
    m_disabledTrackBorder = p.color(QPalette::Disabled, QPalette::Mid);
    m_knobOff = m_pointerOverKnobOff = p.color(QPalette::Dark);
    m_knobOn = m_pointerOverKnobOn = p.color(QPalette::Link);
    m_disabledKnob = p.color(QPalette::Disabled, QPalette::Text);
    // Created last, since its starting colours are read from the fields set above; the switch
    // therefore begins in its resting look without a fade.
    m_look = std::make_unique<FadingLook>(
        this, 150, PaintedLook{{CurrentTrackBackground(), CurrentTrackBorder(), CurrentKnobFill()}, {}});
}

void ToggleSwitch::SetOnContent(const QString& text) {
    m_onContent = text;
    updateGeometry();
    update();
}

void ToggleSwitch::SetOffContent(const QString& text) {
    m_offContent = text;
    updateGeometry();
    update();
}

// Reserves room for the wider text, so toggling does not change the size. Texts 18 and 20 wide
// give 40 + 8 + 20 = 68; with both empty, the gap goes too and 40 remains.
QSize ToggleSwitch::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int text = std::max(metrics.horizontalAdvance(m_onContent), metrics.horizontalAdvance(m_offContent));
    const int width = TrackWidth + (text > 0 ? ContentSpacing + text : 0);
    return QSize(width, std::max(TrackHeight + 4, metrics.height()));
}

// Centres the track vertically; dividing by 2.0 keeps half pixels when the height difference is
// odd.
QRectF ToggleSwitch::TrackRect() const {
    return QRectF(0, (height() - TrackHeight) / 2.0, TrackWidth, TrackHeight);
}

QRectF ToggleSwitch::KnobRect() const {
    const QRectF track = TrackRect();
    // Off puts the knob at x = 4, on at 40 - 4 - 12 = 24.
    const double x = isChecked() ? track.right() - KnobInset - KnobDiameter : track.left() + KnobInset;
    return QRectF(x, track.center().y() - KnobDiameter / 2.0, KnobDiameter, KnobDiameter);
}

QColor ToggleSwitch::CurrentTrackBackground() const {
    if (!isEnabled()) return m_disabledTrackBackground;
    if (hasFocus()) return m_focusTrackBackground;
    if (m_hovered) return m_pointerOverTrackBackground;
    return m_trackBackground;
}

QColor ToggleSwitch::CurrentTrackBorder() const {
    if (!isEnabled()) return m_disabledTrackBorder;
    if (hasFocus()) return m_focusTrackBorder;
    if (m_hovered) return m_pointerOverTrackBorder;
    return m_trackBorder;
}

// Hovering has no width of its own and uses the resting one.
double ToggleSwitch::CurrentTrackThickness() const {
    if (!isEnabled()) return m_disabledTrackThickness;
    if (hasFocus()) return m_focusTrackThickness;
    return m_trackThickness;
}

// Focus plays no part here, so a focused switch under the pointer has the focus track and the
// pointer-over knob together.
QColor ToggleSwitch::CurrentKnobFill() const {
    if (!isEnabled()) return m_disabledKnob;
    if (m_hovered) return isChecked() ? m_pointerOverKnobOn : m_pointerOverKnobOff;
    return isChecked() ? m_knobOn : m_knobOff;
}

void ToggleSwitch::Refresh() {
    // Called from the property setters while the switch is still being built.
    if (!m_look) return;
    // The order must match the constructor's list and the indices used in paintEvent.
    m_look->MoveTo(PaintedLook{{CurrentTrackBackground(), CurrentTrackBorder(), CurrentKnobFill()}, {}});
    // The frame width is not part of the look, so a repaint is requested even if no colour
    // changes.
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const PaintedLook& shown = m_look->Shown();
    const QRectF track = TrackRect();
    // A radius of half the height, 10, makes the track's ends half circles.
    PaintFramedFace(painter, track, shown.Colors[0], shown.Colors[1], CurrentTrackThickness(), track.height() / 2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shown.Colors[2]);
    painter.drawEllipse(KnobRect());
    const QString text = Content();
    if (text.isEmpty()) return;
    painter.setPen(palette().color(QPalette::WindowText));
    // The text area starts at 40 + 8 = 48 and takes the rest of the width.
    const QRectF textArea(track.right() + ContentSpacing, 0, width() - track.right() - ContentSpacing, height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void ToggleSwitch::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) Refresh();
}

void ToggleSwitch::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    Refresh();
    QAbstractButton::enterEvent(event);
}

void ToggleSwitch::leaveEvent(QEvent* event) {
    m_hovered = false;
    Refresh();
    QAbstractButton::leaveEvent(event);
}

// hasFocus() already gives the new answer when a focus event arrives, so Refresh picks the right
// colours.
void ToggleSwitch::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    Refresh();
}

void ToggleSwitch::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    Refresh();
}

// setChecked() calls this hook after storing the new state, which covers changes made by code.
void ToggleSwitch::checkStateSet() {
    QAbstractButton::checkStateSet();
    Refresh();
}

// A user's click comes through here. The base class must flip the state first, or Refresh would
// aim at the old knob colour.
void ToggleSwitch::nextCheckState() {
    QAbstractButton::nextCheckState();
    Refresh();
}

} // namespace Lumo::Controls::Core
