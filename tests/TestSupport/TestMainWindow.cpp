// The main of window tests (orrivel_tests(... GUI_WINDOW)): a QApplication on the offscreen platform
// with a 1920x1080 screen, the pinned application font and private per-user folders.
#include "TestSupport/WindowTest.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace {
// The offscreen platform warns about every window feature it lacks (opacity, raise, keyboard grab);
// those lines say nothing about the test and would bury the ones that do.
QtMessageHandler g_previousHandler = nullptr;
void FilterPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("This plugin does not support"))) return;
    if (g_previousHandler) g_previousHandler(type, context, message);
}
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    g_previousHandler = qInstallMessageHandler(&FilterPlatformNoise);
    const std::filesystem::path scratch = TestSupport::WindowTestMain::PrepareEnvironment();
    int result = 1;
    {
        QApplication app(argc, argv);
        if (TestSupport::WindowTestMain::PinFontsAndCheckScreen()) result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return result;
}
