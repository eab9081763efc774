// The installed version text: the informational version reduced to major.minor.patch, or the version
// number when there is no informational version.
#include "AppServices.Core/ApplicationVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace Lumo::AppServices::Core {
namespace {

// Each row gives one pair of input texts and the version they must yield. Name becomes the suffix
// of the generated test's name, so GoogleTest needs it to be unique and made of letters, digits
// and underscores.
struct VersionCase {
    const char* Name;
    const char* Informational;
    const char* Number;
    const char* Expected;
};

class ApplicationVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ApplicationVersionTest, ReducesTheBuildsVersionTexts) {
    const auto& c = GetParam();
    // The message repeats both inputs, because a failure would otherwise show just the two results
    // and not the texts that led to them.
    EXPECT_EQ(ApplicationVersion::FromVersionTexts(c.Informational, c.Number), c.Expected)
        << "informational \"" << c.Informational << "\", number \"" << c.Number << "\"";
}

// The number counts only when the informational text is empty: "1.2.3+sha" with "9.9.9" gives
// "1.2.3". A suffix is cut only behind three parts, so "1.2.3-beta+abc" becomes "1.2.3" while
// "1.2+abc" comes back whole. The two sources also treat short texts differently: an informational
// "1.2" stays as it is, but a number "3.1" is padded to "3.1.0".
INSTANTIATE_TEST_SUITE_P(Cases, ApplicationVersionTest,
                         ::testing::Values(VersionCase{"BuildMetadataCut", "1.2.3+sha", "9.9.9", "1.2.3"},
                                           VersionCase{"CommitHashCut", "1.4.2+5f2c9e1", "", "1.4.2"},
                                           VersionCase{"PreReleaseCut", "1.2.3-beta", "9.9.9", "1.2.3"},
                                           VersionCase{"DottedPreReleaseCut", "2.0.0-beta.1", "", "2.0.0"},
                                           VersionCase{"PreReleaseAndMetadataCut", "1.2.3-beta+abc", "", "1.2.3"},
                                                                              VersionCase{"HyphenInMetadata", "1.2.3+build-7", "", "1.2.3"},
                                           VersionCase{"FourthPartDropped", "1.2.3.4", "", "1.2.3"},
                                           VersionCase{"TwoPartsUnchanged", "1.2", "9.9.9", "1.2"},
                                           VersionCase{"TwoPartsWithMetadataReturnedWhole", "1.2+abc", "", "1.2+abc"},
                                           VersionCase{"TwoPartsWithPreReleaseReturnedWhole", "1.2-rc1", "", "1.2-rc1"},
                                           VersionCase{"OnePartUnchanged", "7", "", "7"},
                                           VersionCase{"NoInformationalUsesNumber", "", "1.4.2.0", "1.4.2"},
                                           VersionCase{"NoInformationalThreePartNumber", "", "0.1.0", "0.1.0"},
                                           VersionCase{"NoInformationalShortNumberPadded", "", "3.1", "3.1.0"},
                                           VersionCase{"BothEmpty", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Both macros are set by the build, so the expectation follows the configured version and needs no
// edit when that changes.
TEST(ApplicationVersionBuildTest, GetUsesTheVersionTextsTheBuildWasConfiguredWith) {
    EXPECT_EQ(ApplicationVersion::Get(),
              ApplicationVersion::FromVersionTexts(ORRIVEL_TEST_INFORMATIONAL_VERSION, ORRIVEL_TEST_VERSION_NUMBER));
    // Two empty texts reduce to an empty version, so the comparison above would also pass with
    // nothing configured. This check rules that out.
    EXPECT_FALSE(ApplicationVersion::Get().empty());
}

} // namespace
} // namespace Lumo::AppServices::Core
