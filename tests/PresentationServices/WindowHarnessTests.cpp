// The window-test harness itself: screen, fonts, finding widgets, input, pixels and PNG output.
#include "PresentationServices/Styling/ApplicationStyleSheet.h"
#include "PresentationServices/Theming/ThemeManager.h"
#include "TestSupport/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace TestSupport;
using namespace Lumo::PresentationServices;

namespace {

// Paints two halves and records the pointer events it gets.
class Canvas : public QWidget {
public:
    // The fixed size keeps the layout from stretching the canvas, so the coordinates used by the
    // tests always fall in the same painted half.
    Canvas() {
        setObjectName("TestCanvas");
        setFixedSize(200, 100);
        setFocusPolicy(Qt::StrongFocus);
    }
    std::vector<QString> events;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, 0, 100, 100), QColor(255, 0, 0));
        p.fillRect(QRect(100, 0, 100, 100), QColor(0, 0, 255));
        p.setPen(QColor(0, 0, 0));
        p.drawLine(QPointF(0, 50.25), QPointF(200, 50.25));  // thin: differs at device-pixel ratio 2
    }
    void mousePressEvent(QMouseEvent* e) override { Record("press", e); }
    void mouseMoveEvent(QMouseEvent* e) override { Record("move", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Record("release", e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Record("double", e); }
    void wheelEvent(QWheelEvent* e) override { events.push_back(QString("wheel %1").arg(e->angleDelta().y())); }

private:
    // Writes an event as kind, position and held buttons. buttons() gives the state after the
    // event, so with the left button, whose value is 1, a press ends in 1 and its release in 0.
    void Record(const char* kind, QMouseEvent* e) {
        events.push_back(QString("%1 %2,%3 %4")
                             .arg(kind)
                             .arg(e->position().toPoint().x())
                             .arg(e->position().toPoint().y())
                             .arg(int(e->buttons())));
    }
};

// A small window with one control of each kind the tests need. Only root is held by value; the
// layout makes the controls its children and the menu is created as one, so root deletes them all
// and the raw pointers are valid only as long as the Window lives.
struct Window {
    QWidget root;
    QLineEdit* edit = new QLineEdit;
    QPushButton* button = new QPushButton("Apply");
    Canvas* canvas = new Canvas;
    QAction* action = nullptr;
    int clicks = 0;

    Window() {
        root.setObjectName("HarnessWindow");
        edit->setObjectName("NameTextBox");
        button->setObjectName("ApplyButton");
        auto* layout = new QVBoxLayout(&root);
        layout->addWidget(edit);
        layout->addWidget(button);
        layout->addWidget(canvas);
        auto* menu = new QMenu(&root);
        action = menu->addAction("Remove");
        action->setObjectName("RemoveMenuItem");
        // Attaches the menu's action to the root, which links the entry "Remove" to the window
        // without the menu ever being opened.
        root.addAction(menu->menuAction());
        // The lambda holds this, so the counter has to stay at the same address while the button
        // exists. The QWidget member already rules out copying a Window.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
};

} // namespace

TEST(WindowHarnessTest, RunsOnAFullHdScreenWithThePinnedFontAndPrivateFolders) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Stops the test here on failure, since the lines below dereference the pointer.
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->geometry().size(), QSize(1920, 1080));
    EXPECT_EQ(screen->devicePixelRatio(), 1.0);
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "Inter");
    // Compares the requested list including its fallback, whereas the line above asks which family
    // was really resolved.
    EXPECT_EQ(QApplication::font().families(), (QStringList{"Inter", "DejaVu Sans"}));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_TRUE(data.startsWith("/tmp/orrivel-window-test-")) << data.toStdString();
}

TEST(WindowHarnessTest, FindsWidgetsAndActionsByAutomationId) {
    Window w;
    EXPECT_EQ(&Require<QLineEdit>(w.root, "NameTextBox"), w.edit);
    EXPECT_EQ(Find<QPushButton>(w.root, "ApplyButton"), w.button);
    EXPECT_EQ(Find<QPushButton>(w.root, "NameTextBox"), nullptr);  // wrong class
    EXPECT_EQ(FindByAutomationId("Missing", &w.root), nullptr);
    EXPECT_EQ(FindActionByAutomationId("RemoveMenuItem", &w.root), w.action);
    try {
        Require(w.root, "Missing");
        FAIL();
    } catch (const std::runtime_error& e) {
        // The exception text has to name widgets that do exist, here "NameTextBox", which helps to
        // spot a misspelt id.
        EXPECT_NE(std::string(e.what()).find("NameTextBox"), std::string::npos);
    }
    // The lookups so far were given a root and worked on a hidden window. The one below has no
    // root, so the window is shown first.
    ShowAndWait(w.root);
    EXPECT_EQ(FindByAutomationId("ApplyButton"), w.button);  // among all top-level windows
}

TEST(WindowHarnessTest, SendsKeysToTheTargetOrToTheWindowsFocusedControl) {
    Window w;
    ShowAndWait(w.root);
    TypeText(*w.edit, "Zurich");
    EXPECT_EQ(w.edit->text(), "Zurich");
    // Leaves "Zuric". Ctrl+A then selects all of it, so typing "Bern" replaces the text and does
    // not append to it.
    PressKey(*w.edit, Qt::Key_Backspace);
    PressKey(w.root, Qt::Key_A, Qt::ControlModifier);  // to the focused text box
    TypeText(w.root, "Bern");
    EXPECT_EQ(w.edit->text(), "Bern");
    // Tab moves the focus from the text box to the next control in the tab order, the button.
    PressKey(*w.edit, Qt::Key_Tab);
    EXPECT_TRUE(w.button->hasFocus());
}

