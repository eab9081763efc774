/*
 * These tests follow the library's set-up and closing through an EphemerisLifetime object.
 * Initialize sets the data path and returns the folder check, and the thread then counts as
 * initialized until Dispose or the object's destruction closes it. The cases that change this
 * state run inside OnFreshThread.
 */
#include "SharedTestValues.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisLifetime.h"
#include "TestSupport/TestPaths.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace Lumo::SwissEphemeris;

TEST(EphemerisLifetimeTest, DataFolderIsBesideTheExecutable) {
    // encodeName turns the Qt string into the bytes used for file names, so the comparison also
    // holds for paths outside ASCII.
    const std::filesystem::path expected =
        std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()) / "Ephemerides";
    EXPECT_EQ(EphemerisLifetime::DataFolder(), expected.string());
    // The build places the test executables beside the data files.
    EXPECT_TRUE(std::filesystem::equivalent(EphemerisLifetime::DataFolder(), TestSupport::EphemeridesDir()));
}

TEST(EphemerisLifetimeTest, InitializeSetsThePathAndChecksTheFolder) {
    OnFreshThread([] {
        EphemerisLifetime lifetime;
        const EphemerisDataCheck check = lifetime.Initialize();
        EXPECT_EQ(check.Directory(), EphemerisLifetime::DataFolder());
        EXPECT_TRUE(check.IsComplete()) << check.ToString();
        EXPECT_EQ(Ephemeris::DataPath(), check.Directory());
        EXPECT_TRUE(Ephemeris::IsThreadInitialized());

        lifetime.Dispose();
        EXPECT_FALSE(Ephemeris::IsThreadInitialized());
        // Only the first disposal closes; a later thread set-up is left alone.
        Ephemeris::InitializeThread();
        lifetime.Dispose();
        EXPECT_TRUE(Ephemeris::IsThreadInitialized());
        // The second Dispose did nothing, so the set-up made by hand above has to be closed by
        // hand too.
        Ephemeris::CloseThread();
    });
}

TEST(EphemerisLifetimeTest, EndingUndisposedClosesTheLibrary) {
    OnFreshThread([] {
        {
            // The inner scope ends the object before the last check, with no call to Dispose.
            EphemerisLifetime lifetime;
            lifetime.Initialize();
            EXPECT_TRUE(Ephemeris::IsThreadInitialized());
        }
        EXPECT_FALSE(Ephemeris::IsThreadInitialized());
    });
}
