#include "DialogServices/WindowPlacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Lumo::DialogServices::WindowPlacement {

QPoint CentredTopLeft(const QSize& frameSize, const QRect& area, const QRect& available) {
    QPoint topLeft(area.x() + (area.width() - frameSize.width()) / 2,
                   area.y() + (area.height() - frameSize.height()) / 2);
    if (available.isValid()) {
        // Keep the frame inside the working area when it fits; otherwise show its top-left corner.
        topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.right() + 1 - frameSize.width())));
        topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.bottom() + 1 - frameSize.height())));
    }
    return topLeft;
}

namespace {

QScreen* ScreenOf(const QWidget* owner) {
    if (owner) {
        if (QScreen* s = owner->window()->screen()) return s;
    }
    return QGuiApplication::primaryScreen();
}

// The frame's size: the window's size plus the decoration the window system adds around it.
QSize FrameSize(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return window->size() + QSize(frame.width() - inner.width(), frame.height() - inner.height());
}

} // namespace

void Apply(QWidget* window, WindowStartupLocation location, const QWidget* owner) {
    if (!window || location == WindowStartupLocation::Manual) return;
    // Lay the window out now, so that it is centred at the size it will be shown with.
    if (QLayout* layout = window->layout()) layout->activate();
    window->adjustSize();
    QScreen* screen = ScreenOf(owner);
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QRect area = available;
    if (location == WindowStartupLocation::CenterOwner && owner) area = owner->window()->frameGeometry();
    if (!area.isValid()) return;
    const QSize frameSize = FrameSize(window);
    const QPoint frameTopLeft = CentredTopLeft(frameSize, area, available);
    // move() positions the frame of a top-level window; the position also stops Qt's own centring.
    window->move(frameTopLeft);
}

} // namespace Lumo::DialogServices::WindowPlacement
