/*
 * Checks how the parallel aspect settings of one chart kind are loaded from a JSON file, held in
 * memory and saved again. Most tests write raw file text, load it through a fresh service and then
 * look at the current settings, the count of Changed events or the file a save leaves behind.
 * Loading repairs a number out of range or an unusable colour by itself, and spreads an older
 * single orb over the ecliptic and equatorial orbs. An orb of the wrong JSON type instead makes
 * the file malformed, which gives defaults and a backup at the next save. The static helpers are
 * tested without a folder.
 */
#include "SettingsTestSupport.h"

#include "AppServices.SwissEph/ParallelAspectSettingsService.h"

#include "TestSupport/Await.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Lumo::AppServices::SwissEph;
using SettingsTests::AllLinesEndWithCrLf;
using SettingsTests::ChangeCounter;
using TestSupport::Await;
using nlohmann::ordered_json;

namespace {

// Has to equal what GetFileName returns for ChartType::Natal, or the service would not see the
// files written by these tests.
constexpr const char* NatalFile = "NatalDeclinationAspectSettings.json";

class ParallelSettingsTest : public SettingsTests::DataFolderTest {
protected:
    // Each call builds a new service on the same data folder and logger, so a test that wants to
    // see saved state must go through the file.
    std::unique_ptr<ParallelAspectSettingsService> NewService(ChartType kind = ChartType::Natal) {
        return std::make_unique<ParallelAspectSettingsService>(kind, appData, logger);
    }
};

// Holds the file text and the values expected after loading. The cases are filled by position, so
// the order of the fields matters: the three parallel values first, then the three contraparallel
// ones.
struct LoadCase {
    const char* Name;
    const char* Content;
    double ParallelEcliptic, ParallelEquatorial;
    const char* ParallelColor;
    double ContraEcliptic, ContraEquatorial;
    const char* ContraColor;
};

class ParallelLoadTest : public ParallelSettingsTest, public ::testing::WithParamInterface<LoadCase> {};

} // namespace

TEST_P(ParallelLoadTest, LoadsAsSanitised) {
    const auto& c = GetParam();
    Write(NatalFile, c.Content);
    auto service = NewService();
    Await(service->LoadAsync());
    const auto& s = *service->Current();
    // Exact comparison of doubles is fine here, as the expected values are the same literals as in
    // the file, the defaults or the limits 0 and 10.
    EXPECT_EQ(s.ParallelEclipticOrb, c.ParallelEcliptic);
    EXPECT_EQ(s.ParallelEquatorialOrb, c.ParallelEquatorial);
    EXPECT_EQ(s.ParallelColor, c.ParallelColor);
    EXPECT_EQ(s.ContraparallelEclipticOrb, c.ContraEcliptic);
    EXPECT_EQ(s.ContraparallelEquatorialOrb, c.ContraEquatorial);
    EXPECT_EQ(s.ContraparallelColor, c.ContraColor);
    // The older orbs are input only. Even when the file held one, the load moves its value into
    // the two plane orbs and leaves the older field empty.
    EXPECT_FALSE(s.ParallelOrb.has_value());
    EXPECT_FALSE(s.ContraparallelOrb.has_value());
}

