/*
 * Tests a gate that coroutines wait on until some thread opens it for good. WaitAndRecord notes
 * the thread on which a waiter continues, and Await then drives the task to its end on the test's
 * thread. Opening from another thread must not move the waiter there, and cancelling one wait must
 * leave the gate closed and usable for others.
 */
#include "Infrastructure/StartupDataGate.h"

#include "TestSupport/Await.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Lumo;
using namespace Lumo::Infrastructure;
using TestSupport::Await;

namespace {
// Writes through references after resuming, so the gate and both results must outlive the returned
// task.
QCoro::Task<void> WaitAndRecord(StartupDataGate& gate, std::thread::id& resumedOn, bool& resumed) {
    auto opened = gate.Opened();
    co_await opened;
    resumedOn = std::this_thread::get_id();
    resumed = true;
}
} // namespace

TEST(StartupDataGate, AWaiterResumesOnItsOwnThreadWhenAnotherThreadOpensTheGate) {
    StartupDataGate gate;
    EXPECT_FALSE(gate.IsOpened());
    std::thread::id resumedOn;
    bool resumed = false;
    auto waiting = WaitAndRecord(gate, resumedOn, resumed);
    // Proves that the coroutine is really suspended before the opener starts; otherwise the thread
    // check below would mean nothing.
    EXPECT_FALSE(resumed);
    std::thread::id openerThread;
    std::thread opener([&] {
        openerThread = std::this_thread::get_id();
        gate.Open();
    });
    opener.join();
    EXPECT_TRUE(gate.IsOpened());
    Await(std::move(waiting));
    EXPECT_TRUE(resumed);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_NE(resumedOn, openerThread);
}

TEST(StartupDataGate, OpeningTwiceIsHarmlessAndALateWaiterResumesAtOnce) {
    StartupDataGate gate;
    gate.Open();
    gate.Open();
    EXPECT_TRUE(gate.IsOpened());
    auto late = gate.Opened();
    EXPECT_TRUE(late.isReady());
}

TEST(StartupDataGate, ACancelledWaitEndsWithoutOpeningTheGate) {
    StartupDataGate gate;
    std::stop_source cancel;
    auto waiting = gate.Opened(cancel.get_token());
    cancel.request_stop();
    EXPECT_THROW(Await(std::move(waiting)), OperationCanceledException);
    EXPECT_FALSE(gate.IsOpened());
    auto other = gate.Opened();
    gate.Open();
    EXPECT_NO_THROW(Await(std::move(other)));
}

TEST(StartupDataGate, EveryWaiterResumes) {
    StartupDataGate gate;
    std::vector<std::thread::id> threads(5);
    // A plain array, because std::vector<bool> cannot supply the bool& that WaitAndRecord takes.
    bool resumed[5] = {};
    std::vector<QCoro::Task<void>> waiting;
    for (int i = 0; i < 5; ++i) waiting.push_back(WaitAndRecord(gate, threads[i], resumed[i]));
    std::thread([&] { gate.Open(); }).join();
    for (auto& task : waiting) Await(std::move(task));
    for (bool r : resumed) EXPECT_TRUE(r);
}