TEST(WindowHarnessTest, SendsPointerClicksDragsAndWheelTurns) {
    Window w;
    ShowAndWait(w.root);
    Click(*w.button);
    EXPECT_EQ(w.clicks, 1);
    // The last argument is the number of moves. Two steps from (10,10) to (50,30) advance by
    // (20,10) each, which gives the moves to (30,20) and (50,30) before the release.
    Drag(*w.canvas, {10, 10}, {50, 30}, Qt::LeftButton, Qt::NoModifier, 2);
    EXPECT_EQ(w.canvas->events,
              (std::vector<QString>{"press 10,10 1", "move 30,20 1", "move 50,30 1", "release 50,30 0"}));
    // Drops the drag's events, so that the searches below see only the double click and the wheel
    // turn.
    w.canvas->events.clear();
    DoubleClick(*w.canvas, QPoint(5, 5));
    Wheel(*w.canvas, {5, 5}, -120);
    ASSERT_FALSE(w.canvas->events.empty());
    // Searches the whole list because a double click also delivers ordinary presses and releases,
    // whose exact sequence is not checked.
    EXPECT_TRUE(std::find(w.canvas->events.begin(), w.canvas->events.end(), "double 5,5 1") != w.canvas->events.end());
    EXPECT_EQ(w.canvas->events.back(), "wheel -120");
}

TEST(WindowHarnessTest, SamplesPixelsAtEitherDevicePixelRatioAndWritesPngs) {
    Window w;
    ShowAndWait(w.root);
    EXPECT_TRUE(ColorNear(PixelAt(*w.canvas, {10, 10}), QColor(255, 0, 0)));
    // The point stays in logical coordinates at ratio 2: x = 150 is in the right, blue half of the
    // 200 wide canvas. Read as a device pixel it would fall in the red half, which then ends at
    // 200.
    EXPECT_TRUE(ColorNear(PixelAt(*w.canvas, {150, 10}, 2.0), QColor(0, 0, 255)));
    // Fixes the default tolerance from above: a difference of 3 in a single channel already counts
    // as another colour.
    EXPECT_FALSE(ColorNear(QColor(10, 10, 10), QColor(13, 10, 10)));
    const QImage sharp = Grab(*w.canvas, 2.0);
    // The 200 by 100 canvas doubles in both directions, and the image carries the ratio along.
    EXPECT_EQ(sharp.size(), QSize(400, 200));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);

    const auto path = GrabToPng(w.root, "harness-window");
    EXPECT_EQ(path.parent_path().filename(), "PresentationServicesTests");
    EXPECT_EQ(path.parent_path().parent_path().filename(), "test-output");
    QImage read(QString::fromStdString(path.string()));
    // The image has exactly the widget's logical size, so this grab was made at ratio 1.
    EXPECT_EQ(read.size(), w.root.size());
}

TEST(WindowHarnessTest, SwitchesTheThemeAndGrabsBothVariants) {
    // Declared before the window, so it outlives the lambda's connection, which ends when w.root
    // is destroyed.
    ThemeManager theme(ThemeVariant::Dark);
    auto light = std::make_shared<ResourceDictionary>();
    light->Add("WindowBackground", QColor(250, 250, 250));
    auto dark = std::make_shared<ResourceDictionary>();
    dark->Add("WindowBackground", QColor(20, 24, 30));
    theme.ApplicationResources().SetThemeDictionary(ThemeVariant::Light, light);
    theme.ApplicationResources().SetThemeDictionary(ThemeVariant::Dark, dark);
    Window w;
    // A widget that follows the theme the way the application's style sheet makes every widget follow it.
    auto follow = [&] {
        QPalette palette = w.root.palette();
        palette.setColor(QPalette::Window, theme.Color("WindowBackground"));
        w.root.setPalette(palette);
        w.root.setAutoFillBackground(true);
    };
    // VariantChanged reports only later changes, so the starting colour has to be set by hand.
    follow();
    QObject::connect(&theme, &ThemeManager::VariantChanged, &w.root, follow);
    ShowAndWait(w.root);
    // The grab switches the variant itself, and each switch runs follow through the signal.
    // Starting in Dark also lets the next check tell whether the variant was restored after both
    // pictures.
    const auto [lightPng, darkPng] = GrabToPngInBothThemes(w.root, theme, "harness-theme");
    EXPECT_EQ(theme.Variant(), ThemeVariant::Dark);  // put back
    const QImage lightImage(QString::fromStdString(lightPng.string()));
    const QImage darkImage(QString::fromStdString(darkPng.string()));
    EXPECT_TRUE(ColorNear(lightImage.pixelColor(1, 1), QColor(250, 250, 250)));
    EXPECT_TRUE(ColorNear(darkImage.pixelColor(1, 1), QColor(20, 24, 30)));
    SetTheme(theme, ThemeVariant::Light);
    // Reads the live window and not a file, so it shows that the switch has already reached the
    // widget when SetTheme returns.
    EXPECT_TRUE(ColorNear(PixelAt(w.root, {1, 1}), QColor(250, 250, 250)));
}
