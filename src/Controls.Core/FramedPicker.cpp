/*
 * Works out the look a picker's frame should have from the picker's state and draws it. Setters of
 * state colours and widths, and changes of hover, focus or enabling, go through RefreshFrame,
 * which gathers the target look from the three Current functions and hands it to the fade.
 * paintEvent knows nothing of states: it draws the point the fade has reached. The corner radius
 * stays outside the fade and only asks for a repaint.
 */
#include "Controls.Core/FramedPicker.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Lumo::Controls::Core {

FramedPicker::FramedPicker(QWidget* parent, bool disabledKeepsFocusWidth)
    : QWidget(parent), m_disabledKeepsFocusWidth(disabledKeepsFocusWidth) {
    setAttribute(Qt::WA_Hover);
    // The picker takes no focus itself: its text part does.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The standard colours, until a style sheet sets the library's.
    const QPalette p = palette();
    m_background = p.color(QPalette::Base);
    m_borderBrush = p.color(QPalette::Mid);
    m_pointerOverBackground = p.color(QPalette::Midlight);
    m_pointerOverBorder = p.color(QPalette::Dark);
    m_pressedBackground = p.color(QPalette::Button);
    m_pressedBorder = p.color(QPalette::Mid);
    m_focusBackground = p.color(QPalette::Midlight);
    m_focusBorder = p.color(QPalette::Link);
    m_disabledBackground = p.color(QPalette::Disabled, QPalette::Base);
    m_disabledBorder = p.color(QPalette::Disabled, QPalette::Mid);
    // Starts from the resting look directly: the state functions call the pure virtual
    // IsFocusWithin, which must not be called during this constructor.
    m_frame = std::make_unique<FadingLook>(this, 100, PaintedLook{{m_background, m_borderBrush}, {m_borderThickness}});
}

FramedPicker::~FramedPicker() = default;

void FramedPicker::SetBorderThickness(double t) {
    m_borderThickness = t;
    // The parts lie inside the resting frame, so the thicker focus frame does not move them.
    if (QLayout* parts = layout()) {
        // Margins are whole pixels, so a width of 1.5 insets the parts by 2 and a negative width
        // by 0. A layout installed later keeps its own margins until this setter runs again.
        const int inset = static_cast<int>(std::lround(std::max(0.0, t)));
        parts->setContentsMargins(inset, inset, inset, inset);
    }
    RefreshFrame();
}

QColor FramedPicker::CurrentFrameBackground() const {
    if (!isEnabled()) return m_disabledBackground;
    if (IsFocusWithin()) return m_focusBackground;
    if (IsFramePressed()) return m_pressedBackground;
    if (underMouse()) return m_pointerOverBackground;
    return m_background;
}

QColor FramedPicker::CurrentFrameBorder() const {
    if (const std::optional<QColor> overriding = OverridingFrameBorder()) return *overriding;
    if (!isEnabled()) return m_disabledBorder;
    if (IsFocusWithin()) return m_focusBorder;
    if (IsFramePressed()) return m_pressedBorder;
    if (underMouse()) return m_pointerOverBorder;
    return m_borderBrush;
}

double FramedPicker::CurrentFrameThickness() const {
    // With the default widths, a picker disabled with the focus inside draws 1.5 if
    // m_disabledKeepsFocusWidth is set, otherwise 1.
    const bool focusLook = IsFocusWithin() && (m_disabledKeepsFocusWidth || isEnabled());
    return focusLook ? m_focusBorderThickness : m_borderThickness;
}

void FramedPicker::RefreshFrame() {
    // Called from the property setters while the picker is still being built.
    if (!m_frame) return;
    // The order matters: paintEvent reads Colors[0] as background and Colors[1] as border.
    m_frame->MoveTo(PaintedLook{{CurrentFrameBackground(), CurrentFrameBorder()}, {CurrentFrameThickness()}});
}

void FramedPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const PaintedLook& shown = m_frame->Shown();
    PaintFramedFace(painter, QRectF(rect()), shown.Colors[0], shown.Colors[1], shown.Widths[0], m_cornerRadius);
}

bool FramedPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) RefreshFrame();
    return QWidget::eventFilter(watched, event);
}

void FramedPicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt also sends EnabledChange when an ancestor is enabled or disabled, so the frame follows
    // that too.
    if (event->type() == QEvent::EnabledChange) RefreshFrame();
}

void FramedPicker::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    RefreshFrame();
}

void FramedPicker::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    RefreshFrame();
}

} // namespace Lumo::Controls::Core
