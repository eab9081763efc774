/*
 * Checks who becomes primary when the lock is free, when its file names a process that no longer
 * runs, and when the file cannot be created at all. The fixture gives each test its own runtime
 * folder, so no lock file carries over from one test to the next.
 */
#include "ChartIpc/NamedMutexSingleInstanceLock.h"
#include "PipeTestSupport.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

using Orrivel::Services::NamedMutexSingleInstanceLock;
using namespace ChartIpcTests;

class SingleInstanceLockTest : public ::testing::Test {
protected:
    // A fixture member outlives the locks declared in the test bodies, so they are destroyed while
    // the folder still exists.
    ScopedRuntimeFolder m_runtime;
    const QString m_name = QStringLiteral("lumo.orrivel.singleinstance");
};

TEST_F(SingleInstanceLockTest, TheFirstHolderIsPrimaryAndASecondLockIsRefused) {
    NamedMutexSingleInstanceLock first(m_name);
    NamedMutexSingleInstanceLock second(m_name);
    EXPECT_TRUE(first.TryAcquire());
    EXPECT_TRUE(first.TryAcquire()) << "asking again keeps the lock";
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_TRUE(std::filesystem::exists(m_runtime.Path() + "/lumo.orrivel.singleinstance.lock"));
    first.Dispose();
    EXPECT_TRUE(second.TryAcquire());
}

// The search counts down from 4,000,000 until signal 0 fails with ESRCH. A failure with EPERM
// would mean a live process of another user, so it does not end the search.
TEST_F(SingleInstanceLockTest, ALockLeftByADeadProcessIsTakenOver) {
    // A process id that is not running: the lock file of an instance that was killed.
    pid_t dead = 4'000'000;
    while (::kill(dead, 0) == 0 || errno != ESRCH) --dead;
    {
        std::ofstream out(m_runtime.Path() + "/lumo.orrivel.singleinstance.lock");
        // The application and host names are this process's own, so only the process id marks the
        // holder as gone.
        out << dead << "\n" << QCoreApplication::applicationName().toStdString() << "\n"
            << QSysInfo::machineHostName().toStdString() << "\n";
    }
    NamedMutexSingleInstanceLock lock(m_name);
    EXPECT_TRUE(lock.TryAcquire());
}

TEST_F(SingleInstanceLockTest, ALockThatCannotBeCreatedContinuesAsPrimaryWithALineOnStandardError) {
    // A name the file system refuses (too long) makes the lock unusable rather than taken.
    NamedMutexSingleInstanceLock lock(QString(300, u'x'));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(lock.TryAcquire());
    const std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the very start, so nothing may be
    // printed before this text.
    EXPECT_EQ(err.rfind("single-instance mutex is unusable (", 0), 0u) << err;
    EXPECT_NE(err.find("); continuing as primary\n"), std::string::npos) << err;
}
