/*
 * These tests check how a data folder is compared with the fixed list of core files and how the
 * result is reported. Most build a temporary folder of links with chosen names left out, pass its
 * path to Of, and then read the missing names and the message from Describe. The block tests
 * instead check the arithmetic from a year to a block start and on to a file name. The last test
 * builds results directly from a folder and a list, so that text form and equality can be checked
 * without a disk lookup.
 */
#include "SwissEphemeris/EphemerisDataCheck.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using Lumo::SwissEphemeris::EphemerisDataCheck;

namespace {
// The order is part of the expectation: by prefix first, then by rising block number. Whole
// vectors are compared with this one, so a reordered list fails even with the same names.
const std::vector<std::string> AllCoreFiles = {
    "sepl_00.se1", "sepl_06.se1", "sepl_12.se1", "sepl_18.se1", "sepl_24.se1", "sepl_30.se1",
    "semo_00.se1", "semo_06.se1", "semo_12.se1", "semo_18.se1", "semo_24.se1", "semo_30.se1",
    "seas_00.se1", "seas_06.se1", "seas_12.se1", "seas_18.se1", "seas_24.se1", "seas_30.se1"};

const std::string Suffix = "Reinstalling the application restores them.";

// A folder with links to every core file except `left_out`.
std::filesystem::path CopyWithout(const std::filesystem::path& folder, const std::vector<std::string>& leftOut) {
    std::filesystem::create_directories(folder);
    for (const std::string& name : AllCoreFiles) {
        if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end()) continue;
        // Creating a link fails if the name is already taken, so the folder must not yet hold
        // these files. Names left out stay free, which lets a test put something else there.
        std::filesystem::create_symlink(TestSupport::EphemeridesDir() / name, folder / name);
    }
    return folder;
}
} // namespace

TEST(EphemerisDataCheckTest, CoreFilesCoverTheBlocksOfTheSupportedYears) {
    EXPECT_EQ(EphemerisDataCheck::CoreFileNames(), AllCoreFiles);
}

TEST(EphemerisDataCheckTest, CompleteFolderHasNothingToDescribe) {
    const EphemerisDataCheck check = EphemerisDataCheck::Of(TestSupport::EphemeridesDir().string());
    EXPECT_TRUE(check.IsComplete());
    EXPECT_TRUE(check.MissingCoreFiles()->empty());
    // With nothing missing the message is empty, and the suffix is dropped as well.
    EXPECT_EQ(check.Describe(Suffix), "");
    EXPECT_EQ(check.Describe(""), "");
}

TEST(EphemerisDataCheckTest, OneMissingFileIsNamedWithTheFolderInQuotes) {
    TestSupport::TempDir temp;
    const std::string folder = CopyWithout(temp / "Ephemerides", {"semo_18.se1"}).string();
    const EphemerisDataCheck check = EphemerisDataCheck::Of(folder);
    EXPECT_FALSE(check.IsComplete());
    EXPECT_EQ(*check.MissingCoreFiles(), std::vector<std::string>{"semo_18.se1"});
    EXPECT_EQ(check.Describe(Suffix),
              "These Swiss Ephemeris data files are missing from '" + folder +
                  "': semo_18.se1. Positions for the years they cover are calculated from the built-in Moshier "
                  "ephemeris instead, which is less precise. Reinstalling the application restores them.");
}

