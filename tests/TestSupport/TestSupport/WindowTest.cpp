/*
 * Drives widgets as a user would and reads back what they drew. Input helpers send synthetic key,
 * mouse and wheel events and then call ProcessEvents, so a test sees the settled result once the
 * helper returns. Picture helpers paint a widget into a QImage that carries its device-pixel
 * ratio, and the colour and ink checks use that ratio to turn logical positions into physical
 * pixels. PrepareEnvironment has to run before the QApplication exists, because Qt reads the
 * variables it sets at start-up; PinFontsAndCheckScreen needs the QApplication.
 */
#include "TestSupport/WindowTest.h"

#include "Common/UiThread.h"
#include "PresentationServices/Styling/ApplicationFont.h"
#include "PresentationServices/Styling/ApplicationStyleSheet.h"
#include "PresentationServices/Styling/EntranceAnimations.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <sys/stat.h>

namespace TestSupport {

namespace {

QWidgetList Roots(QWidget* root) {
    if (root) return {root};
    return QApplication::topLevelWidgets();
}

QPoint CentreOr(QWidget& target, std::optional<QPoint> pos) { return pos ? *pos : target.rect().center(); }

// Searches depth-first: an action's submenu is searched before the next action beside it. Only the
// actions' names are compared, not those of the menus.
QAction* FindActionIn(QWidget* widget, const QString& automationId) {
    for (QAction* action : widget->actions()) {
        if (action->objectName() == automationId) return action;
        if (QMenu* menu = action->menu()) {
            if (QAction* found = FindActionIn(menu, automationId)) return found;
        }
    }
    return nullptr;
}

} // namespace

QWidget* FindByAutomationId(const QString& automationId, QWidget* root) {
    for (QWidget* top : Roots(root)) {
        // findChild looks at descendants only, so the top widget is compared separately.
        if (top->objectName() == automationId) return top;
        // Breadth-first, so the outermost widget of an id wins when a template repeats it.
        if (auto* found = top->findChild<QWidget*>(automationId, Qt::FindChildrenRecursively)) return found;
    }
    return nullptr;
}

QAction* FindActionByAutomationId(const QString& automationId, QWidget* root) {
    for (QWidget* top : Roots(root)) {
        // Goes from attached to merely owned: first the actions added to the top widget, then
        // those added to its descendants, and last QAction objects that are children in the tree
        // but may not have been added to a widget.
        if (QAction* found = FindActionIn(top, automationId)) return found;
        for (QWidget* child : top->findChildren<QWidget*>())
            if (QAction* found = FindActionIn(child, automationId)) return found;
        for (QAction* action : top->findChildren<QAction*>())
            if (action->objectName() == automationId) return action;
    }
    return nullptr;
}

QStringList AutomationIds(QWidget* root) {
    QStringList ids;
    for (QWidget* top : Roots(root)) {
        // Unnamed widgets are left out, while an id that occurs twice is listed twice.
        if (!top->objectName().isEmpty()) ids << top->objectName();
        for (QWidget* child : top->findChildren<QWidget*>())
            if (!child->objectName().isEmpty()) ids << child->objectName();
    }
    return ids;
}

void ShowAndWait(QWidget& window) {
    window.show();
    // Waits up to QTest's default timeout. Throwing here stops the test before it sends input to a
    // window that never appeared.
    if (!QTest::qWaitForWindowExposed(&window)) throw std::runtime_error("The window was not exposed");
    QApplication::setActiveWindow(window.window());
    window.activateWindow();
    ProcessEvents();
}

void ProcessEvents() {
    auto* dispatcher = QThread::currentThread()->eventDispatcher();
    // The limit keeps an event that always posts another from hanging the test. When it is
    // reached, the function returns normally with work still queued.
    for (int round = 0; round < 10000; ++round) {
        // Deferred deletes are asked for by type, because Qt otherwise holds them back until
        // control returns to a suitable event loop, which may not happen inside a test body.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        const bool processed = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        // Both conditions are needed: a job can still be pending after a round in which the
        // dispatcher found nothing. Nothing here waits, so a timer that is not yet due does not
        // keep the loop going.
        if (!processed && Lumo::UiThread::PendingCount() == 0) return;
    }
}

void FinishEntranceFades() {
    for (QWidget* widget : QApplication::allWidgets()) {
        // Moving a running forward animation to its total duration also stops it, so its finished
        // handlers run as they would after a real fade.
        if (QPropertyAnimation* fade = Lumo::PresentationServices::EntranceAnimations::RunningFade(widget))
            fade->setCurrentTime(fade->totalDuration());
    }
    ProcessEvents();
}

void FinishStateAnimations() {
    // Queued events may be what starts an animation, so they are handled before the search.
    ProcessEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QVariantAnimation* animation : top->findChildren<QVariantAnimation*>()) {
            // An animation that loops for ever reports a total duration of -1 and has no end to
            // jump to, so it is left running.
            if (animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0)
                animation->setCurrentTime(animation->totalDuration());
        }
    }
    FinishEntranceFades();
}

