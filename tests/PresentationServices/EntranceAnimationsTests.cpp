/*
 * Checks when widgets fade in, for how long and through which property. The tests show a widget or
 * change its style classes, then ask RunningFade for the animation in progress, where null means
 * that none is running. Top-level windows are expected to fade through windowOpacity and child
 * widgets through a temporary opacity effect. The start of a fade is checked right after the
 * trigger, while the animation is still running.
 */
#include "PresentationServices/Styling/EntranceAnimations.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QApplication>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPropertyAnimation>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Lumo::PresentationServices;

namespace {

class EntranceAnimationsTest : public ::testing::Test {
protected:
    // No test calls this object directly; they use only the static members of its class.
    EntranceAnimations animations;

    // A failed assertion leaves only this helper and not the calling test; it keeps the lines
    // below from reading through a null pointer.
    static void ExpectFade(QPropertyAnimation* fade, int milliseconds, const QByteArray& property) {
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->duration(), milliseconds);
        EXPECT_EQ(fade->easingCurve().type(), QEasingCurve::OutCubic);
        EXPECT_EQ(fade->startValue().toDouble(), 0.0);
        EXPECT_EQ(fade->endValue().toDouble(), 1.0);
        EXPECT_EQ(fade->propertyName(), property);
        EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
    }
    // Runs the event loop so that the animation can advance, and gives up with false after three
    // seconds.
    static bool WaitUntilFinished(QWidget* w) {
        return QTest::qWaitFor([w] { return EntranceAnimations::RunningFade(w) == nullptr; }, 3000);
    }
};

} // namespace

TEST_F(EntranceAnimationsTest, APopupMenuFadesInEachTimeItOpens) {
    QMenu menu;
    menu.addAction("Item");
    for (int round = 0; round < 2; ++round) {
        // Unlike exec, popup returns at once, so the fade can be examined at its start.
        menu.popup(QPoint(10, 10));
        ExpectFade(EntranceAnimations::RunningFade(&menu), EntranceAnimations::PopupFadeMilliseconds, "windowOpacity");
        EXPECT_LT(menu.windowOpacity(), 0.5);
        ASSERT_TRUE(WaitUntilFinished(&menu));
        EXPECT_DOUBLE_EQ(menu.windowOpacity(), 1.0);
        // Hiding the menu makes the next round a new opening, which must fade again.
        menu.hide();
    }
}

// Neither popup nor style class is involved here, so showing must start no fade and leave no
// effect on the child.
TEST_F(EntranceAnimationsTest, AnOrdinaryWindowOrWidgetDoesNotFade) {
    QWidget window;
    auto* child = new QWidget(&window);
    window.show();
    EXPECT_EQ(EntranceAnimations::RunningFade(&window), nullptr);
    EXPECT_EQ(EntranceAnimations::RunningFade(child), nullptr);
    EXPECT_EQ(child->graphicsEffect(), nullptr);
}

TEST_F(EntranceAnimationsTest, AChildWithAppEntranceFadesOnceWhenFirstShownThroughAnOpacityEffect) {
    QWidget window;
    auto* content = new QWidget(&window);
    StyleClasses::Add(content, EntranceAnimations::AppEntranceClass);
    window.show();
    ExpectFade(EntranceAnimations::RunningFade(content), EntranceAnimations::AppEntranceMilliseconds, "opacity");
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(content->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // Still close to the start value of 0; an element that appeared at full strength first would
    // fail here.
    EXPECT_LT(effect->opacity(), 0.5);
    ASSERT_TRUE(WaitUntilFinished(content));
    EXPECT_EQ(content->graphicsEffect(), nullptr); // at full opacity the effect is dropped

    // Showing the window again also shows the child again, but this entrance is played only the
    // first time, unlike that of a menu.
    window.hide();
    window.show();
    EXPECT_EQ(EntranceAnimations::RunningFade(content), nullptr);
}

TEST_F(EntranceAnimationsTest, AWindowWithDialogEntranceFadesThroughItsWindowOpacity) {
    QWidget dialog;
    StyleClasses::Add(&dialog, EntranceAnimations::DialogEntranceClass);
    dialog.show();
    ExpectFade(EntranceAnimations::RunningFade(&dialog), EntranceAnimations::DialogEntranceMilliseconds,
               "windowOpacity");
    ASSERT_TRUE(WaitUntilFinished(&dialog));
    EXPECT_DOUBLE_EQ(dialog.windowOpacity(), 1.0);
}

// The class sets the duration while the kind of widget sets the property: a child with the dialog
// class takes the dialog's time but fades through "opacity".
TEST_F(EntranceAnimationsTest, TheClassStartingToApplyToAShownElementPlaysTheFadeAgain) {
    QWidget window;
    auto* content = new QWidget(&window);
    window.show();
    StyleClasses::Add(content, EntranceAnimations::DialogEntranceClass);
    ExpectFade(EntranceAnimations::RunningFade(content), EntranceAnimations::DialogEntranceMilliseconds, "opacity");
    ASSERT_TRUE(WaitUntilFinished(content));
    // The entrance class is still present, so this shows that a change to some other class does
    // not restart the fade. Removing the entrance class and adding it again does.
    StyleClasses::Add(content, "unrelated");
    EXPECT_EQ(EntranceAnimations::RunningFade(content), nullptr);
    StyleClasses::Remove(content, EntranceAnimations::DialogEntranceClass);
    StyleClasses::Add(content, EntranceAnimations::DialogEntranceClass);
    EXPECT_NE(EntranceAnimations::RunningFade(content), nullptr);
}

// A widget holds one graphics effect at a time, and setting another deletes the first. Fading this
// child would therefore destroy its blur, so the fade is left out.
TEST_F(EntranceAnimationsTest, AChildKeepsAGraphicsEffectOfItsOwn) {
    QWidget window;
    auto* content = new QWidget(&window);
    auto* blur = new QGraphicsBlurEffect(content);
    content->setGraphicsEffect(blur);
    StyleClasses::Add(content, EntranceAnimations::AppEntranceClass);
    window.show();
    EXPECT_EQ(EntranceAnimations::RunningFade(content), nullptr);
    EXPECT_EQ(content->graphicsEffect(), blur);
}
