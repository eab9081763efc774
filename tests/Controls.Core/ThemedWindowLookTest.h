#pragma once
// The set-up the look tests of a window of controls share: the theme variant of the test's parameter,
// the pointer far from the window so that nothing starts under it, the window shown with the focus
// on its `other` control (one that is not under test) and every state animation at its end.
#include "App/Resources/AppTheme.h"

#include "TestSupport/WindowTest.h"

#include <QCursor>

#include <gtest/gtest.h>

namespace ThemedWindowLook {

// Moves the pointer far from any window under test, then shows the window with the focus on its
// `other` control.
template <class Window>
void ShowWithFocusElsewhere(Window& window) {
    QCursor::setPos(TestSupport::TestScreenSize.width() - 10, TestSupport::TestScreenSize.height() - 10);
    TestSupport::ProcessEvents();
    TestSupport::ShowAndWait(window);
    window.other->setFocus();
    TestSupport::FinishStateAnimations();
}

template <class Window>
struct Test : ::testing::TestWithParam<Lumo::PresentationServices::ThemeVariant> {
    Orrivel::AppTheme look{GetParam()};
    Window window;
    QColor Key(const char* key) { return look.Theme().Color(QString::fromLatin1(key)); }
    void SetUp() override { ShowWithFocusElsewhere(window); }
    QString Suffix() const { return GetParam() == Lumo::PresentationServices::ThemeVariant::Dark ? "dark" : "light"; }
};

} // namespace ThemedWindowLook