void PressKey(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // A key typed at a window goes to its focused control, as a real keyboard's would.
    QWidget* receiver = &target;
    if (target.isWindow()) {
        // A window with no focused control receives the key itself.
        if (QWidget* focused = target.focusWidget()) receiver = focused;
    } else if (!target.hasFocus()) {
        target.setFocus(Qt::OtherFocusReason);
    }
    QTest::keyClick(receiver, key, modifiers);
    ProcessEvents();
}

void TypeText(QWidget& target, const QString& text) {
    // The receiver is chosen as in PressKey, but once for the whole text: later characters still
    // go to it if an earlier one moves the focus.
    QWidget* receiver = &target;
    if (target.isWindow()) {
        if (QWidget* focused = target.focusWidget()) receiver = focused;
    } else if (!target.hasFocus()) {
        target.setFocus(Qt::OtherFocusReason);
    }
    QTest::keyClicks(receiver, text);
    ProcessEvents();
}

void Click(QWidget& target, std::optional<QPoint> pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(&target, button, modifiers, CentreOr(target, pos));
    ProcessEvents();
}

void DoubleClick(QWidget& target, std::optional<QPoint> pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // Fixes the point once, so both clicks land on the same spot even if the first one resizes the
    // target.
    const QPoint at = CentreOr(target, pos);
    // A real double click is a press, a release, then a press that the toolkit reports as double.
    QTest::mouseClick(&target, button, modifiers, at);
    QTest::mouseDClick(&target, button, modifiers, at);
    ProcessEvents();
}

void Press(QWidget& target, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QTest::mousePress(&target, button, modifiers, pos);
    ProcessEvents();
}

void MoveTo(QWidget& target, QPoint pos) {
    QTest::mouseMove(&target, pos);
    ProcessEvents();
}

void Release(QWidget& target, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QTest::mouseRelease(&target, button, modifiers, pos);
    ProcessEvents();
}

void Drag(QWidget& target, QPoint from, QPoint to, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int steps) {
    Press(target, from, button, modifiers);
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) {
        // Multiplies before dividing, so rounding does not build up and the last move lands
        // exactly on `to`. From (100, 100) to (140, 90) in 8 steps, the first offset is (40, -10)
        // / 8, rounded to (5, -1), which gives (105, 99).
        const QPoint at = from + (to - from) * i / steps;
        MoveTo(target, at);
    }
    Release(target, to, button, modifiers);
}

void Wheel(QWidget& target, QPoint pos, int angleDeltaY, Qt::KeyboardModifiers modifiers) {
    // The global position is derived from the local one so that the two agree. The empty pixel
    // delta and NoScrollPhase describe a plain mouse wheel rather than a touchpad.
    QWheelEvent event(QPointF(pos), QPointF(target.mapToGlobal(pos)), QPoint(), QPoint(0, angleDeltaY),
                      QGuiApplication::mouseButtons(), modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &event);
    ProcessEvents();
}

