/*
 * Drives a shown window whose data context can ask for it to be closed: raising CloseRequested on
 * the current view model either closes the window or runs an action set in its place. Tests
 * configure the window through the static setters of CloseOnRequest and WindowDataContext, raise
 * the event by hand, and then read the close-event count, the visibility and the event's
 * subscriber count. Enabling and setting the data context may come in either order, and the tests
 * use both. The subscriber count reveals a doubled or leftover subscription that the window's
 * state alone would hide.
 */
#include "DialogServices/CloseOnRequest.h"
#include "DialogServices/ICloseRequester.h"
#include "DialogServices/WindowDataContext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Lumo::DialogServices;

namespace {

// It must be a QObject to serve as a data context and an ICloseRequester to be followed; it needs
// no code of its own because the tests raise the event directly.
class ClosingViewModel final : public QObject, public ICloseRequester {};

// Counts the close events it receives; may refuse to close, as a window with unsaved changes does.
class CountingWindow final : public QWidget {
public:
    int CloseEvents = 0;
    bool RefuseClose = false;

protected:
    // A QCloseEvent starts out accepted, so leaving it alone lets QWidget::close() hide the
    // window; ignore() keeps it open. The count goes up in both cases.
    void closeEvent(QCloseEvent* event) override {
        ++CloseEvents;
        if (RefuseClose) event->ignore();
    }
};

// Members are destroyed in reverse order, so the view models go before the window that still has
// one of them as its data context.
class CloseOnRequestTest : public ::testing::Test {
protected:
    CountingWindow window;
    ClosingViewModel first;
    ClosingViewModel second;

    void SetUp() override { window.show(); }
};

} // namespace

