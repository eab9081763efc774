#pragma once
// Helpers for widget and window tests (link with `orrivel_tests(<Name> ... GUI_WINDOW)`).
//
// The GUI_WINDOW test main runs every test headless under the offscreen platform with one 1920x1080
// screen at 96 dpi and device-pixel ratio 1, with the application font pinned (Inter, DejaVu Sans
// for what Inter lacks; the run stops at once when either is missing), and with XDG_DATA_HOME,
// XDG_CONFIG_HOME and XDG_RUNTIME_DIR pointed at a temporary folder, so a window test never reads or
// writes the user's own settings.
//
// Usage:
//   #include "TestSupport/WindowTest.h"
//   using namespace TestSupport;
//   Orrivel::AppTheme look(ThemeVariant::Light);        // the application's look (links OrrivelApp),
//                                                       // or your own ThemeManager + ApplicationStyleSheet
//   MyWindow window(viewModel);
//   ShowAndWait(window);
//   auto& box = Require<QLineEdit>(window, "ChartDateTextBox");   // by automation id (objectName)
//   Click(box);  TypeText(box, "2024");  PressKey(box, Qt::Key_Tab);
//   Drag(wheel, {100, 100}, {140, 90});
//   EXPECT_TRUE(ColorNear(PixelAt(button, {5, 5}), QColor("#FF0078D4")));
//   GrabToPngInBothThemes(window, look.Theme(), "chart-window");   // look at the PNGs afterwards
// PNGs go to <build>/test-output/<test executable>/ (TestOutputDir()).
#include "PresentationServices/Theming/ThemeManager.h"
#include "PresentationServices/Theming/ThemeVariant.h"

#include <QAction>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

