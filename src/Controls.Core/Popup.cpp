/*
 * Measures its content, places itself against a target widget and reports opening and closing
 * through signals. Open needs the final size before it chooses a position, so styling and layout
 * run first. The signals come from the show and hide events, so a dismissal by click or Escape is
 * reported as Close is.
 */
#include "Controls.Core/Popup.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace Lumo::Controls::Core {

Popup* Popup::ForDropDown(QWidget* owner, const QString& name, QWidget* toggle, QWidget* content) {
    auto* popup = new Popup(owner);
    popup->setObjectName(name);
    popup->SetDismissTarget(toggle);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
    return popup;
}

Popup::Popup(QWidget* placementTarget) : QFrame(placementTarget, Qt::Popup | Qt::FramelessWindowHint), m_target(placementTarget) {
    setFrameShape(QFrame::NoFrame);
}

void Popup::Open() {
    if (IsOpen()) return;
    // The content's size comes from the style sheet: polish it before measuring.
    ensurePolished();
    if (layout()) layout()->activate();
    adjustSize();
    if (m_target) {
        QPoint at = m_target->mapToGlobal(QPoint(0, m_target->height()));
        // Keep the pop-up on the target's screen: open upwards when there is no room below.
        if (const QScreen* screen = m_target->screen()) {
            const QRect area = screen->availableGeometry();
            // Example: a target at y 1000, 24 high, with a pop-up of 200 and a screen bottom of
            // 1079. Below it would reach 1224, so it opens at 1000 - 200 = 800.
            if (at.y() + height() > area.bottom()) at.setY(m_target->mapToGlobal(QPoint(0, 0)).y() - height());
            // The inner maximum keeps the clamp's bounds in order when the pop-up is wider than
            // the screen, which then aligns it left.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        }
        move(at);
    }
    show();
}

void Popup::Close() {
    if (IsOpen()) hide();
}

void Popup::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    emit Opened();
}

void Popup::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    emit Closed();
}

void Popup::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint()) && m_dismissTarget) {
        const QPoint global = event->globalPosition().toPoint();
        const QRect target(m_dismissTarget->mapToGlobal(QPoint(0, 0)), m_dismissTarget->size());
        // This must be set before the base handler closes the pop-up. It is set afresh for each
        // outside press, so a press elsewhere is replayed again.
        setAttribute(Qt::WA_NoMouseReplay, target.contains(global));
    }
    QFrame::mousePressEvent(event);
}

} // namespace Lumo::Controls::Core
