/*
 * Checks where the application's data folders lie and when they appear on disk. The fixture
 * redirects XDG_DATA_HOME to a temporary folder, while the tests outside it pass a base folder to
 * the constructor. Folders are created by the getters, not by the constructor.
 */
#include "Infrastructure/AppDataService.h"

#include "Common/Exceptions.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace Lumo;
using namespace Lumo::Infrastructure;
using TestSupport::TempDir;

namespace {
// Points the user's data folder at a temporary folder for the test's duration.
class AppDataServiceTest : public ::testing::Test {
protected:
    // The old value is copied, because the pointer from getenv may become invalid once setenv
    // changes the variable.
    void SetUp() override {
        if (const char* old = std::getenv("XDG_DATA_HOME")) m_old = old;
        ::setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    }
    // Runs before home is destroyed, so the variable never names a deleted folder.
    void TearDown() override {
        if (m_old) ::setenv("XDG_DATA_HOME", m_old->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }
    TempDir home;

private:
    // Empty when the variable was not set at all, which TearDown must restore by unsetting it
    // rather than by setting an empty string.
    std::optional<std::string> m_old;
};
} // namespace

// The existence checks between the calls pin the timing: asking for the product folder must not
// create the shared one.
TEST_F(AppDataServiceTest, FoldersLieInTheUsersDataFolderAndAreCreatedWhenFirstHandedOut) {
    AppDataService service("Orrivel", "LumoData");
    EXPECT_FALSE(std::filesystem::exists(home / "Orrivel"));
    EXPECT_EQ(service.GetProductDataFolder(), home / "Orrivel");
    EXPECT_TRUE(std::filesystem::is_directory(home / "Orrivel"));
    EXPECT_FALSE(std::filesystem::exists(home / "LumoData"));
    EXPECT_EQ(service.GetSharedDataFolder(), home / "LumoData");
    EXPECT_TRUE(std::filesystem::is_directory(home / "LumoData"));
    EXPECT_EQ(service.GetThemeSettingsFilePath(), home / "Orrivel" / "ThemeSettings.json");
}

TEST_F(AppDataServiceTest, WithoutASharedNameTheSharedFolderIsTheProductFolder) {
    AppDataService service("Orrivel");
    EXPECT_EQ(service.GetSharedDataFolder(), home / "Orrivel");
    EXPECT_TRUE(std::filesystem::is_directory(home / "Orrivel"));
}

// The service creates a folder once and afterwards only returns its path, so callers cannot count
// on the folder still being there.
TEST_F(AppDataServiceTest, AFolderDeletedLaterIsNotCreatedAgainInTheSameProcess) {
    AppDataService service("Orrivel", "LumoData");
    service.GetProductDataFolder();
    std::filesystem::remove(home / "Orrivel");
    EXPECT_EQ(service.GetProductDataFolder(), home / "Orrivel");
    EXPECT_FALSE(std::filesystem::exists(home / "Orrivel"));
}

TEST_F(AppDataServiceTest, AnEmptyProductNameIsRefused) {
    try {
        AppDataService service("");
        FAIL();
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "productName");
    }
}

TEST(AppDataService, AnInjectedBaseFolderReplacesTheUsersDataFolder) {
    TempDir base;
    AppDataService service("Orrivel", "LumoData", base.Path());
    EXPECT_EQ(service.GetProductDataFolder(), base / "Orrivel");
    EXPECT_TRUE(std::filesystem::is_directory(base / "Orrivel"));
}

TEST(AppDataService, AFolderThatCannotBeCreatedFailsTheCall) {
    TempDir base;
    // The temporary stream is closed at the end of this statement, so a regular file already
    // blocks the folder's path when the service asks for it.
    std::ofstream(base / "Orrivel") << "a file where the folder should be";
    AppDataService service("Orrivel", "LumoData", base.Path());
    EXPECT_THROW(service.GetProductDataFolder(), IOException);
    // The shared folder is independent.
    EXPECT_EQ(service.GetSharedDataFolder(), base / "LumoData");
}
