/*
 * Finds where a body's pop-up opens and later corrects that position once its frame size is known.
 * BesideBody turns the mark's box in the wheel's scene into a global point. After the pop-up is
 * shown, KeepOnScreen gathers the screens and the real frame, lets KeptOnScreen compute the
 * position and moves the window only if it differs. KeptOnScreen works on plain rectangles and
 * touches no window.
 */
#include "Controls.Charts.Windows/BodyMetricsWindowPlacement.h"

#include "Controls.Charts/ChartControl.h"
#include "Controls.Charts/Layout/BodyMetricsFormatter.h"
#include "Controls.Charts/Layout/ChartHitTester.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Lumo::Controls::Charts::Windows {

using Layout::BodyMetricsPlacement;

std::optional<QPoint> BodyMetricsWindowPlacement::BesideBody(ChartControl& wheel, ChartEngine::ChartPointGroup group,
                                                             std::int32_t bodyNumber) {
    // The scene may lag behind the newest chart data by one posted layout; hit tests need the current one.
    wheel.FlushIfDirty();
    // Taken after the flush, so the box matches the current layout; a wheel with no scene yields
    // no point.
    const Layout::ScenePtr& scene = wheel.Scene();
    if (!scene) return std::nullopt;
    const std::optional<QRectF> box = Layout::ChartHitTester::FindBodyMarkBox(*scene, group, bodyNumber);
    if (!box) return std::nullopt;
    return wheel.mapToGlobal(BodyMetricsPlacement::AnchorBeside(*box)).toPoint();
}

std::optional<QPoint> BodyMetricsWindowPlacement::KeptOnScreen(QPoint position, QSize size,
                                                               const std::vector<Screen>& screens,
                                                               const std::optional<Screen>& fallback) {
    const Screen* chosen = nullptr;
    // Matching uses the whole geometry, so a corner under a taskbar still picks that screen; with
    // overlapping screens the first listed wins.
    for (const Screen& screen : screens) {
        if (screen.Geometry.contains(position)) {
            chosen = &screen;
            break;
        }
    }
    // With one screen spanning x 0 to 1919, a corner at x 1925 matches nothing and the fallback
    // decides.
    if (!chosen && fallback) chosen = &*fallback;
    if (!chosen) return std::nullopt;
    return BodyMetricsPlacement::ClampToWorkingArea(position, size, chosen->WorkingArea);
}

bool BodyMetricsWindowPlacement::KeepOnScreen(QWidget& popup, const QWidget* chartWindow) {
    std::vector<Screen> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back({screen->geometry(), screen->availableGeometry()});
    // Stays empty without a chart window, so a pop-up whose corner is off every screen is then
    // left where it is.
    std::optional<Screen> fallback;
    const QScreen* chartScreen = chartWindow ? chartWindow->window()->screen() : nullptr;
    if (chartScreen) fallback = Screen{chartScreen->geometry(), chartScreen->availableGeometry()};

    // The frame as the window system reports it; before it has one, the client size.
    const QRect frame = popup.frameGeometry();
    const QSize size = frame.isValid() && !frame.isEmpty() ? frame.size() : popup.size();
    const QPoint position = popup.pos(); // the frame's top-left corner, as move() takes it
    const std::optional<QPoint> kept = KeptOnScreen(position, size, screens, fallback);
    if (!kept || *kept == position) return false;
    popup.move(*kept);
    return true;
}

} // namespace Lumo::Controls::Charts::Windows