TEST(EphemerisDataCheckTest, MissingFilesKeepListOrderAndOnlyFilesCount) {
    TestSupport::TempDir temp;
    // The names are left out in a different order from the core list, so the result below shows
    // that the order comes from the list, not from the caller.
    const auto folder = CopyWithout(temp / "data", {"seas_30.se1", "sepl_00.se1", "semo_06.se1"});
    // A folder with a file's name is no data file; neither is a link to nothing.
    std::filesystem::create_directory(folder / "sepl_00.se1");
    // The link target need not exist when the link is created, so this leaves a name that is
    // present in the folder but leads to no file.
    std::filesystem::create_symlink(temp / "nowhere", folder / "semo_06.se1");
    const EphemerisDataCheck check = EphemerisDataCheck::Of(folder.string());
    EXPECT_EQ(*check.MissingCoreFiles(), (std::vector<std::string>{"sepl_00.se1", "semo_06.se1", "seas_30.se1"}));
    // An empty suffix is used here. The searched text runs from the quote that closes the folder
    // to the next sentence, which pins the comma separators and the full stop.
    EXPECT_NE(check.Describe("").find("': sepl_00.se1, semo_06.se1, seas_30.se1. Positions"), std::string::npos)
        << check.Describe("");
}

TEST(EphemerisDataCheckTest, MissingFolderLacksEveryFile) {
    TestSupport::TempDir temp;
    // The path is never created, yet it is still reported unchanged as the directory.
    const EphemerisDataCheck check = EphemerisDataCheck::Of((temp / "absent").string());
    EXPECT_EQ(*check.MissingCoreFiles(), AllCoreFiles);
    EXPECT_EQ(check.Directory(), (temp / "absent").string());
}

namespace {
struct BlockCase {
    int Year;
    int BlockStart;
    const char* PlanetFile; // named as the library's data packages name them
};
} // namespace

class EphemerisBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(EphemerisBlockTest, YearFallsInItsBlockAndFile) {
    EXPECT_EQ(EphemerisDataCheck::BlockStart(GetParam().Year), GetParam().BlockStart);
    EXPECT_EQ(EphemerisDataCheck::CoreFileName("sepl", GetParam().BlockStart), GetParam().PlanetFile);
}

// Blocks are 600 years long and start at the multiple of 600 at or below the year: 5399 gives
// 4800, and -1 gives -600, where division truncating towards zero would give 0. The file number is
// the block start without its sign divided by 100, in at least two digits, and a negative block
// has "m" in place of the underscore: -601 gives -1200 and so seplm12.se1.
INSTANTIATE_TEST_SUITE_P(Years, EphemerisBlockTest,
                         ::testing::Values(BlockCase{0, 0, "sepl_00.se1"}, BlockCase{1, 0, "sepl_00.se1"},
                                           BlockCase{599, 0, "sepl_00.se1"}, BlockCase{600, 600, "sepl_06.se1"},
                                           BlockCase{3500, 3000, "sepl_30.se1"}, BlockCase{5399, 4800, "sepl_48.se1"},
                                           BlockCase{-1, -600, "seplm06.se1"}, BlockCase{-600, -600, "seplm06.se1"},
                                           BlockCase{-601, -1200, "seplm12.se1"},
                                           BlockCase{-5400, -5400, "seplm54.se1"}));

TEST(EphemerisDataCheckTest, TextFormAndEquality) {
    auto missing = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"sepl_00.se1", "seas_30.se1"});
    const EphemerisDataCheck check("/opt/Orrivel/Ephemerides", missing);
    EXPECT_EQ(check.ToString(), "EphemerisDataCheck { Directory = /opt/Orrivel/Ephemerides, MissingCoreFiles = "
                                "[sepl_00.se1, seas_30.se1], IsComplete = False }");
    const EphemerisDataCheck complete("/x", std::make_shared<const std::vector<std::string>>());
    EXPECT_EQ(complete.ToString(), "EphemerisDataCheck { Directory = /x, MissingCoreFiles = [], IsComplete = True }");

    // The list is compared by identity, the folder as exact text.
    EXPECT_EQ(check, EphemerisDataCheck("/opt/Orrivel/Ephemerides", missing));
    // This copy holds equal names in a new vector, so only the pointer differs, and that alone
    // makes the results unequal.
    EXPECT_NE(check, EphemerisDataCheck("/opt/Orrivel/Ephemerides",
                                        std::make_shared<const std::vector<std::string>>(*missing)));
    EXPECT_NE(check, EphemerisDataCheck("/opt/orrivel/Ephemerides", missing));
}
