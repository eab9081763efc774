/*
 * Drives the chart settings service through real files in a data folder, and the settings document
 * on its own. The usual path is to write a file, create a service, load, save and compare the
 * saved file. Loading either rejects the whole file as malformed or repairs single values, and
 * saving writes the complete document. A service reads its file once, at the first load or save,
 * so a test that needs another read creates another service. Changes go through ApplyAsync, which
 * raises Changed, while saving raises nothing. The last tests let changes and saves overlap and
 * expect the newest values on disk.
 */
#include "SettingsTestSupport.h"

#include "AppServices.SwissEph/ChartSettings.h"
#include "AppServices.SwissEph/ChartSettingsService.h"
#include "Common/Exceptions.h"

#include "TestSupport/Await.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Lumo::AppServices::SwissEph;
using Lumo::Logging::LogLevel;
using SettingsTests::AllLinesEndWithCrLf;
using SettingsTests::ChangeCounter;
using SettingsTests::WithoutCarriageReturns;
using TestSupport::Await;
using nlohmann::ordered_json;

namespace {

constexpr const char* FileName = "ChartSettings.json";

// The golden file comes from the source tree and is compared as text, so key order, indentation
// and number format all count. It ends with a line feed, which the saved files do not have; the
// comparisons therefore append one and strip the carriage returns.
std::string GoldenDefaults() {
    return TestSupport::ReadFile(TestSupport::SourceDir() / "tests/AppServices.SwissEph/Data/ChartSettings.defaults.json");
}

class ChartSettingsServiceTest : public SettingsTests::DataFolderTest {
protected:
    // Each call gives a service that has read nothing yet, on the same folder and logger. Creating
    // a second one is how the tests play the next program start.
    std::unique_ptr<ChartSettingsService> NewService() { return std::make_unique<ChartSettingsService>(appData, logger); }

    // Loads `text` as the file, saves the result and gives the saved JSON.
    ordered_json LoadAndResave(const std::string& text) {
        // The file has to be written before the service is created and loaded, since later changes
        // on disk are not picked up.
        Write(FileName, text);
        auto service = NewService();
        Await(service->LoadAsync());
        Await(service->SaveAsync());
        return ReadJson(FileName);
    }
};

} // namespace

TEST_F(ChartSettingsServiceTest, WithoutAFileTheDefaultsStayAndTheFirstSaveWritesTheGoldenFile) {
    auto service = NewService();
    // Subscribed before the load, or a notification raised by it would be missed.
    ChangeCounter changes(service->Changed());
    auto before = service->Current();
    Await(service->LoadAsync());
    EXPECT_EQ(changes.Count(), 0);
    // Compares the document pointers, not the values: without a file the load must not even put an
    // equal new document in place.
    EXPECT_EQ(service->Current(), before);

    Await(service->SaveAsync());
    const std::string written = Read(FileName);
    EXPECT_TRUE(AllLinesEndWithCrLf(written));
    EXPECT_EQ(WithoutCarriageReturns(written) + "\n", GoldenDefaults());
}

TEST_F(ChartSettingsServiceTest, TheGoldenFileLoadsAsTheDefaultsAndIsWrittenBackUnchanged) {
    Write(FileName, GoldenDefaults());
    auto service = NewService();
    ChangeCounter changes(service->Changed());
    Await(service->LoadAsync());
    // One notification although each value equals its default. Changed tells that a file was taken
    // in, not that something differs.
    EXPECT_EQ(changes.Count(), 1);

    const ChartSettings defaults;
    const ChartSettings& loaded = *service->Current();
    EXPECT_EQ(loaded.SignColors, defaults.SignColors);
    EXPECT_EQ(loaded.BodyColors, defaults.BodyColors);
    EXPECT_EQ(loaded.DefaultLocationName, "New York NY, USA");
    EXPECT_EQ(loaded.DefaultHouseSystem, Lumo::SwissEphemeris::HouseSystem::WholeSign);
    EXPECT_EQ(loaded.MundaneOrientation, Lumo::ChartContracts::ChartOrientation::Zodiac);
    // Exact comparison of doubles is intended: the text 0.84 in the file has to parse to the same
    // double as the literal here.
    EXPECT_EQ(loaded.OuterBandInnerRadius, 0.84);
    EXPECT_EQ(loaded.InnerBandInnerRadius, 0.69);
    EXPECT_EQ(loaded.ToDirectionSettings(), defaults.ToDirectionSettings());
    EXPECT_EQ(loaded.ToSolarArcSettings(), defaults.ToSolarArcSettings());
    EXPECT_EQ(loaded.ToProgressionSettings(), defaults.ToProgressionSettings());

    Await(service->SaveAsync());
    EXPECT_EQ(WithoutCarriageReturns(Read(FileName)) + "\n", GoldenDefaults());
}

