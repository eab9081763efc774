#pragma once
// Where a body-metrics pop-up opens: beside its body's mark on the wheel, and inside the working area
// of the screen it lands on.
//
// Qt gives window positions, frame sizes and screen areas in one coordinate system (device-
// independent pixels across all screens), so clamping in it is the same as clamping in device pixels
// scaled by the screen's ratio; nothing is converted here.
//
// Usage (the chart window, opening a pop-up):
//   if (auto at = BodyMetricsWindowPlacement::BesideBody(wheel, vm->Group(), vm->Body().Nbr)) {
//       popup->SetStartupLocation(DialogServices::WindowStartupLocation::Manual);
//       popup->move(*at);
//       connect(popup, &BodyMetricsWindow::Opened, this,
//               [this, popup] { BodyMetricsWindowPlacement::KeepOnScreen(*popup, this); });
//   }
#include "ChartEngine/ChartPointGroup.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace Lumo::Controls::Charts {
class ChartControl;
}

namespace Lumo::Controls::Charts::Windows {

class BodyMetricsWindowPlacement {
public:
    BodyMetricsWindowPlacement() = delete;

    // One screen: its whole area and the part windows may use (without panels and docks).
    struct Screen {
        QRect Geometry;
        QRect WorkingArea;
    };

    // The screen point 8 right of and 8 below the bottom-right corner of the body's mark on the wheel
    // (its glyph, else its text label), after bringing the wheel's scene up to date. None when the
    // wheel does not draw that body of that ring.
    static std::optional<QPoint> BesideBody(ChartControl& wheel, ChartEngine::ChartPointGroup group,
                                            std::int32_t bodyNumber);

    // The position of a window of `size` at `position` kept inside the working area of the screen
    // that contains `position`, else of `fallback` (the screen of the chart window); a window larger
    // than the area has its left or top edge on the area's. None when there is no screen to use.
    static std::optional<QPoint> KeptOnScreen(QPoint position, QSize size, const std::vector<Screen>& screens,
                                              const std::optional<Screen>& fallback);

    // Moves a shown pop-up (its frame) into the working area of the screen it stands on, else of the
    // chart window's screen; nothing when it already lies inside or there is no screen. True when
    // it was moved.
    static bool KeepOnScreen(QWidget& popup, const QWidget* chartWindow);
};

} // namespace Lumo::Controls::Charts::Windows
