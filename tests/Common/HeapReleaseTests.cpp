#include "Common/HeapRelease.h"

#include "Common/UiThread.h"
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
