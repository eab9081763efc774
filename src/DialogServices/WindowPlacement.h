#pragma once
// Places a top-level window at its start-up location before it is first shown. The window is sized
// to its content first, so that centring uses the size the user will see.
#include "DialogServices/WindowStartupLocation.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Lumo::DialogServices::WindowPlacement {

// The top-left corner that centres a frame of `frameSize` in `area`, kept inside `available`
// where it fits (a window is never placed with its title bar above or left of the working area).
QPoint CentredTopLeft(const QSize& frameSize, const QRect& area, const QRect& available);

// Moves the window to its start-up location (nothing for Manual). Call before the first show.
void Apply(QWidget* window, WindowStartupLocation location, const QWidget* owner);

} // namespace Lumo::DialogServices::WindowPlacement
