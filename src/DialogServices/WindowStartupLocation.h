#pragma once
// Where a window appears when it is first shown.
#include <QMetaType>

namespace Lumo::DialogServices {

enum class WindowStartupLocation {
    // The window's own position.
    Manual = 0,
    // Centred in the working area of the owner's screen (the primary screen without an owner).
    CenterScreen = 1,
    // Centred on the owner window (on the screen when there is no owner).
    CenterOwner = 2,
};

} // namespace Lumo::DialogServices

Q_DECLARE_METATYPE(Lumo::DialogServices::WindowStartupLocation)