TEST(ChartSettingsTest, DefaultColoursFollowTheElementsAndTheBodyTable) {
    auto signs = ChartSettings::CreateDefaultSignColors();
    ASSERT_EQ(signs.size(), 12u);
    // The four positions checked cover one sign of each element, so a table shifted by one sign
    // would show.
    EXPECT_EQ(signs[0], "#FFC0392B"); // Aries, fire
    EXPECT_EQ(signs[5], "#FF2E7D32"); // Virgo, earth
    EXPECT_EQ(signs[10], "#FFB8960B"); // Aquarius, air
    EXPECT_EQ(signs[11], "#FF1E64B4"); // Pisces, water
    auto bodies = ChartSettings::CreateDefaultBodyColors();
    ASSERT_EQ(bodies.size(), 34u);
    // Position and body number are different things in this list: position 10 holds body 55. Code
    // that needs the colour of a body has to search by the number.
    EXPECT_EQ(bodies[10], (std::pair<std::int32_t, std::string>{55, "#FF7D5BC7"}));
    EXPECT_EQ(bodies.back(), (std::pair<std::int32_t, std::string>{1003, "#FF6E6E68"}));
    // 1003 is the last body with a default colour. 1004 has none in the table, though a settings
    // file may still hold an entry for it.
    EXPECT_TRUE(std::none_of(bodies.begin(), bodies.end(), [](const auto& e) { return e.first == 1004; }));
    // Each call builds new objects.
    auto again = ChartSettings::CreateDefaultSignColors();
    again[0] = "changed";
    EXPECT_EQ(ChartSettings::CreateDefaultSignColors()[0], "#FFC0392B");
}

TEST(ChartSettingsTest, CopyFromCopiesTheCurrentKeysButNotTheLegacyOnes) {
    ChartSettings source;
    // The values set here differ from the defaults, otherwise a field that CopyFrom forgets would
    // go unnoticed. The house system is reset for that reason, as its default is a value and not
    // null.
    source.SignColors[3] = "#00000000";
    // The larger number comes first on purpose: the list is a sequence of pairs, so the copy has
    // to keep this order to compare equal.
    source.BodyColors = {{1004, "#FF010203"}, {0, "#FF040506"}};
    source.DefaultHouseSystem.reset();
    source.DefaultProgressionMaxYears = 12;
    source.InnerBandInnerRadius = 0.5;
    // The two Legacy fields only carry old keys from a file until loading moves them. Copying them
    // would bring an old value into a document that is already converted.
    source.LegacyCoordinateFormat = Lumo::ChartContracts::CoordinateDisplayFormat::CycleAngles;
    source.LegacyShowChartInformation = true;
    ChartSettings copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.SignColors, source.SignColors);
    EXPECT_EQ(copy.BodyColors, source.BodyColors);
    EXPECT_FALSE(copy.DefaultHouseSystem.has_value());
    EXPECT_EQ(copy.DefaultProgressionMaxYears, 12);
    EXPECT_EQ(copy.InnerBandInnerRadius, 0.5);
    EXPECT_FALSE(copy.LegacyCoordinateFormat.has_value());
    EXPECT_FALSE(copy.LegacyShowChartInformation.has_value());
    // The copy's lists are its own.
    source.SignColors[3] = "#11111111";
    EXPECT_EQ(copy.SignColors[3], "#00000000");
}

TEST(ChartSettingsTest, TechniqueRecordsRoundTripThroughTheDocument) {
    using namespace Lumo::SwissEphemeris;
    ChartSettings settings;
    // The values are picked away from the defaults, so a member that is not carried over shows
    // when the record is built again from the document.
    settings.ApplyDirectionSettings(PrimaryDirectionSettings(DirectionMethod::PositionCircle, DirectionFrame::Mundane,
                                                             DirectionLatitudeMode::PromissorOnly, ConverseDefinition::Modern,
                                                             DirectionKey::UserDefined, 0.75, YearReckoning::Prophetic));
    settings.ApplySolarArcSettings(SolarArcDirectionSettings(SolarArcRate::UserDefined, 1.5, ProgressionDayType::Q1Bija,
                                                             ArcMultiple::NegativeHalf, YearReckoning::Prophetic));
    settings.ApplyProgressionSettings(SecondaryProgressionSettings(SecondaryProgressionRate::Minor, 2.5,
                                                                   ProgressionDayType::Q1Bija,
                                                                   ProgressedAngleMethod::NaibodRightAscension,
                                                                   YearReckoning::Prophetic));
    EXPECT_EQ(settings.DefaultDirectionKey, DirectionKey::UserDefined);
    EXPECT_EQ(settings.DefaultDirectionUserKeyRate, 0.75);
    EXPECT_EQ(settings.DefaultSolarArcMultiple, ArcMultiple::NegativeHalf);
    EXPECT_EQ(settings.DefaultProgressedAngleMethod, ProgressedAngleMethod::NaibodRightAscension);
    EXPECT_EQ(settings.ToDirectionSettings().ToString(),
              PrimaryDirectionSettings(DirectionMethod::PositionCircle, DirectionFrame::Mundane,
                                       DirectionLatitudeMode::PromissorOnly, ConverseDefinition::Modern,
                                       DirectionKey::UserDefined, 0.75, YearReckoning::Prophetic)
                  .ToString());
    EXPECT_EQ(settings.ToSolarArcSettings().UserRate(), 1.5);
    EXPECT_EQ(settings.ToProgressionSettings().Rate(), SecondaryProgressionRate::Minor);

    // A rate written in through a change is refused by the record when the user rate is chosen.
    settings.DefaultSolarArcUserRate = 0;
    EXPECT_THROW(settings.ToSolarArcSettings(), Lumo::ArgumentOutOfRangeException);
}