// The defaults are 0.1 for the ecliptic and 1.0 for the equatorial orb. An older orb beats a plane
// orb in the same file, so 2 with 0.3 gives 2 and 2, and it is spread before clamping, so 12 gives
// 10 and 10. An older orb of null counts as absent and the 0.3 stays. A colour is kept as written,
// letter case included, if it is # with six or eight hex digits; otherwise the default returns.
// Names in the wrong case and unknown names are ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, ParallelLoadTest,
    ::testing::ValuesIn(std::vector<LoadCase>{
        {"EmptyObject", "{}", 0.1, 1.0, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"OlderParallelOrbSpreads", R"({"ParallelOrb":0.5})", 0.5, 0.5, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"OlderContraparallelOrbSpreads", R"({"ContraparallelOrb":0.25})", 0.1, 1.0, "#FF2255CC", 0.25, 0.25, "#FFCC2222"},
        {"OlderOrbWinsOverPlaneOrb", R"({"ParallelOrb":2,"ParallelEclipticOrb":0.3})", 2, 2, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"OlderOrbClampedAfterSpreading", R"({"ParallelOrb":12})", 10, 10, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"OlderOrbNullIsAbsent", R"({"ParallelOrb":null,"ParallelEclipticOrb":0.3})", 0.3, 1.0, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"TwentyFiveClampedToTen", R"({"ParallelEquatorialOrb":25})", 0.1, 10, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"NegativeClampedToZero", R"({"ParallelEquatorialOrb":-1})", 0.1, 0, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"BoundsPass", R"({"ContraparallelEclipticOrb":0,"ContraparallelEquatorialOrb":10})", 0.1, 1.0, "#FF2255CC", 0, 10, "#FFCC2222"},
        {"ColourWord", R"({"ContraparallelColor":"Red"})", 0.1, 1.0, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"FourDigits", R"({"ContraparallelColor":"#ABCD"})", 0.1, 1.0, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"EightDigitsWithoutNumberSign", R"({"ContraparallelColor":"FFCC2233"})", 0.1, 1.0, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"NotHexadecimal", R"({"ContraparallelColor":"#FFCC22GG"})", 0.1, 1.0, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"SevenDigits", R"({"ContraparallelColor":"#FFCC222"})", 0.1, 1.0, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"EmptyColour", R"({"ContraparallelColor":""})", 0.1, 1.0, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"LowerCaseEightDigitsKept", R"({"ParallelColor":"#ff2255aa"})", 0.1, 1.0, "#ff2255aa", 0.1, 1.0, "#FFCC2222"},
        {"SixDigitsKept", R"({"ParallelColor":"#2255AA"})", 0.1, 1.0, "#2255AA", 0.1, 1.0, "#FFCC2222"},
        {"NullColour", R"({"ParallelColor":null})", 0.1, 1.0, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
        {"CaseSensitiveNames", R"({"parallelEclipticOrb":3,"Other":true})", 0.1, 1.0, "#FF2255CC", 0.1, 1.0, "#FFCC2222"},
    }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ParallelSettingsTest, AMissingFileGivesTheDefaults) {
    auto service = NewService();
    // Subscribes before the load so that an event raised during it would be counted.
    ChangeCounter changes(service->Changed());
    Await(service->LoadAsync());
    EXPECT_EQ(changes.Count(), 0);
    const auto& s = *service->Current();
    EXPECT_EQ(s.ParallelEclipticOrb, 0.1);
    EXPECT_EQ(s.ParallelEquatorialOrb, 1.0);
    EXPECT_EQ(s.ContraparallelEclipticOrb, 0.1);
    EXPECT_EQ(s.ContraparallelEquatorialOrb, 1.0);
    EXPECT_EQ(s.ParallelColor, "#FF2255CC");
    EXPECT_EQ(s.ContraparallelColor, "#FFCC2222");
}

TEST_F(ParallelSettingsTest, AnOlderFileIsRewrittenInTheCurrentForm) {
    Write(NatalFile, R"({"ParallelOrb":0.5,"ContraparallelOrb":0.75})");
    auto service = NewService();
    ChangeCounter changes(service->Changed());
    Await(service->LoadAsync());
    // Four orbs change, yet the load raises a single event.
    EXPECT_EQ(changes.Count(), 1);
    Await(service->SaveAsync());
    const std::string text = Read(NatalFile);
    EXPECT_TRUE(AllLinesEndWithCrLf(text));
    // The ordered JSON type keeps the keys as they stand in the file, so the list below also
    // checks their order. The default JSON type would sort them.
    ordered_json saved = ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : saved.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ParallelEclipticOrb", "ParallelEquatorialOrb", "ParallelColor",
                                              "ContraparallelEclipticOrb", "ContraparallelEquatorialOrb",
                                              "ContraparallelColor"}));
    // Each older value reached the plane orbs of its own aspect: 0.5 the parallel ones and 0.75
    // the contraparallel ones.
    EXPECT_EQ(saved["ParallelEquatorialOrb"], 0.5);
    EXPECT_EQ(saved["ContraparallelEclipticOrb"], 0.75);
}

TEST_F(ParallelSettingsTest, OlderOrbsSetInMemoryAreWrittenOnlyWhenPresentAndNotByASave) {
    // The file form writes the older orbs when present; a save writes a clone, which never has them.
    auto info = ParallelAspectSettingsService::TypeInfo();
    ParallelAspectSettings settings;
    settings.ParallelOrb = 3;
    ordered_json written = ordered_json::parse(info.Write(settings));
    EXPECT_EQ(written["ParallelOrb"], 3);
    EXPECT_FALSE(written.contains("ContraparallelOrb"));
    // Six regular keys plus the one older orb that was set.
    EXPECT_EQ(written.size(), 7u);

    auto service = NewService();
    // Sets an older orb on the live settings through the normal update path, so its absence from
    // the saved file is due to the save.
    Await(service->ApplyAsync([](ParallelAspectSettings& s) { s.ContraparallelOrb = 4; }));
    Await(service->SaveAsync());
    EXPECT_FALSE(ReadJson(NatalFile).contains("ContraparallelOrb"));
}

