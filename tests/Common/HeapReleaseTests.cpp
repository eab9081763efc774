#include "Common/HeapRelease.h"

#include "Common/Exceptions.h"
#include "Common/UiThread.h"
#include "HookRecorder.h"
#include "TestSupport/FakeClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Lumo;

// Windows closing together ask once each; the release runs once, after the work they queued, and a
// later burst gets a release of its own.
TEST(HeapRelease, RunsOnceAfterTheQueuedWorkOfABurst) {
    std::vector<std::string> log;
    HeapRelease release([&] { log.push_back("release"); });

    UiThread::Post([&] { log.push_back("queued before"); });
    release.Request();
    release.Request();
    EXPECT_TRUE(log.empty()) << "a request never runs the release at once";
    EXPECT_TRUE(release.IsPending());
    UiThread::Post([&] { log.push_back("queued after"); });
    TestSupport::FakeClock::ProcessEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"queued before", "queued after", "release"}));
    EXPECT_FALSE(release.IsPending());

    release.Request();
    TestSupport::FakeClock::ProcessEvents();
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(log.back(), "release");
}

// A cache emptied on the way runs before the release of the same burst, even when asked for after the
// release was already requested; one that fails is reported and keeps neither the others nor the
// release from running.
TEST(HeapRelease, RunsTheCleanUpsOfABurstFirst) {
    HookRecorder hooks;
    std::vector<std::string> log;
    HeapRelease release([&] { log.push_back("release"); });

    release.Request();
    release.Request([&] { log.push_back("first cache"); });
    release.Request([]() { throw InvalidOperationException("The cache is gone."); });
    release.Request([&] { log.push_back("second cache"); });
    TestSupport::FakeClock::ProcessEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"first cache", "second cache", "release"}));
    EXPECT_EQ(HookRecorder::Unhandled(), (std::vector<std::string>{"The cache is gone."}));

    // The clean-ups ran with their burst and are not run again.
    release.Request();
    TestSupport::FakeClock::ProcessEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"first cache", "second cache", "release", "release"}));
}