QImage Grab(QWidget& widget, qreal devicePixelRatio) {
    // Lets pending layout and style changes take effect before the size is read.
    ProcessEvents();
    const QSize size = widget.size() * devicePixelRatio;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting stays in logical coordinates: a 100x50 widget at ratio 2 fills
    // a 200x100 image.
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds uninitialised pixels, so without this the areas the widget leaves
    // unpainted would show random colours.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

QColor PixelAt(QWidget& widget, QPoint pos, qreal devicePixelRatio) {
    // Renders the whole widget on each call. To check several points, one Grab read through
    // ColorAt costs less and shows a single moment.
    const QImage image = Grab(widget, devicePixelRatio);
    const QPoint physical(qFloor(pos.x() * devicePixelRatio), qFloor(pos.y() * devicePixelRatio));
    if (!image.rect().contains(physical))
        throw std::out_of_range("The point lies outside the widget");
    return image.pixelColor(physical);
}

bool ColorNear(const QColor& actual, const QColor& expected, int tolerance) {
    // The limit is inclusive and applies to each channel separately: with tolerance 2, a red of
    // 122 matches 120 and 123 does not.
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

QRect PartRect(QWidget& root, const QString& automationId) {
    QWidget& part = Require(root, automationId);
    // Maps the part's own origin into root, so nested layouts and parents are accounted for.
    return QRect(part.mapTo(&root, QPoint(0, 0)), part.size());
}

QColor ColorAt(const QImage& picture, QPoint pos) {
    const qreal ratio = picture.devicePixelRatio();
    // Rounds down to the pixel that holds the point: x = 5 at ratio 1.5 is 7.5, so column 7.
    // Negative positions stay negative and are rejected below.
    const QPoint physical(qFloor(pos.x() * ratio), qFloor(pos.y() * ratio));
    if (!picture.rect().contains(physical)) throw std::out_of_range("The point lies outside the picture");
    return picture.pixelColor(physical);
}

bool ShowsInk(const QImage& picture, const QRect& rect, const QColor& ink, int tolerance) {
    const qreal ratio = picture.devicePixelRatio();
    // At ratio 1.5, a left edge of 5 and a width of 3 become column 7 and 5 columns, 7 to 11.
    // Clipping keeps pixelColor inside the picture; a rectangle wholly outside becomes empty, and
    // the answer is then false.
    const QRect physical = QRect(qFloor(rect.left() * ratio), qFloor(rect.top() * ratio),
                                 qCeil(rect.width() * ratio), qCeil(rect.height() * ratio))
                               .intersected(picture.rect());
    for (int y = physical.top(); y <= physical.bottom(); ++y)
        for (int x = physical.left(); x <= physical.right(); ++x)
            if (ColorNear(picture.pixelColor(x, y), ink, tolerance)) return true;
    return false;
}

QRectF InkBounds(const QImage& picture, const QRect& rect, const QColor& background, int tolerance) {
    const qreal ratio = picture.devicePixelRatio();
    const QRect physical = QRect(qFloor(rect.left() * ratio), qFloor(rect.top() * ratio), qCeil(rect.width() * ratio),
                                 qCeil(rect.height() * ratio))
                               .intersected(picture.rect());
    // Starts as a null rectangle, which a union ignores, so the first pixel found sets the bounds
    // alone.
    QRect found;
    for (int y = physical.top(); y <= physical.bottom(); ++y)
        for (int x = physical.left(); x <= physical.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Takes the largest difference of the three colour channels; alpha is not compared,
            // unlike in ColorNear. Against white with tolerance 40, a channel at 215 still counts
            // as background and one at 214 as drawn.
            const int distance = std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                                           std::abs(c.blue() - background.blue())});
            if (distance > tolerance) found |= QRect(x, y, 1, 1);
        }
    if (found.isEmpty()) return {};
    // Converts back to logical units and keeps fractions: at ratio 2, a left edge of 11 pixels
    // becomes 5.5.
    return QRectF(found.left() / ratio, found.top() / ratio, found.width() / ratio, found.height() / ratio);
}

bool PartShowsInk(QWidget& root, const QImage& picture, const QString& automationId, const QColor& ink,
                  int tolerance) {
    // The rectangle comes from the present layout, so `picture` must be a grab of this same root,
    // taken since its last layout change.
    return ShowsInk(picture, PartRect(root, automationId), ink, tolerance);
}

std::filesystem::path TestOutputDir() {
    // Qt uses the executable's name as the application name unless one was set.
    std::filesystem::path dir = std::filesystem::path(ORRIVEL_TEST_OUTPUT_DIR) /
                                QCoreApplication::applicationName().toStdString();
    std::filesystem::create_directories(dir);
    return dir;
}

