/*
 * Checks which subscribers a raise reaches when one of them throws, has been removed, or removes
 * itself during the call. Handlers record their calls in local variables, and the raise is
 * synchronous, so results are read straight after it.
 */
#include "Common/Event.h"
#include "TestSupport/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace Lumo;

TEST(EventTest, ThrowingSubscriberIsLoggedAndTheOthersStillRun) {
    auto logger = std::make_shared<TestSupport::RecordingLogger>();
    Event<int> event(logger);
    std::vector<std::string> calls;
    event.Subscribe([&](int v) { calls.push_back("first " + std::to_string(v)); });
    // It sits between the two others, so the third call shows that the raise goes on after the
    // exception.
    event.Subscribe([&](int) { throw std::runtime_error("subscriber broke"); });
    event.Subscribe([&](int v) { calls.push_back("third " + std::to_string(v)); });
    event.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "third 7"}));
    auto entries = logger->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Level, Logging::LogLevel::Error);
    EXPECT_EQ(ExceptionMessage(entries[0].Exception), "subscriber broke");
}

TEST(EventTest, UnsubscribedAndScopedSubscribersAreNotCalled) {
    Event<> event;
    int a = 0, b = 0;
    auto token = event.Subscribe([&] { ++a; });
    {
        EventSubscription<> scoped(event, [&] { ++b; });
        event.Raise();
    }
    // The scoped subscription ended with its block, so this removes the last subscriber and the
    // second raise reaches nobody.
    event.Unsubscribe(token);
    event.Raise();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST(EventTest, SubscriberMayUnsubscribeItselfWhileBeingCalled) {
    Event<> event;
    int calls = 0;
    // Declared before the handler that captures it by reference; it holds the real token by the
    // time of the first raise.
    Event<>::Token token = 0;
    token = event.Subscribe([&] { ++calls; event.Unsubscribe(token); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, 1);
}