namespace TestSupport {

// The test screen's size in logical pixels.
inline constexpr QSize TestScreenSize{1920, 1080};

// --- Finding widgets ------------------------------------------------------------------------

// The widget whose objectName is `automationId`: `root` itself or one of its descendants; with no
// root, every top-level widget and its descendants. Null when there is none.
QWidget* FindByAutomationId(const QString& automationId, QWidget* root = nullptr);
// The QAction with that objectName among the actions of `root`'s tree (menus included).
QAction* FindActionByAutomationId(const QString& automationId, QWidget* root = nullptr);
// Every objectName in the tree, in tree order (for failure messages).
QStringList AutomationIds(QWidget* root = nullptr);

template <class T = QWidget>
T* Find(QWidget& root, const QString& automationId) {
    return qobject_cast<T*>(FindByAutomationId(automationId, &root));
}
// As Find, but a missing widget (or one of another class) throws std::runtime_error naming the id
// and the ids that do exist, which gtest reports as the test's failure.
template <class T = QWidget>
T& Require(QWidget& root, const QString& automationId) {
    QWidget* found = FindByAutomationId(automationId, &root);
    if (!found)
        throw std::runtime_error("No widget with automation id \"" + automationId.toStdString() +
                                 "\"; present: " + AutomationIds(&root).join(", ").toStdString());
    T* typed = qobject_cast<T*>(found);
    if (!typed)
        throw std::runtime_error("The widget \"" + automationId.toStdString() + "\" is a " +
                                 found->metaObject()->className() + ", not the class asked for");
    return *typed;
}

// --- Showing and waiting ----------------------------------------------------------------------

// Shows the window, waits until it is exposed and makes it the active window.
void ShowAndWait(QWidget& window);
// Runs the event loop until nothing is queued: posted events, UI-thread jobs (Common/UiThread.h),
// resumed coroutines and deferred deletes.
void ProcessEvents();
// Ends every entrance fade now running as if its time had passed, so that a grab shows windows at
// full opacity without waiting for their fades on the wall clock.
void FinishEntranceFades();
// Runs every running animation of every top-level window to its end (state fades, chevron turns),
// then the entrance fades, so that a look is checked in its final state without waiting for it.
void FinishStateAnimations();

// --- Keys -----------------------------------------------------------------------------------

// A key press and release delivered to `target` (it gets the focus first).
void PressKey(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Each character of `text` as a key press and release.
void TypeText(QWidget& target, const QString& text);

// --- Pointer --------------------------------------------------------------------------------
// Positions are in `target`'s coordinates; no position means its centre.

void Click(QWidget& target, std::optional<QPoint> pos = std::nullopt, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClick(QWidget& target, std::optional<QPoint> pos = std::nullopt, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Press(QWidget& target, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A move with the buttons that are held (after Press) or none (a hover).
void MoveTo(QWidget& target, QPoint pos);
void Release(QWidget& target, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Press at `from`, `steps` moves along the straight line to `to`, release at `to`.
void Drag(QWidget& target, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier, int steps = 8);
// A wheel turn (120 per notch; positive turns away from the user).
void Wheel(QWidget& target, QPoint pos, int angleDeltaY, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// --- Pixels ---------------------------------------------------------------------------------

// The widget painted into an image at the given device-pixel ratio (the image's own size is the
// widget's size times the ratio), whatever the screen's ratio; 2 shows what a high-density screen shows.
QImage Grab(QWidget& widget, qreal devicePixelRatio = 1.0);
// The colour at a point in the widget's logical coordinates.
QColor PixelAt(QWidget& widget, QPoint pos, qreal devicePixelRatio = 1.0);
// Each channel (alpha included) within `tolerance`.
bool ColorNear(const QColor& actual, const QColor& expected, int tolerance = 2);

// --- What a picture shows --------------------------------------------------------------------
// A look test asserts what its picture shows at named places, in the theme's own colours.

// The rectangle of the part with that automation id (Require's rules) in `root`'s logical coordinates.
QRect PartRect(QWidget& root, const QString& automationId);
// The colour of a Grab()bed picture at a point in the grabbed widget's logical coordinates.
QColor ColorAt(const QImage& picture, QPoint pos);
// Whether some pixel of the picture inside `rect` (logical coordinates) lies within `tolerance` of
// `ink`: text, a glyph or a line was drawn there in that colour. Anti-aliased edges are blends, but
// every stroke of a text at 12 pixels or more covers whole pixels in its own colour.
bool ShowsInk(const QImage& picture, const QRect& rect, const QColor& ink, int tolerance = 24);
// The bounds, in logical coordinates, of what was drawn inside `rect` (logical coordinates): the
// pixels farther than `tolerance` in some channel from `background`. Empty when nothing was.
QRectF InkBounds(const QImage& picture, const QRect& rect, const QColor& background, int tolerance = 40);
// The part's rectangle of ShowsInk, by automation id.
bool PartShowsInk(QWidget& root, const QImage& picture, const QString& automationId, const QColor& ink,
                  int tolerance = 24);

// --- Images for people to look at ------------------------------------------------------------

// <build>/test-output/<test executable name>, created on first use.
std::filesystem::path TestOutputDir();
// Saves `image` as <TestOutputDir>/<name>.png and returns the path (throws when it cannot be written).
std::filesystem::path SavePng(const QImage& image, const QString& name);
// Grab + SavePng.
std::filesystem::path GrabToPng(QWidget& widget, const QString& name, qreal devicePixelRatio = 1.0);

// --- Theme ----------------------------------------------------------------------------------

// Switches the variant and lets the style sheet and every themed widget follow before returning.
void SetTheme(Lumo::PresentationServices::ThemeManager& theme, Lumo::PresentationServices::ThemeVariant variant);
// Writes <name>-light.png and <name>-dark.png and puts the variant back as it was.
std::pair<std::filesystem::path, std::filesystem::path> GrabToPngInBothThemes(
    QWidget& widget, Lumo::PresentationServices::ThemeManager& theme, const QString& name,
    qreal devicePixelRatio = 1.0);

// --- Test main -------------------------------------------------------------------------------

namespace WindowTestMain {
// Before the QApplication: writes the screen configuration, selects the offscreen platform with it
// and isolates the per-user folders. Returns the folder to remove at the end.
std::filesystem::path PrepareEnvironment();
// After the QApplication: pins the application font. False (with a message on standard error) when
// Inter or DejaVu Sans is not installed or the screen is not the test screen.
bool PinFontsAndCheckScreen();
} // namespace WindowTestMain

} // namespace TestSupport