TEST_F(ParallelSettingsTest, ANullOrTextOrbMakesTheFileMalformedAndTheNextSaveBacksItUp) {
    // A null plane orb is malformed, although a null older orb is treated as absent. The last text
    // is valid JSON but an array where an object is needed.
    for (const char* content : {R"({"ParallelEclipticOrb":null})", R"({"ContraparallelEquatorialOrb":"2"})",
                                R"({"ParallelOrb":"2"})", "[0.1]"}) {
        // Removes the backup of the previous round, so the check at the end cannot pass on an old
        // file. In the first round there is nothing to remove, which is not an error.
        std::filesystem::remove(folder / (std::string(NatalFile) + ".bak"));
        Write(NatalFile, content);
        auto service = NewService();
        // The load must complete without throwing even though the file is unusable.
        Await(service->LoadAsync());
        EXPECT_EQ(service->Current()->ParallelEclipticOrb, 0.1) << content;
        EXPECT_EQ(service->Current()->ContraparallelEquatorialOrb, 1.0) << content;
        Await(service->SaveAsync());
        // The backup holds the original text unchanged, so the user's values survive being
        // replaced by defaults.
        EXPECT_EQ(Read(std::string(NatalFile) + ".bak"), content);
    }
}

// NaN and the infinities give the fallback, because clamping them would yield no meaningful orb.
// Finite values are clamped to 0 through 10 and ignore the fallback.
TEST(ParallelSettingsStaticTest, SanitizeOrbAndColor) {
    constexpr double Inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ParallelAspectSettingsService::SanitizeOrb(std::nan(""), 0.1), 0.1);
    EXPECT_EQ(ParallelAspectSettingsService::SanitizeOrb(Inf, 1.0), 1.0);
    EXPECT_EQ(ParallelAspectSettingsService::SanitizeOrb(-Inf, 1.0), 1.0);
    EXPECT_EQ(ParallelAspectSettingsService::SanitizeOrb(10.0000001, 1.0), 10);
    EXPECT_EQ(ParallelAspectSettingsService::SanitizeOrb(-0.0001, 1.0), 0);
    EXPECT_EQ(ParallelAspectSettingsService::SanitizeOrb(2.5, 1.0), 2.5);
    EXPECT_EQ(ParallelAspectSettingsService::SanitizeColor("#aBcDeF", "#FF000000"), "#aBcDeF");
    EXPECT_EQ(ParallelAspectSettingsService::SanitizeColor("", "#FF000000"), "#FF000000");
    EXPECT_EQ(ParallelAspectSettingsService::SanitizeColor("##FFFFFF", "#FF000000"), "#FF000000");
    // Has the nine characters of a valid eight-digit colour, so a check of length and number sign
    // alone would let the space through.
    EXPECT_EQ(ParallelAspectSettingsService::SanitizeColor("#FF 2255C", "#FF000000"), "#FF000000");
}

// The file name uses the unspaced member name and not the display name. A different result here
// would leave settings already saved under the old name unread.
TEST(ParallelSettingsStaticTest, FileNamesUseTheChartKindsMemberName) {
    EXPECT_EQ(ParallelAspectSettingsService::GetFileName(ChartType::Natal), "NatalDeclinationAspectSettings.json");
    EXPECT_EQ(ParallelAspectSettingsService::GetFileName(ChartType::SolarArcDirections),
              "SolarArcDirectionsDeclinationAspectSettings.json");
}

TEST_F(ParallelSettingsTest, EachKindHasItsOwnFileAndNamesItselfByDisplayName) {
    auto service = NewService(ChartType::PrimaryDirections);
    EXPECT_EQ(service->ChartType(), ChartType::PrimaryDirections);
    // Saving works without a load before it and creates the file.
    Await(service->SaveAsync());
    EXPECT_TRUE(Exists("PrimaryDirectionsDeclinationAspectSettings.json"));
    Lumo::EventSubscription<> failing(service->Changed(), [] { throw std::runtime_error("x"); });
    // The exception of the subscriber must not come out of the update. It ends up in the log,
    // where the display name with its space tells which kind of chart was concerned.
    Await(service->ApplyAsync([](ParallelAspectSettings& s) { s.ParallelEclipticOrb = 0.2; }));
    EXPECT_TRUE(logger->Contains("A Primary Directions chart parallel aspect settings Changed subscriber threw"));
}

// Both directions are covered: the older orb of the source is not copied, and the one already in
// the target is not cleared.
TEST(ParallelSettingsStaticTest, CopyFromLeavesTheOlderOrbsAlone) {
    ParallelAspectSettings source;
    source.ParallelEclipticOrb = 0.4;
    source.ContraparallelColor = "#12345678";
    source.ParallelOrb = 5;
    ParallelAspectSettings target;
    target.ContraparallelOrb = 6;
    target.CopyFrom(source);
    EXPECT_EQ(target.ParallelEclipticOrb, 0.4);
    EXPECT_EQ(target.ContraparallelColor, "#12345678");
    EXPECT_FALSE(target.ParallelOrb.has_value());
    EXPECT_EQ(target.ContraparallelOrb, 6);
}