// ---- Sanitising: each case loads a file holding `Input` and checks what the next save writes.

namespace {
// One rule for repairing a file that is readable but holds values out of range. Input and Expected
// are members without the outer braces, which the test adds.
struct SanitizeCase {
    const char* Name;
    const char* Input;    // members of the file's object
    // May be null; then the case checks only that the old keys are gone and the document is
    // complete.
    const char* Expected; // members the saved file must hold, with these values
};

// Uses WithParamInterface because the fixture already derives from a test class; TestWithParam
// would bring in a second test base.
class ChartSettingsSanitizeTest : public ChartSettingsServiceTest, public ::testing::WithParamInterface<SanitizeCase> {};

std::string DefaultSigns() { return ordered_json(ChartSettings::CreateDefaultSignColors()).dump(); }
} // namespace

TEST_P(ChartSettingsSanitizeTest, SavedValues) {
    const auto& c = GetParam();
    ordered_json saved = LoadAndResave(std::string("{") + c.Input + "}");
    // A null Expected becomes "{}", so the loop below has nothing to compare.
    ordered_json expected = ordered_json::parse(std::string("{") + (c.Expected ? c.Expected : "") + "}");
    for (const auto& [key, value] : expected.items()) {
        // Checked before the subscript, which on a JSON object that is not const would insert a
        // null member for a missing key and so spoil the size check at the end.
        ASSERT_TRUE(saved.contains(key)) << key;
        // JSON numbers compare by value, so an expected 1 also matches a saved 1.0.
        EXPECT_EQ(saved[key], value) << key;
    }
    EXPECT_FALSE(saved.contains("CoordinateFormat"));
    EXPECT_FALSE(saved.contains("ShowChartInformation"));
    // Whatever the input held, the saved file has the full set of 40 keys. A smaller number means
    // a setting is no longer written, a larger one that an unknown or old key got through. Adding
    // a setting means changing this number.
    EXPECT_EQ(saved.size(), 40u);
}

