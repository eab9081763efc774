/*
 * Checks where a dialog opens: which window owns it, whether it is centred on the screen or on
 * that owner, and which top-left corner results. The first two answers depend on live windows and
 * pointers, while the corner is plain rectangle arithmetic and needs no window.
 */
#include "DialogServices/DialogPlacement.h"
#include "DialogServices/WindowPlacement.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Lumo::DialogServices;

TEST(DialogPlacement, TheActiveWindowElseTheMainWindowElseNone) {
    QWidget mainWindow;
    QWidget chartWindow;
    EXPECT_EQ(DialogPlacement::ActiveWindow(nullptr), nullptr);
    EXPECT_EQ(DialogPlacement::ActiveWindow(&mainWindow), &mainWindow);

    mainWindow.show();
    chartWindow.show();
    chartWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chartWindow));
    EXPECT_EQ(DialogPlacement::ActiveWindow(&mainWindow), &chartWindow);
    EXPECT_EQ(DialogPlacement::ActiveWindow(nullptr), &chartWindow);

    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    EXPECT_EQ(DialogPlacement::ActiveWindow(&mainWindow), &mainWindow);

    mainWindow.hide();
    chartWindow.hide();
    // With nothing active the main window is the fallback, even while it is hidden.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(DialogPlacement::ActiveWindow(&mainWindow), &mainWindow);
}

TEST(DialogPlacement, OverTheMainWindowCentredOnTheScreenElseOnTheOwner) {
    QWidget mainWindow;
    QWidget chartWindow;
    EXPECT_EQ(DialogPlacement::StartupLocationFor(&mainWindow, &mainWindow), WindowStartupLocation::CenterScreen);
    EXPECT_EQ(DialogPlacement::StartupLocationFor(&chartWindow, &mainWindow), WindowStartupLocation::CenterOwner);
    // Two null pointers are equal, yet this is not the main-window case: CenterScreen needs a main
    // window that exists.
    EXPECT_EQ(DialogPlacement::StartupLocationFor(nullptr, nullptr), WindowStartupLocation::CenterOwner);
    EXPECT_EQ(DialogPlacement::StartupLocationFor(&chartWindow, nullptr), WindowStartupLocation::CenterOwner);
}

TEST(WindowPlacement, CentresInTheAreaAndKeepsTheFrameInsideTheWorkingArea) {
    const QRect screen(0, 0, 1920, 1040);
    struct Case {
        QSize frame;
        QRect area;
        QPoint expected;
    };
    // The corner is the area's corner plus half the spare size, then clamped. The second case
    // gives 100 + (700 - 300) / 2 = 300 across. In the fourth, 1800 + (200 - 300) / 2 = 1750
    // exceeds the limit 1920 - 300 = 1620. In the last, that limit is 1920 - 2500 = -580, so the
    // left edge must win over the right to give 0.
    const Case cases[] = {
        {{300, 200}, screen, {810, 420}},
        {{300, 200}, {100, 100, 700, 500}, {300, 250}},
        // An owner near the left edge: the dialog is pushed back inside.
        {{300, 200}, {-200, 10, 300, 100}, {0, 0}},
        // Near the bottom-right corner.
        {{300, 200}, {1800, 1000, 200, 100}, {1620, 840}},
        // Larger than the working area: the top-left corner stays visible.
        {{2500, 1200}, screen, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlacement::CentredTopLeft(c.frame, c.area, screen), c.expected)
            << c.frame.width() << "x" << c.frame.height() << " in " << c.area.x() << "," << c.area.y();
    }
}