std::filesystem::path SavePng(const QImage& image, const QString& name) {
    const std::filesystem::path path = TestOutputDir() / (name.toStdString() + ".png");
    if (!image.save(QString::fromStdString(path.string()), "PNG"))
        throw std::runtime_error("Could not write " + path.string());
    return path;
}

std::filesystem::path GrabToPng(QWidget& widget, const QString& name, qreal devicePixelRatio) {
    return SavePng(Grab(widget, devicePixelRatio), name);
}

void SetTheme(Lumo::PresentationServices::ThemeManager& theme, Lumo::PresentationServices::ThemeVariant variant) {
    theme.SetVariant(variant);
    ProcessEvents();
}

std::pair<std::filesystem::path, std::filesystem::path> GrabToPngInBothThemes(
    QWidget& widget, Lumo::PresentationServices::ThemeManager& theme, const QString& name, qreal devicePixelRatio) {
    using Lumo::PresentationServices::ThemeVariant;
    // Remembered so that tests sharing the theme manager find the variant they had. Each SetTheme
    // handles its events before the grab that follows.
    const ThemeVariant before = theme.Variant();
    SetTheme(theme, ThemeVariant::Light);
    auto light = GrabToPng(widget, name + "-light", devicePixelRatio);
    SetTheme(theme, ThemeVariant::Dark);
    auto dark = GrabToPng(widget, name + "-dark", devicePixelRatio);
    SetTheme(theme, before);
    return {light, dark};
}

namespace WindowTestMain {

std::filesystem::path PrepareEnvironment() {
    char pattern[] = "/tmp/orrivel-window-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("Could not create a temporary folder");
    const std::filesystem::path root(pattern);
    // The runtime folder is then limited to its owner, as the XDG rules require of
    // XDG_RUNTIME_DIR.
    for (const char* sub : {"data", "config", "runtime"}) std::filesystem::create_directory(root / sub);
    ::chmod((root / "runtime").c_str(), 0700);

    const std::filesystem::path config = root / "screens.json";
    {
        // The block closes the stream, so the file is complete on disk before Qt is pointed to it.
        // The size comes from TestScreenSize, the same constant PinFontsAndCheckScreen compares
        // with.
        std::ofstream out(config);
        out << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [)"
            << R"({"name": "OrrivelTestScreen", "x": 0, "y": 0, "width": )" << TestScreenSize.width()
            << R"(, "height": )" << TestScreenSize.height()
            << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})";
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Another platform asked for explicitly (xcb, to watch a test) is left alone.
    if (!platform || std::string(platform) == "offscreen") {
        // Replaces an unset or bare "offscreen" value; one that already carries options is kept as
        // it is.
        const std::string value = "offscreen:configfile=" + config.string();
        setenv("QT_QPA_PLATFORM", value.c_str(), 1);
        setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
    }
    // Text metrics and sizes drive layout: nothing may scale them behind the test's back.
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_AUTO_SCREEN_SCALE_FACTOR"})
        unsetenv(name);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    return root;
}

bool PinFontsAndCheckScreen() {
    // Checked by name first, because Qt silently substitutes another font for a missing family,
    // and text would then measure differently.
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : Lumo::PresentationServices::ApplicationFont::Families()) {
        if (!installed.contains(family)) {
            std::fprintf(stderr, "Window tests need the font \"%s\" (fonts-inter, fonts-dejavu-core: tools/setup.sh)\n",
                         qPrintable(family));
            return false;
        }
    }
    Lumo::PresentationServices::ApplicationFont::Apply(
        Lumo::PresentationServices::ApplicationStyleSheet::DefaultFontPixelSize);
    // QFontInfo tells which font was really matched, whereas QFont only repeats the family asked
    // for.
    const QString resolved = QFontInfo(QApplication::font()).family();
    if (resolved != QStringLiteral("Inter")) {
        std::fprintf(stderr, "The application font resolved to \"%s\", not Inter\n", qPrintable(resolved));
        return false;
    }
    // Only the offscreen platform takes its screen from the written configuration; a real display
    // may have any size. A mismatch here means the configuration did not take effect.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || screen->geometry().size() != TestScreenSize) {
            std::fprintf(stderr, "The offscreen test screen is not %dx%d\n", TestScreenSize.width(),
                         TestScreenSize.height());
            return false;
        }
    }
    return true;
}

} // namespace WindowTestMain

} // namespace TestSupport