TEST_F(CloseOnRequestTest, EnablingTwiceWiresOnceAndReEnablingWiresAFreshOne) {
    EXPECT_FALSE(CloseOnRequest::GetIsEnabled(&window));
    EXPECT_EQ(CloseOnRequest::Wiring(&window), nullptr);
    CloseOnRequest::SetIsEnabled(&window, true);
    QObject* wiring = CloseOnRequest::Wiring(&window);
    ASSERT_NE(wiring, nullptr);
    // Enabling again must keep the same wiring object, since a second one would add a second
    // subscription to the same view model.
    CloseOnRequest::SetIsEnabled(&window, true);
    EXPECT_EQ(CloseOnRequest::Wiring(&window), wiring);

    WindowDataContext::Set(&window, &first);
    EXPECT_EQ(first.CloseRequested.SubscriberCount(), 1u);

    // Disabling ends the subscription as well as the wiring, so the raise below reaches nobody.
    CloseOnRequest::SetIsEnabled(&window, false);
    EXPECT_EQ(CloseOnRequest::Wiring(&window), nullptr);
    EXPECT_EQ(first.CloseRequested.SubscriberCount(), 0u);
    first.CloseRequested.Raise();
    EXPECT_EQ(window.CloseEvents, 0);

    // The data context is still set from before, so enabling alone has to subscribe to it again.
    CloseOnRequest::SetIsEnabled(&window, true);
    ASSERT_NE(CloseOnRequest::Wiring(&window), nullptr);
    EXPECT_EQ(first.CloseRequested.SubscriberCount(), 1u);
    first.CloseRequested.Raise();
    EXPECT_EQ(window.CloseEvents, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CloseOnRequestTest, OnlyTheCurrentDataContextClosesTheWindow) {
    CloseOnRequest::SetIsEnabled(&window, true);
    WindowDataContext::Set(&window, &first);
    WindowDataContext::Set(&window, &second);
    // Replacing the data context must unsubscribe from the old one, or a view model that is no
    // longer shown could close the window.
    first.CloseRequested.Raise();
    EXPECT_EQ(window.CloseEvents, 0);
    EXPECT_EQ(first.CloseRequested.SubscriberCount(), 0u);

    // A plain object is not followed: close requests stop.
    QObject plain;
    WindowDataContext::Set(&window, &plain);
    second.CloseRequested.Raise();
    EXPECT_EQ(window.CloseEvents, 0);
    EXPECT_TRUE(window.isVisible());

    // The plain object only paused the behaviour: it stays enabled, and a requester set afterwards
    // is followed again.
    WindowDataContext::Set(&window, &second);
    second.CloseRequested.Raise();
    EXPECT_EQ(window.CloseEvents, 1);
}

TEST_F(CloseOnRequestTest, ClosingRunsTheWindowsOwnClosingHandlers) {
    CloseOnRequest::SetIsEnabled(&window, true);
    WindowDataContext::Set(&window, &first);
    window.RefuseClose = true;
    // The request goes through closeEvent, so the window can refuse it. The refusal leaves the
    // subscription in place, and the second raise succeeds.
    first.CloseRequested.Raise();
    EXPECT_EQ(window.CloseEvents, 1);
    EXPECT_TRUE(window.isVisible());
    window.RefuseClose = false;
    first.CloseRequested.Raise();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CloseOnRequestTest, AnActionRunsInsteadOfClosing) {
    int runs = 0;
    WindowDataContext::Set(&window, &first);
    // The data context was set while the behaviour was off, so this one call has to store the
    // action, enable and subscribe.
    CloseOnRequest::SetActionAndEnable(&window, [&runs] { ++runs; });
    EXPECT_TRUE(CloseOnRequest::GetIsEnabled(&window));
    first.CloseRequested.Raise();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(window.CloseEvents, 0);
    EXPECT_TRUE(window.isVisible());

    // The action is read when the request comes.
    CloseOnRequest::SetAction(&window, [this] { window.close(); });
    // The new action replaces the first, so runs stays at 1; the window closes only because the
    // action itself calls close().
    first.CloseRequested.Raise();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CloseOnRequestTest, ARequestAfterTheWindowHasClosedDoesNothing) {
    int runs = 0;
    CloseOnRequest::SetIsEnabled(&window, true);
    WindowDataContext::Set(&window, &first);
    window.close();
    ASSERT_EQ(window.CloseEvents, 1);
    // Set after the close, so that a run could only come from the late request.
    CloseOnRequest::SetAction(&window, [&runs] { ++runs; });
    first.CloseRequested.Raise();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(window.CloseEvents, 1);
    // The wiring itself stays.
    EXPECT_NE(CloseOnRequest::Wiring(&window), nullptr);
}

TEST_F(CloseOnRequestTest, ChangingAWindowFlagIsNotAClose) {
    // Toggling stays-on-top hides and re-shows the window; it stays open and keeps following its
    // data context, so a later request still closes it.
    CloseOnRequest::SetIsEnabled(&window, true);
    WindowDataContext::Set(&window, &first);
    for (const bool onTop : {true, false}) {
        window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        window.show();
    }
    // Guards the test's premise: the hiding caused by setWindowFlag sends no close event, so it
    // must not be taken for one.
    ASSERT_EQ(window.CloseEvents, 0);
    first.CloseRequested.Raise();
    EXPECT_EQ(window.CloseEvents, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CloseOnRequestTest, AViewModelThatIsGoneIsForgottenAndAWindowThatIsGoneUnsubscribes) {
    auto* transient = new ClosingViewModel;
    CloseOnRequest::SetIsEnabled(&window, true);
    WindowDataContext::Set(&window, transient);
    delete transient;
    EXPECT_EQ(WindowDataContext::Get(&window), nullptr);
    WindowDataContext::Set(&window, &first); // must not touch the deleted one

    auto* other = new CountingWindow;
    CloseOnRequest::SetIsEnabled(other, true);
    WindowDataContext::Set(other, &second);
    EXPECT_EQ(second.CloseRequested.SubscriberCount(), 1u);
    // The destroyed window must leave no subscriber behind, or the raise below would call into
    // freed memory.
    delete other;
    EXPECT_EQ(second.CloseRequested.SubscriberCount(), 0u);
    second.CloseRequested.Raise();
}

TEST_F(CloseOnRequestTest, AFailingActionIsContainedAndTheWindowStaysOpen) {
    WindowDataContext::Set(&window, &first);
    CloseOnRequest::SetActionAndEnable(&window, [] { throw std::runtime_error("refused"); });
    // The exception stops before it reaches the view model that raised the event, and a failed
    // action does not fall back to closing.
    EXPECT_NO_THROW(first.CloseRequested.Raise());
    EXPECT_TRUE(window.isVisible());
}