// An undefined enumeration value goes back to its default, which is 1 for MundaneOrientation.
// Years are clamped to 1 to 360, so 361 becomes 360, and rates of zero or less become 1. A radius
// out of range is replaced alone: 1.0 with 0.3 gives 0.84 with 0.3. Two valid radii that do not
// fit together are both replaced: 0.5 + 0.4 = 0.9 is too small, 0.9 + 0.2 = 1.1 is kept. An old
// key overrides the new one before the check, so CoordinateFormat 7 ends as 0 although the new key
// held 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChartSettingsSanitizeTest,
    ::testing::ValuesIn(std::vector<SanitizeCase>{
        {"SignColorsEleven", R"("SignColors":["1","2","3","4","5","6","7","8","9","10","11"])", nullptr},
        {"SignColorsThirteen", R"("SignColors":["1","2","3","4","5","6","7","8","9","10","11","12","13"])", nullptr},
        {"SignColorsNull", R"("SignColors":null)", nullptr},
        {"SignColorsTwelveKeptUnchecked", R"("SignColors":["a","b","c","d","e","f","g","h","i","j","k","l"])",
         R"("SignColors":["a","b","c","d","e","f","g","h","i","j","k","l"])"},
        {"BodyColorsEmptyStaysEmpty", R"("BodyColors":{})", R"("BodyColors":{})"},
        {"BodyColorsNull", R"("BodyColors":null)", nullptr},
        {"BodyColorsTakenAsRead", R"("BodyColors":{"1004":"not a colour","-3":"#FF000000"})",
         R"("BodyColors":{"1004":"not a colour","-3":"#FF000000"})"},
        {"DefaultBodyColorEmptyStays", R"("DefaultBodyColor":"")", R"("DefaultBodyColor":"")"},
        {"DefaultBodyColorNull", R"("DefaultBodyColor":null)", R"("DefaultBodyColor":"#FF6B7280")"},
        {"LocationBlanks", R"("DefaultLocationName":"   ")", R"("DefaultLocationName":"New York NY, USA")"},
        {"LocationEmpty", R"("DefaultLocationName":"")", R"("DefaultLocationName":"New York NY, USA")"},
        {"LocationNoBreakSpace", R"("DefaultLocationName":"\u00a0\t")", R"("DefaultLocationName":"New York NY, USA")"},
        {"LocationNull", R"("DefaultLocationName":null)", R"("DefaultLocationName":"New York NY, USA")"},
        {"LocationKept", R"("DefaultLocationName":"Z\u00fcrich")", R"("DefaultLocationName":"Z\u00fcrich")"},
        {"RadiiSumTooSmall", R"("OuterBandInnerRadius":0.5,"InnerBandInnerRadius":0.4)",
         R"("OuterBandInnerRadius":0.84,"InnerBandInnerRadius":0.69)"},
        {"RadiiInnerNotBelowOuter", R"("OuterBandInnerRadius":0.84,"InnerBandInnerRadius":0.9)",
         R"("OuterBandInnerRadius":0.84,"InnerBandInnerRadius":0.69)"},
        {"RadiiKept", R"("OuterBandInnerRadius":0.9,"InnerBandInnerRadius":0.2)",
         R"("OuterBandInnerRadius":0.9,"InnerBandInnerRadius":0.2)"},
        {"OuterOneFallsBackAlone", R"("OuterBandInnerRadius":1.0,"InnerBandInnerRadius":0.3)",
         R"("OuterBandInnerRadius":0.84,"InnerBandInnerRadius":0.3)"},
        {"InnerZeroFallsBackAlone", R"("OuterBandInnerRadius":0.95,"InnerBandInnerRadius":0)",
         R"("OuterBandInnerRadius":0.95,"InnerBandInnerRadius":0.69)"},
        {"LegacyCoordinateFormatMoved", R"("CoordinateFormat":1,"DefaultCoordinateFormat":0)",
         R"("DefaultCoordinateFormat":1)"},
        {"LegacyCoordinateFormatUndefined", R"("CoordinateFormat":7,"DefaultCoordinateFormat":1)",
         R"("DefaultCoordinateFormat":0)"},
        {"LegacyCoordinateFormatNullIgnored", R"("CoordinateFormat":null,"DefaultCoordinateFormat":1)",
         R"("DefaultCoordinateFormat":1)"},
        {"LegacyShowChartInformationMoved", R"("ShowChartInformation":true,"DefaultShowChartInformation":false)",
         R"("DefaultShowChartInformation":true)"},
        {"LegacyShowChartInformationFalseWins", R"("ShowChartInformation":false,"DefaultShowChartInformation":true)",
         R"("DefaultShowChartInformation":false)"},
        {"HouseSystemNullStaysNull", R"("DefaultHouseSystem":null)", R"("DefaultHouseSystem":null)"},
        {"HouseSystemUndefined", R"("DefaultHouseSystem":90)", R"("DefaultHouseSystem":87)"},
        {"HouseSystemPlacidusKept", R"("DefaultHouseSystem":80)", R"("DefaultHouseSystem":80)"},
        {"HouseSystemMissing", R"("Unrelated":1)", R"("DefaultHouseSystem":87)"},
        {"UnknownEnumerationValues",
         R"("DefaultCoordinateFormat":2,"DefaultZodiacSystem":2,"DefaultCoordinateOrigin":3,"DefaultReferencePlane":-1,)"
         R"("MundaneOrientation":2,"NatalOrientation":5,"TransitOrientation":-2,"PrimaryDirectionsOrientation":9,)"
         R"("SolarArcDirectionsOrientation":2,"SecondaryProgressionsOrientation":100,"DefaultParallelAspectDisplay":4,)"
         R"("DefaultDirectionMethod":2,"DefaultDirectionFrame":2,"DefaultDirectionLatitudeMode":4,)"
         R"("DefaultConverseDefinition":2,"DefaultDirectionKey":7,"DefaultYearReckoning":2,"DefaultSolarArcRate":4,)"
         R"("DefaultSolarArcDayType":2,"DefaultSolarArcMultiple":6,"DefaultSolarArcYearReckoning":-1,)"
         R"("DefaultProgressionRate":4,"DefaultProgressionDayType":2,"DefaultProgressedAngleMethod":4,)"
         R"("DefaultProgressionYearReckoning":2)",
         R"("DefaultCoordinateFormat":0,"DefaultZodiacSystem":0,"DefaultCoordinateOrigin":0,"DefaultReferencePlane":0,)"
         R"("MundaneOrientation":1,"NatalOrientation":0,"TransitOrientation":0,"PrimaryDirectionsOrientation":0,)"
         R"("SolarArcDirectionsOrientation":0,"SecondaryProgressionsOrientation":0,"DefaultParallelAspectDisplay":0,)"
         R"("DefaultDirectionMethod":0,"DefaultDirectionFrame":0,"DefaultDirectionLatitudeMode":0,)"
         R"("DefaultConverseDefinition":0,"DefaultDirectionKey":0,"DefaultYearReckoning":0,"DefaultSolarArcRate":0,)"
         R"("DefaultSolarArcDayType":0,"DefaultSolarArcMultiple":0,"DefaultSolarArcYearReckoning":0,)"
         R"("DefaultProgressionRate":0,"DefaultProgressionDayType":0,"DefaultProgressedAngleMethod":0,)"
         R"("DefaultProgressionYearReckoning":0)"},
        {"HighestDefinedEnumerationValuesKept",
         R"("DefaultCoordinateOrigin":2,"MundaneOrientation":0,"DefaultParallelAspectDisplay":3,)"
         R"("DefaultDirectionLatitudeMode":3,"DefaultDirectionKey":6,"DefaultSolarArcRate":3,"DefaultSolarArcMultiple":5,)"
         R"("DefaultProgressionRate":3,"DefaultProgressedAngleMethod":3)",
         R"("DefaultCoordinateOrigin":2,"MundaneOrientation":0,"DefaultParallelAspectDisplay":3,)"
         R"("DefaultDirectionLatitudeMode":3,"DefaultDirectionKey":6,"DefaultSolarArcRate":3,"DefaultSolarArcMultiple":5,)"
         R"("DefaultProgressionRate":3,"DefaultProgressedAngleMethod":3)"},
        {"MaxYearsZeroNegativeAndTooMany",
         R"("DefaultDirectionMaxYears":0,"DefaultSolarArcMaxYears":-5,"DefaultProgressionMaxYears":361)",
         R"("DefaultDirectionMaxYears":1,"DefaultSolarArcMaxYears":1,"DefaultProgressionMaxYears":360)"},
        {"MaxYearsBoundsKept", R"("DefaultDirectionMaxYears":360,"DefaultSolarArcMaxYears":1,"DefaultProgressionMaxYears":45)",
         R"("DefaultDirectionMaxYears":360,"DefaultSolarArcMaxYears":1,"DefaultProgressionMaxYears":45)"},
        {"RatesZeroOrNegative",
         R"("DefaultDirectionUserKeyRate":0,"DefaultSolarArcUserRate":-2.5,"DefaultProgressionUserRate":-0.0)",
         R"("DefaultDirectionUserKeyRate":1,"DefaultSolarArcUserRate":1,"DefaultProgressionUserRate":1)"},
        {"RateRuleWhateverTheRateChoice", R"("DefaultSolarArcRate":3,"DefaultSolarArcUserRate":0)",
         R"("DefaultSolarArcRate":3,"DefaultSolarArcUserRate":1)"},
        {"PositiveRatesKept",
         R"("DefaultDirectionUserKeyRate":0.9856,"DefaultSolarArcUserRate":2,"DefaultProgressionUserRate":1e-9)",
         R"("DefaultDirectionUserKeyRate":0.9856,"DefaultSolarArcUserRate":2,"DefaultProgressionUserRate":1e-9)"},
        {"BooleansAsRead", R"("DefaultShowChartInformation":true,"DefaultShowBodyLatitude":true)",
         R"("DefaultShowChartInformation":true,"DefaultShowBodyLatitude":true)"},
        {"KeysAreCaseSensitiveAndUnknownOnesSkipped", R"("defaultDirectionMaxYears":5,"Extra":{"a":[1,2]})",
         R"("DefaultDirectionMaxYears":90)"},
    }),
    [](const auto& info) { return std::string(info.param.Name); });

// The cases above with a null Expected check that the default sign or body colours came back.
TEST_F(ChartSettingsServiceTest, NullOrMiscountedListsComeBackAsTheDefaults) {
    for (const char* input : {R"("SignColors":["1","2","3","4","5","6","7","8","9","10","11"])", R"("SignColors":null)",
                              R"("BodyColors":null)"}) {
        ordered_json saved = LoadAndResave(std::string("{") + input + "}");
        // Both lists are checked for each input, so repairing one list must also leave the other
        // at its defaults.
        EXPECT_EQ(saved["SignColors"].dump(), DefaultSigns()) << input;
        EXPECT_EQ(saved["BodyColors"].size(), 34u) << input;
        // The saved object keeps the order of the list, and body 0 leads the default table.
        EXPECT_EQ(saved["BodyColors"].begin().key(), "0") << input;
    }
}

// ---- Malformed files: the defaults stay, the load is degraded and the next save backs the file up.

namespace {
// A file that has to be rejected as a whole. Unlike the Input of a SanitizeCase, Content is the
// entire file and is written as it stands.
struct MalformedCase {
    const char* Name;
    const char* Content;
};
class ChartSettingsMalformedTest : public ChartSettingsServiceTest, public ::testing::WithParamInterface<MalformedCase> {};
} // namespace

TEST_P(ChartSettingsMalformedTest, DefaultsStayAndTheNextSaveBacksTheFileUp) {
    // Kept as a string so that the backup can be compared with it byte for byte at the end.
    const std::string content = GetParam().Content;
    Write(FileName, content);
    auto service = NewService();
    ChangeCounter changes(service->Changed());
    Await(service->LoadAsync());
    // A rejected file changes nothing, so subscribers are not told.
    EXPECT_EQ(changes.Count(), 0);
    EXPECT_EQ(service->Current()->DefaultZodiacSystem, Lumo::SwissEphemeris::ZodiacSystem::Tropical);
    // Also proves that nothing is taken over in part: the first case holds a valid 5 for this key
    // beside the bad value, and 90 must remain.
    EXPECT_EQ(service->Current()->DefaultDirectionMaxYears, 90);
    EXPECT_TRUE(logger->Contains("is malformed; treating it as absent"));

    Await(service->SaveAsync());
    // The save is about to replace content that could not be read, so that content is first kept
    // under the .bak name. Without it the user's file would be lost at the first save.
    EXPECT_EQ(Read(std::string(FileName) + ".bak"), content);
    EXPECT_EQ(WithoutCarriageReturns(Read(FileName)) + "\n", GoldenDefaults());
}

// One value of the wrong type is enough to reject the file, in contrast to a value of the right
// type that is out of range, which is repaired. Null is rejected for integers, booleans and
// enumerations such as NatalOrientation, but accepted for texts, lists and the house system.
// 3000000000 exceeds the largest 32-bit integer, 2147483647, so it counts as malformed and is not
// clamped to 360.
INSTANTIATE_TEST_SUITE_P(
    Files, ChartSettingsMalformedTest,
    ::testing::ValuesIn(std::vector<MalformedCase>{
        {"TextForEnumeration", R"({"DefaultZodiacSystem":"Sidereal","DefaultDirectionMaxYears":5})"},
        {"QuotedNumber", R"({"DefaultDirectionMaxYears":"5"})"},
        {"TextForRate", R"({"DefaultSolarArcUserRate":"1.5"})"},
        {"NullForInteger", R"({"DefaultDirectionMaxYears":null})"},
        {"NullForBoolean", R"({"DefaultShowBodyLatitude":null})"},
        {"NullForEnumeration", R"({"NatalOrientation":null})"},
        {"NumberForBoolean", R"({"DefaultShowChartInformation":1})"},
        {"FractionForInteger", R"({"DefaultDirectionMaxYears":5.5})"},
        {"IntegerBeyond32Bits", R"({"DefaultDirectionMaxYears":3000000000})"},
        {"BodyNumberNotInteger", R"({"BodyColors":{"Sun":"#FFB8860B"}})"},
        {"BodyNumberFraction", R"({"BodyColors":{"1.5":"#FFB8860B"}})"},
        {"NumberForText", R"({"DefaultLocationName":5})"},
        {"NumberInSignColors", R"({"SignColors":[1,2,3,4,5,6,7,8,9,10,11,12]})"},
        {"ObjectForSignColors", R"({"SignColors":{}})"},
        {"NamedFloatLiteral", R"({"OuterBandInnerRadius":NaN})"},
        {"TrailingComma", R"({"DefaultDirectionMaxYears":5,})"},
        {"Comment", "{/* years */\"DefaultDirectionMaxYears\":5}"},
        {"ArrayDocument", "[1,2,3]"},
        {"Truncated", R"({"DefaultDirectionMaxYears":5)"},
    }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ChartSettingsServiceTest, NullFileAndEmptyFileKeepTheDefaultsWithoutABackup) {
    // Neither content holds any settings that could be lost, so both count as no file at all and
    // the save makes no backup.
    for (const char* content : {"null", ""}) {
        Write(FileName, content);
        auto service = NewService();
        Await(service->LoadAsync());
        EXPECT_EQ(service->Current()->DefaultDirectionMaxYears, 90);
        Await(service->SaveAsync());
        EXPECT_FALSE(Exists(std::string(FileName) + ".bak")) << content;
    }
}

// ---- Loading, changing and saving.

TEST_F(ChartSettingsServiceTest, TwoLoadsBeforeCompletionShareOneLoadAndOneChange) {
    Write(FileName, R"({"DefaultDirectionMaxYears":42})");
    auto service = NewService();
    ChangeCounter changes(service->Changed());
    // Both loads are started before either is awaited, so the second finds the first possibly
    // still running and has to join it. A second read of its own would raise Changed twice.
    auto first = service->LoadAsync();
    auto second = service->LoadAsync();
    Await(first);
    Await(second);
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(service->Current()->DefaultDirectionMaxYears, 42);

    // The file is never read again.
    Write(FileName, R"({"DefaultDirectionMaxYears":43})");
    Await(service->LoadAsync());
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(service->Current()->DefaultDirectionMaxYears, 42);
}

TEST_F(ChartSettingsServiceTest, SaveBeforeAnyLoadReadsTheFileFirst) {
    Write(FileName, R"({"DefaultDirectionMaxYears":50,"CoordinateFormat":1})");
    auto service = NewService();
    // The save has to load first. Otherwise it would write the default 90 over the 50 in the file,
    // and the user's settings would be gone without ever having been read.
    Await(service->SaveAsync());
    EXPECT_EQ(service->Current()->DefaultDirectionMaxYears, 50);
    ordered_json saved = ReadJson(FileName);
    EXPECT_EQ(saved["DefaultDirectionMaxYears"], 50);
    // The old key was moved to its new name by the load hidden inside the save.
    EXPECT_EQ(saved["DefaultCoordinateFormat"], 1);
    EXPECT_FALSE(saved.contains("CoordinateFormat"));
}

TEST_F(ChartSettingsServiceTest, AppliedValuesAreWrittenAsTheyAreAndClampedOnlyAtTheNextLoad) {
    auto service = NewService();
    Await(service->LoadAsync());
    ChangeCounter changes(service->Changed());
    // 500 is above the limit of 360. ApplyAsync does not check values, so both the document and
    // the file carry it until a service loads that file and clamps it.
    Await(service->ApplyAsync([](ChartSettings& s) { s.DefaultDirectionMaxYears = 500; }));
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(service->Current()->DefaultDirectionMaxYears, 500);
    Await(service->SaveAsync());
    EXPECT_EQ(ReadJson(FileName)["DefaultDirectionMaxYears"], 500);
    EXPECT_EQ(changes.Count(), 1); // saving raises nothing

    auto next = NewService();
    Await(next->LoadAsync());
    EXPECT_EQ(next->Current()->DefaultDirectionMaxYears, 360);
}

TEST_F(ChartSettingsServiceTest, AnUnwritableNumberFailsTheSaveAndLeavesTheFile) {
    auto service = NewService();
    Await(service->SaveAsync());
    const std::string before = Read(FileName);
    // NaN has no form in JSON, so writing the document fails. The change itself is accepted, as it
    // is not checked.
    Await(service->ApplyAsync([](ChartSettings& s) { s.OuterBandInnerRadius = std::nan(""); }));
    EXPECT_THROW(Await(service->SaveAsync()), Lumo::JsonException);
    // The failure must come before the file is touched; a partly written file would lose the last
    // good settings.
    EXPECT_EQ(Read(FileName), before);
    // The gate was released: a repaired document saves.
    Await(service->ApplyAsync([](ChartSettings& s) { s.OuterBandInnerRadius = 0.8; }));
    Await(service->SaveAsync());
    EXPECT_EQ(ReadJson(FileName)["OuterBandInnerRadius"], 0.8);
}

TEST_F(ChartSettingsServiceTest, NonAsciiTextIsEscapedAndReadBack) {
    auto service = NewService();
    // The literal is split after \xB8 because a hex escape takes in every hex digit that follows,
    // and the b of "benhavn" is one.
    Await(service->ApplyAsync([](ChartSettings& s) { s.DefaultLocationName = "K\xC3\xB8" "benhavn \"<&>\""; }));
    Await(service->SaveAsync());
    EXPECT_NE(Read(FileName).find(R"("K\u00f8benhavn \"<&>\"")"), std::string::npos);
    auto next = NewService();
    Await(next->LoadAsync());
    EXPECT_EQ(next->Current()->DefaultLocationName, "K\xC3\xB8" "benhavn \"<&>\"");
}

TEST_F(ChartSettingsServiceTest, AThrowingSubscriberIsLoggedAndTheOthersStillRun) {
    auto service = NewService();
    std::vector<int> called;
    // The subscriptions are declared after the service and the vector, so they are destroyed
    // before the objects they refer to.
    Lumo::EventSubscription<> first(service->Changed(), [&] { called.push_back(1); });
    Lumo::EventSubscription<> second(service->Changed(), [&] {
        // Records the call before throwing, so the order below shows this subscriber too.
        called.push_back(2);
        throw Lumo::InvalidOperationException("subscriber failure");
    });
    Lumo::EventSubscription<> third(service->Changed(), [&] { called.push_back(3); });
    // The exception of a subscriber must not reach the caller who applied the change.
    EXPECT_NO_THROW(Await(service->ApplyAsync([](ChartSettings& s) { s.DefaultShowBodyLatitude = true; })));
    EXPECT_THAT(called, ::testing::ElementsAre(1, 2, 3));
    auto entries = logger->Entries();
    auto errors = std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.Level == LogLevel::Error; });
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(logger->Contains("A chart settings Changed subscriber threw; the remaining subscribers still run"));
    // The change stands although a subscriber failed.
    EXPECT_TRUE(service->Current()->DefaultShowBodyLatitude);
}

// ---- Overlapping saves: the file ends with the newest values.

namespace {
// Applies and saves `count` values in turn, starting at `first`, and waits for each step before
// the next. The service is taken by reference and has to outlive the task.
QCoro::Task<void> ApplyAndSaveRepeatedly(ChartSettingsService& service, int first, int count) {
    for (int i = 0; i < count; ++i) {
        // The value is captured by copy, so it does not depend on the loop variable when the
        // change runs.
        auto apply = service.ApplyAsync([value = first + i](ChartSettings& s) { s.DefaultSolarArcMaxYears = value; });
        co_await apply;
        auto save = service.SaveAsync();
        co_await save;
    }
}
} // namespace

TEST_F(ChartSettingsServiceTest, OverlappingSavesLeaveTheLastAppliedState) {
    auto service = NewService();
    std::vector<QCoro::Task<void>> saves;
    for (int value = 1; value <= 20; ++value) {
        // The change is awaited but the save below is not. When a save gets to write, the document
        // may already hold a later value, so an older save must not finish last with older
        // content.
        Await(service->ApplyAsync([value](ChartSettings& s) { s.DefaultDirectionMaxYears = value; }));
        saves.push_back(service->SaveAsync()); // none awaited yet: they overlap
    }
    // Awaiting each save also brings out the exception of one that failed.
    for (auto& save : saves) Await(save);
    EXPECT_EQ(ReadJson(FileName)["DefaultDirectionMaxYears"], 20);
}

TEST_F(ChartSettingsServiceTest, InterleavedChangesAndSavesOfSeveralTasksLeaveTheLastAppliedState) {
    auto service = NewService();
    // Loaded beforehand, so the tasks compete only in changes and saves and not in the first read.
    Await(service->LoadAsync());
    // The three tasks use separate ranges, 100 to 114, 200 to 214 and 300 to 314, so a wrong value
    // in a failure message tells which task wrote it.
    auto a = ApplyAndSaveRepeatedly(*service, 100, 15);
    auto b = ApplyAndSaveRepeatedly(*service, 200, 15);
    auto c = ApplyAndSaveRepeatedly(*service, 300, 15);
    Await(a);
    Await(b);
    Await(c);
    // Which task comes last depends on how they interleave, so the file is compared with the
    // document in memory and not with a fixed number.
    EXPECT_EQ(ReadJson(FileName)["DefaultSolarArcMaxYears"], service->Current()->DefaultSolarArcMaxYears);
}

namespace {
// Runs one save and counts its end. Exceptions are caught here because nobody awaits this task, so
// a failure would otherwise go unseen. The counters are references to locals of the test, which
// therefore has to wait for `done` before it leaves.
QCoro::Task<void> SaveAndCount(ChartSettingsService& service, std::atomic<int>& done, std::atomic<int>& failed) {
    try {
        auto save = service.SaveAsync();
        co_await save;
    } catch (...) {
        ++failed;
    }
    // Raised last and after a failure as well: once `done` has reached the total, `failed` is
    // final.
    ++done;
}
} // namespace

TEST_F(ChartSettingsServiceTest, ChangesAndSavesFromSeveralThreadsLeaveTheLastAppliedState) {
    auto service = NewService();
    Await(service->LoadAsync());
    constexpr int Threads = 4;
    constexpr int PerThread = 10;
    std::atomic<int> counter{0};
    std::atomic<int> done{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < PerThread; ++i) {
                // The number is drawn inside the change, so it follows the order in which changes
                // are applied. With changes applied one at a time, the last one holds 40. Drawn
                // outside, a thread could apply an older number after a newer one.
                auto apply = service->ApplyAsync([&](ChartSettings& s) { s.DefaultProgressionMaxYears = ++counter; });
                auto running = SaveAndCount(*service, done, failed); // runs on by itself
            }
        });
    // Joining ends the starting of saves, not the saves themselves; those are waited for below.
    for (auto& thread : threads) thread.join();
    // Bounds the wait, so a save that never completes fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (done < Threads * PerThread && std::chrono::steady_clock::now() < deadline) {
        // The test blocks the main thread, so events posted to it have to be handled here, or a
        // save that continues through them could not finish.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(done, Threads * PerThread);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(counter, Threads * PerThread);
    // 4 threads times 10 changes give 40, the last number drawn. A smaller number in the file
    // would mean that an older save overwrote a newer one.
    EXPECT_EQ(ReadJson(FileName)["DefaultProgressionMaxYears"], Threads * PerThread);
}
